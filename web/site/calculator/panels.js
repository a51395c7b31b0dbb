// The calculator's pet panels (主体, 客体1, 客体2, 融宠) and the egg panel: each panel's
// controls in one object, filled from the core's answers.
import { $, $$, make } from '../dom.js';
import { calculator, constants } from '../core.js';
import { DataLoaded, listen } from '../events.js';
import { action, accepted } from '../messages.js';
import { hidePicture, showPicture } from '../pictures.js';
import { showChoices, showLines } from '../widgets.js';

const ElementClasses = ['earth', 'water', 'fire', 'wind'];

// The four pet panels by id, and the egg panel; built once by setUpPanels.
export const pets = {};
export const egg = {};

export class CoreError extends Error {}

function writeStat(input, value) {
  input.value = Math.min(Math.max(value, constants.statMinimum), constants.statMaximum);
}

export function statBox(caption, value) {
  const input = make('input', { type: 'number', min: constants.statMinimum, max: constants.statMaximum, step: 1, inputMode: 'numeric' });
  input.value = value;
  // A stat box holds what a stat can be, like a spin box; anything outside shows the nearer bound.
  input.addEventListener('change', () => writeStat(input, Number.parseInt(input.value, 10) || 0));
  return make('label', { className: 'stat' }, make('span', { text: `${caption}：` }), input);
}

function elementRow(e) {
  return make('div', { className: `element ${ElementClasses[e]}` },
    make('span', { text: `${constants.elementNames[e]}：` }),
    make('span', { className: 'bar', attrs: { 'aria-hidden': 'true' } }),
    make('span', { className: 'value' }));
}

function buildPetPanel(section) {
  const caption = section.dataset.caption;
  const fused = section.id === 'panel-fused';
  const titleId = `${section.id}-title`;
  section.setAttribute('aria-labelledby', titleId);
  const typed = make('input', { type: 'search', className: 'typed-name', placeholder: '输入名字或拼音，回车', autocomplete: 'off',
    attrs: { 'aria-label': `输入${caption}的名字或拼音` } });
  const series = make('select', { className: 'series', attrs: { 'aria-label': `${caption}系` } });
  const names = make('select', { className: 'names', attrs: { 'aria-label': `${caption}名` } });
  const clear = make('button', { type: 'button', className: 'clear', title: `清除${caption}`, text: '×', attrs: { 'aria-label': `清除${caption}` } });
  const lists = make('div', { className: 'lists' },
    make('label', {}, make('span', { text: '系：' }), series),
    make('div', { className: 'name-row' }, make('label', {}, make('span', { text: '名：' }), names), clear));
  const stats = make('div', { className: 'stats' }, ...constants.statNames.map((c) => statBox(c, 0)));
  // The flag sits under the picture, where the panel has room for it on one line.
  const beside = make('div', { className: 'beside' }, make('img', { className: 'picture', alt: '', hidden: true }));
  if (!fused)
    beside.append(make('label', { className: 'below80' }, make('input', { type: 'checkbox' }), '80级以下'));
  const elements = make('div', { className: 'elements' }, ...[0, 1, 2, 3].map(elementRow));
  section.replaceChildren(
    make('div', { className: 'head' }, make('h2', { id: titleId, text: caption }), typed),
    make('div', { className: 'resolution', hidden: true }),
    lists, make('div', { className: 'body' }, stats, beside), elements);
  if (fused) {
    section.append(make('p', { className: 'outcome-note', hidden: true, attrs: { role: 'status' } }),
      $('#hatch-words-template').content.cloneNode(true));
  } else {
    // A visible line rather than a hover: a phone has no hover.
    section.append(make('p', { className: 'draw-chance', hidden: true }));
  }
}

function panelOf(id) {
  const section = $(`#panel-${id}`);
  return {
    id,
    section,
    fused: id === 'fused',
    series: $('.series', section),
    names: $('.names', section),
    stats: $$('.stats input', section),
    bars: $$('.element', section),
    picture: $('.picture', section),
    belowLevel80: $('.below80 input', section),
    clear: $('.clear', section),
    typed: $('.typed-name', section),
    resolution: $('.resolution', section),
  };
}

function fillList(select, entries) {
  select.replaceChildren(...entries.map((entry) => new Option(entry, entry)));
  select.selectedIndex = -1;
}

export function pickedName(panel) {
  return panel.names.selectedIndex >= 0 ? panel.names.value : '';
}

export function readStats(inputs) {
  return inputs.map((input) => Number.parseInt(input.value, 10) || 0);
}

export function writeStats(inputs, stats) {
  inputs.forEach((input, s) => writeStat(input, stats[s]));
}

function showElements(rows, elements, squares) {
  rows.forEach((row, e) => {
    $('.bar', row).textContent = '■'.repeat(squares[e]);
    $('.value', row).textContent = String(elements[e]);
  });
}

// What a picked parent draws when it fuses, and why; the name list says it on hover too.
function showDrawChance(panel, pet) {
  const place = $('.draw-chance', panel.section);
  if (!place)
    return;
  const text = pet ? `${pet.drawText}\n${pet.drawReason}` : '';
  place.textContent = text;
  place.hidden = text === '';
  panel.names.title = text;
}

// The note under the fused pet speaks of the pets last queried; another pick makes it stale.
export function showOutcomeNote(text) {
  const place = $('.outcome-note', pets.fused.section);
  place.textContent = text;
  place.hidden = text === '';
}

export function showHatchWords(lines) {
  showLines($('.hatch-words', pets.fused.section), lines);
}

export function showEggShares(lines) {
  showLines($('#egg-shares'), lines);
}

export function showEggPicture() {
  showPicture(egg.picture, constants.eggPicture);
}

// A bad record stops the listing; the pets found before it stay listed.
function seriesChanged(panel) {
  const result = calculator.petsOfSeries(panel.series.selectedIndex, panel.fused);
  fillList(panel.names, result.pets);
  if (result.error !== undefined)
    throw new CoreError(result.error);
}

function nameChanged(panel) {
  if (panel.id !== 'sub2')
    showOutcomeNote('');
  showResolution(panel, '', []);
  const pet = calculator.pet(pickedName(panel));
  if (pet.error !== undefined)
    throw new CoreError(pet.error);
  writeStats(panel.stats, pet.stats);
  showElements(panel.bars, pet.elements, pet.elementSquares);
  showPicture(panel.picture, pet.picture);
  showDrawChance(panel, pet);
  if (panel.fused)
    showHatchWords([]);
}

// Empties the name as if none had been picked, keeping the series and its list.
export function clearPanel(panel) {
  panel.names.selectedIndex = -1;
  writeStats(panel.stats, [0, 0, 0, 0]);
  showElements(panel.bars, [0, 0, 0, 0], [0, 0, 0, 0]);
  panel.bars.forEach((row) => { $('.value', row).textContent = ''; });
  hidePicture(panel.picture);
  showResolution(panel, '', []);
  showDrawChance(panel, null);
  if (panel.id !== 'sub2')
    showOutcomeNote('');
  if (panel.fused)
    showHatchWords([]);
}

// Picks a pet in a panel: its series is the entry series of the panel's series list.
export function selectPet(panel, name, series) {
  panel.series.selectedIndex = series >= 0 && series < panel.series.options.length ? series : -1;
  seriesChanged(panel);
  // A name listed twice ends up at its later entry.
  let selected = -1;
  [...panel.names.options].forEach((option, i) => { if (option.value === name) selected = i; });
  panel.names.selectedIndex = selected;
  nameChanged(panel);
}

export function selectFusedPet(name) {
  const pet = calculator.pet(name);
  if (pet.error !== undefined)
    throw new CoreError(pet.error);
  selectPet(pets.fused, name, pet.fusedSeries);
}

// A name typed into a panel: the pet it names (letter case aside) or the one pet of the
// panel's kind the search finds is picked, and the core says which when it was a guess;
// several are listed to pick from; a typo picks nothing and says so.
function resolveTyped(panel) {
  const typed = panel.typed.value.trim();
  if (typed === '') {
    showResolution(panel, '', []);
    return;
  }
  const result = calculator.resolvePet(typed, panel.fused);
  if (!accepted(result))
    return;
  if (result.resolved) {
    selectPet(panel, result.name, result.series);
    panel.typed.value = '';
  }
  showResolution(panel, result.text, result.choices);
}

function showResolution(panel, text, choices) {
  showChoices(panel.resolution, text, choices, (name, series) => {
    selectPet(panel, name, series);
    panel.typed.value = '';
  });
}

// A new data file: every list starts empty again, so nothing picked is explained.
function dataLoaded({ loaded }) {
  for (const panel of Object.values(pets)) {
    fillList(panel.series, panel.fused ? loaded.fusedSeries : loaded.series);
    fillList(panel.names, []);
    showDrawChance(panel, null);
  }
  showHatchWords([]);
  showEggShares([]);
}

export function setUpPanels() {
  $$('.panel.pet').forEach(buildPetPanel);
  for (const id of ['main', 'sub1', 'sub2', 'fused'])
    pets[id] = panelOf(id);
  const eggSection = $('#panel-egg');
  constants.statNames.forEach((c, s) => $('.stats', eggSection).append(statBox(c, constants.eggStartStats[s])));
  $('.elements', eggSection).append(...[0, 1, 2, 3].map(elementRow));
  Object.assign(egg, {
    stats: $$('.stats input', eggSection),
    bars: $$('.element', eggSection),
    picture: $('.picture', eggSection),
  });
  showElements(egg.bars, constants.eggElements, constants.eggElementSquares);
  showEggPicture();

  for (const panel of Object.values(pets)) {
    panel.series.addEventListener('change', action('seriesChange', () => seriesChanged(panel)));
    panel.names.addEventListener('change', action('nameChange', () => nameChanged(panel)));
    panel.clear.addEventListener('click', action('clearName', () => clearPanel(panel)));
    panel.typed.addEventListener('change', action('typedName', () => resolveTyped(panel)));
  }
  // Stats typed into the egg are no longer the ones its shares explain.
  $('.stats', eggSection).addEventListener('change', () => showEggShares([]));
  listen(DataLoaded, dataLoaded);
}
