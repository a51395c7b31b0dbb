// The goal of a plan or a recipe: a list of the core's goal names and, for "达到目标值",
// four targets. One reader for 最佳喂药方案 and 最强配方.
import { $$ } from '../dom.js';
import { constants } from '../core.js';

// The list's values: a stat's index, then the total, then targets to reach.
const GoalValues = ['0', '1', '2', '3', 'total', 'reach'];

export function setUpGoal(select, targets) {
  $$('input', targets).forEach((input) => { input.max = String(constants.hatchedStatCap); });
  select.replaceChildren(...constants.goalNames.map((name, i) => new Option(name, GoalValues[i])));
  select.value = 'total';
  select.addEventListener('change', () => { targets.hidden = select.value !== 'reach'; });
}

export function readGoal(select, targets) {
  const goal = select.value;
  if (goal === 'total')
    return { total: true };
  if (goal === 'reach')
    return { reach: $$('input', targets).map((input) => Number.parseInt(input.value, 10) || 0) };
  return { stat: Number(goal) };
}
