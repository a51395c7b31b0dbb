// 规则: the formulas, each worked out for the picked 主体 and 客体1, or for the data file's
// first two pets when either is missing.
import { $, make, note } from '../dom.js';
import { calculator } from '../core.js';
import { DataLoaded, listen } from '../events.js';
import { action, accepted } from '../messages.js';
import { pets, pickedName } from '../calculator/panels.js';

function showRules() {
  const main = pickedName(pets.main);
  const sub = pickedName(pets.sub1);
  const both = main !== '' && sub !== '';
  const result = calculator.rules(both ? main : '', both ? sub : '');
  if (!accepted(result))
    return;
  $('#rules-result').replaceChildren(...result.sections.map((section) => {
    const formula = note(section.formula);
    formula.classList.add('formula');
    return make('section', { className: 'rule' }, make('h3', { text: section.title }), formula,
      make('ul', {}, ...section.example.map((line) => make('li', { text: line }))));
  }));
}

export function setUpRules() {
  $('#button-rules').addEventListener('click', action('rules', showRules));
  listen(DataLoaded, showRules);
}
