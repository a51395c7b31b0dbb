// 查找宠物: pets by name, pinyin or initials, as typed; a hit goes into its panel.
import { $, make } from '../dom.js';
import { calculator } from '../core.js';
import { DataLoaded, listen } from '../events.js';
import { action, accepted } from '../messages.js';
import { pets, selectPet } from '../calculator/panels.js';

// The list shows this many hits at most; the rest are a longer name away.
const HitsShown = 50;

let searchTimer = 0;

function showSearch() {
  const list = $('#search-hits');
  const text = $('#search-text').value.trim();
  if (text === '') {
    list.replaceChildren();
    return;
  }
  const result = calculator.search(text);
  if (!accepted(result))
    return;
  if (result.pets.length === 0) {
    list.replaceChildren(make('li', { text: result.summary }));
    return;
  }
  list.replaceChildren(...result.pets.slice(0, HitsShown).map((hit) => {
    const button = make('button', { type: 'button', text: `${hit.name}\u3000${hit.seriesName}\u3000${hit.kindName}`,
      disabled: hit.series < 0, dataset: { name: hit.name } });
    button.addEventListener('click', action('pickFound', () => {
      selectPet(hit.fused ? pets.fused : pets.main, hit.name, hit.series);
    }));
    return make('li', {}, button);
  }));
}

export function setUpSearch() {
  $('#search-text').addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(action('search', showSearch), 80);
  });
  listen(DataLoaded, () => $('#search-hits').replaceChildren());
}
