// 反查父母: the pets that can be the missing parent, and every pair that gives the fused pet.
import { $, make, note } from '../dom.js';
import { calculator } from '../core.js';
import { action, accepted } from '../messages.js';
import { pets, pickedName, selectPet } from '../calculator/panels.js';
import { copyBar, table } from '../widgets.js';

// A long list scrolls in a box of its own, so the tools below stay near.
const scrolled = (list) => make('div', { className: 'list-box' }, list);

// "找主体" (beside 客体1) or "找客体1" (beside 主体): the player says which parent is
// missing, so a pet already in that panel is simply replaced by the one picked.
function showCandidates(mainMissing) {
  const place = $('#candidates-result');
  const fused = pickedName(pets.fused);
  const present = pickedName(mainMissing ? pets.sub1 : pets.main);
  if (fused === '' || present === '') {
    place.replaceChildren(note(mainMissing ? '请先选好融宠和客体1。' : '请先选好融宠和主体。'));
    return;
  }
  const result = calculator.candidates(mainMissing, present, fused);
  if (!accepted(result))
    return;
  if (result.candidates.length === 0) {
    place.replaceChildren(copyBar(result.copyText), note(result.summary));
    return;
  }
  const missingPanel = mainMissing ? pets.main : pets.sub1;
  const pickCandidate = (i) => {
    const { pet, series } = result.candidates[i];
    selectPet(missingPanel, pet, series);
  };
  place.replaceChildren(copyBar(result.copyText), note(result.summary), scrolled(table(['系', result.missingParent, '概率'],
    result.candidates.map((c) => [c.seriesName, c.pet, c.chanceText]), pickCandidate)));
}

function showPairs() {
  const place = $('#pairs-result');
  const fused = pickedName(pets.fused);
  if (fused === '') {
    place.replaceChildren(note('请先选好融宠。'));
    return;
  }
  const limit = Math.max(0, Number.parseInt($('#pairs-limit').value, 10) || 0);
  const result = calculator.pairs(fused, limit);
  if (!accepted(result))
    return;
  if (result.total === 0) {
    place.replaceChildren(copyBar(result.copyText), note(result.summary));
    return;
  }
  const pickPair = (i) => {
    const pair = result.pairs[i];
    selectPet(pets.main, pair.main, pair.mainSeries);
    selectPet(pets.sub1, pair.sub, pair.subSeries);
  };
  place.replaceChildren(copyBar(result.copyText), note(result.summary),
    scrolled(table(['主体', '客体1', '概率'], result.pairs.map((p) => [p.main, p.sub, p.chanceText]), pickPair)));
}

export function setUpParents() {
  $('#button-find-main').addEventListener('click', action('candidates', () => showCandidates(true)));
  $('#button-find-sub').addEventListener('click', action('candidates', () => showCandidates(false)));
  $('#button-pairs').addEventListener('click', action('pairs', showPairs));
}
