// 融合概率: every pet 主体 and 客体1 can fuse into, with the elements behind it.
import { $, note } from '../dom.js';
import { calculator } from '../core.js';
import { action, accepted } from '../messages.js';
import { pets, pickedName, selectFusedPet } from '../calculator/panels.js';
import { copyBar, table } from '../widgets.js';

function showOdds() {
  const place = $('#odds-result');
  const main = pickedName(pets.main);
  const sub = pickedName(pets.sub1);
  if (main === '' || sub === '') {
    place.replaceChildren(note('请先选好主体和客体1。'));
    return;
  }
  const result = calculator.odds(main, sub);
  if (!accepted(result))
    return;
  const pickOutcome = (i) => {
    const { name } = result.outcomes[i];
    if (name !== null)
      selectFusedPet(name);
  };
  place.replaceChildren(copyBar(result.copyText), note(result.summary), table(['融宠', '概率', '元素'],
    result.outcomes.map((o) => [o.nameText, o.chanceText, o.drawsText]), pickOutcome));
}

export function setUpOdds() {
  $('#button-odds').addEventListener('click', action('odds', showOdds));
}
