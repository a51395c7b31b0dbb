// The calculator's buttons: 查询融合, 融合宠物蛋, 孵化宠物蛋.
import { $ } from '../dom.js';
import { core, calculator } from '../core.js';
import { action, accepted, information } from '../messages.js';
import { gridCells } from './grid.js';
import {
  egg, pets, pickedName, readStats, selectFusedPet, showEggShares, showHatchWords, showOutcomeNote, writeStats,
} from './panels.js';

// "查询融合"; false when an error box ended it.
function queryFusion() {
  const result = calculator.query(pickedName(pets.main), pickedName(pets.sub1),
    pickedName(pets.fused), pets.fused.series.selectedIndex, undefined);
  if (!accepted(result))
    return false;
  if (result.fused !== undefined)
    selectFusedPet(result.fused);
  if (result.note !== undefined) {
    showOutcomeNote(result.note);
    // On a phone the fused pet sits above the buttons, out of sight.
    pets.fused.section.scrollIntoView({ block: 'nearest' });
  }
  result.messages.forEach(information);
  return true;
}

function eggParent(panel) {
  return {
    picked: pickedName(panel) !== '',
    stats: readStats(panel.stats),
    belowLevel80: panel.belowLevel80.checked,
  };
}

export function computeEgg() {
  const result = core.Calculator.egg([eggParent(pets.main), eggParent(pets.sub1), eggParent(pets.sub2)]);
  if (!accepted(result))
    return;
  writeStats(egg.stats, result.egg);
  showEggShares(result.shares);
}

function hatchEgg() {
  const result = core.Calculator.hatch(readStats(egg.stats), gridCells());
  if (!accepted(result))
    return;
  // The query shows which pet hatches; its base stats then give way to the hatched ones.
  if (!queryFusion())
    return;
  writeStats(pets.fused.stats, result.hatched);
  showHatchWords(result.words);
}

export function setUpActions() {
  $('#button-query').addEventListener('click', action('query', queryFusion));
  $('#button-egg').addEventListener('click', action('egg', computeEgg));
  $('#button-hatch').addEventListener('click', action('hatch', hatchEgg));
}
