// 最佳喂药方案 and 孵化详解: the best plan for the egg, and its hatching step by step.
import { $, note } from '../dom.js';
import { core, constants } from '../core.js';
import { RosterChanged, StockEdited, announce, listen } from '../events.js';
import { action, accepted } from '../messages.js';
import { egg, readStats } from '../calculator/panels.js';
import { buildGrid, fillGrid, gridCells, readCounts, showCounts } from '../calculator/grid.js';
import { copyBar, table } from '../widgets.js';
import { readGoal, setUpGoal } from './goal.js';

// The plan shown, the one 填入喂药表 puts into the grid; an answer that failed leaves none.
let lastPlan = null;

function planInventory() {
  const counts = readCounts($('#plan-inventory'));
  return counts.every((count) => count === null) ? null : counts;
}

function showPlan() {
  const place = $('#plan-result');
  lastPlan = null;
  $('#button-plan-apply').disabled = true;
  place.replaceChildren();
  const cap = Number.parseInt($('#plan-cap').value, 10);
  const result = core.Calculator.bestPlan(readStats(egg.stats), readGoal($('#plan-goal'), $('#plan-targets')),
    planInventory(), Number.isNaN(cap) ? constants.medicineCountCap : cap);
  if (!accepted(result))
    return;
  lastPlan = result.plan;
  $('#button-plan-apply').disabled = false;
  // Targets out of reach: the summary says the plan only comes closest, in red.
  const summary = note(result.summary);
  summary.classList.toggle('shortfall', !result.reached);
  place.replaceChildren(copyBar(result.copyText),
    table(['喂药', ...constants.gradeNames], result.plan.map((row, s) => [constants.statNames[s], ...row])),
    table(constants.statNames, [result.hatched]),
    summary);
}

function applyPlan() {
  if (lastPlan)
    fillGrid(lastPlan.flat());
}

function showExplanation() {
  const result = core.Calculator.hatch(readStats(egg.stats), gridCells());
  if (!accepted(result))
    return;
  $('#explain-result').replaceChildren(note(constants.hatchStepsHeading),
    table(constants.hatchStepColumns, result.rows.map((row) => [row.caption, ...row.values, row.total])),
    table(constants.statNames, [result.hatched]),
    ...result.words.map(note));
}

export function setUpPlan() {
  const cap = $('#plan-cap');
  cap.value = String(constants.medicineCountCap);
  cap.max = String(constants.planMedicineCapLimit);
  setUpGoal($('#plan-goal'), $('#plan-targets'));
  // The stock is 我的宠物's: shown here as it changes, and a count changed here is its.
  const stock = $('#plan-inventory');
  buildGrid(stock, '', '库存', { stock: true });
  $('#plan-stock-summary').textContent = constants.stock.title;
  $('#plan-stock-shared').textContent = constants.stock.shared;
  stock.addEventListener('change', action('planStock', () => announce(StockEdited, { counts: readCounts(stock) })));
  listen(RosterChanged, ({ stock: counts }) => {
    if (counts)
      showCounts(stock, counts);
  });
  $('#button-plan').addEventListener('click', action('plan', showPlan));
  $('#button-plan-apply').addEventListener('click', action('applyPlan', applyPlan));
  $('#button-explain').addEventListener('click', action('explain', showExplanation));
  // Enter in a target, the cap or a stock count looks for the plan, as the button does.
  $('#tool-plan').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target.matches('input'))
      action('plan', showPlan)();
  });
}
