// 我的宠物: the player's pets and medicine stock. The core checks every change and writes
// the roster's text; this section keeps that text (through the roster store, shared with
// the page's other tabs) and shows what the core reads from it.
import { $, $$, make, note } from '../dom.js';
import { calculator, constants, core } from '../core.js';
import { DataLoaded, RosterChanged, announce, listen } from '../events.js';
import { action, accepted, critical, reportError } from '../messages.js';
import { pets, pickedName, readStats, statBox } from '../calculator/panels.js';
import { buildGrid, readCounts } from '../calculator/grid.js';
import { showChoices } from '../widgets.js';
import { keepRoster } from './rosterstore.js';

let store = null;
let loaded = false; // the kept roster has been read: a new data file then shows it again
const removedEntries = []; // {id, entry, index}, the last removal last, for 撤销删除

function rosterStatus(text) {
  $('#roster-status').textContent = text;
}

// Answers the roster's view, or null after an error box.
function rosterView() {
  const view = calculator.roster(store.json());
  return accepted(view) ? view : null;
}

// One row: every cell a control named after the pet's id, edited in place.
function entryRow(entry) {
  const named = (label) => ({ 'aria-label': `#${entry.id} ${label}` });
  const row = make('tr', { className: entry.known ? '' : 'unknown', dataset: { id: String(entry.id) } });
  if (!entry.known)
    row.title = '数据文件中没有，不参与配方';
  const remove = make('button', { type: 'button', text: '删除', className: 'remove', attrs: named('删除') });
  remove.addEventListener('click', action('rosterRemove', () => removeRosterEntry(entry)));
  // On a phone the header is gone and the flag says its name beside it.
  const low = make('label', {}, make('input', { type: 'checkbox', checked: entry.belowLevel80, className: 'low', attrs: named('80级以下') }),
    make('span', { className: 'low-caption', text: '80级以下', attrs: { 'aria-hidden': 'true' } }));
  const cells = [
    make('input', { type: 'text', value: entry.name, className: 'name', attrs: named('名') }),
    ...entry.stats.map((value, s) => make('input', { type: 'number', min: constants.statMinimum, max: constants.statMaximum, value, className: 'stat',
      attrs: named(constants.statNames[s]) })),
    low,
    make('input', { type: 'text', value: entry.note, className: 'note-text', attrs: named('备注') }),
    remove,
  ];
  row.append(make('td', { className: 'id-cell', text: String(entry.id) }),
    ...cells.map((cell) => make('td', { className: `${cell.className || 'low'}-cell` }, cell)));
  row.addEventListener('change', action('rosterEdit', () => editRosterEntry(entry, row)));
  return row;
}

function showRoster() {
  const view = rosterView();
  if (!view)
    return;
  const head = ['编号', '名', ...constants.statNames, '80级以下', '备注', '删除'];
  const classes = ['id', 'name', ...constants.statNames.map(() => 'stat'), 'low', 'note-text', 'remove'].map((c) => `${c}-cell`);
  const table = make('table', { className: 'list roster' },
    make('thead', {}, make('tr', {}, ...head.map((title, c) => make('th', { scope: 'col', text: title, className: classes[c] })))),
    make('tbody', {}, ...view.entries.map(entryRow)));
  $('#roster-table').replaceChildren(view.entries.length === 0 ? note('我的宠物还是空的：在上面添加，或导入一个文件。') : table);
  rosterStatus(`${view.entries.length} 只`);
  const stock = $$('#roster-stock tbody input');
  stock.forEach((input, i) => {
    if (document.activeElement !== input)
      input.value = view.stock[i] === null ? '' : String(view.stock[i]);
  });
}

function rosterShown(json) {
  showRoster();
  announce(RosterChanged, { json });
}

// A change through the store; the result for the roster shown, or null after an error box.
function change(makeChange) {
  const result = store.change(makeChange);
  if (!accepted(result)) {
    showRoster();
    return null;
  }
  rosterShown(result.json);
  return result;
}

// A pet added as the roster takes a typed name: added (then added() runs), or the pets it
// may mean offered in place, and a pick among them finishes the 添加 that offered them.
function addRosterEntry(entry, place, added = () => {}) {
  const result = change((json) => calculator.rosterAdd(json, entry));
  if (!result)
    return;
  if (result.choices) {
    showChoices(place, result.text, result.choices, (chosen) => {
      showChoices(place, '', [], null);
      addRosterEntry({ ...entry, name: chosen }, place, added);
    });
    return;
  }
  showChoices(place, '', [], null);
  rosterStatus(result.status);
  added();
}

function addTypedPet() {
  const entry = {
    name: $('#roster-name').value,
    stats: readStats($$('.roster-add .roster-stats input')),
    belowLevel80: $('#roster-low').checked,
    note: $('#roster-note').value,
  };
  addRosterEntry(entry, $('#roster-resolution'), () => {
    $('#roster-name').value = '';
    $('#roster-note').value = '';
  });
}

// "加入面板里的" for a panel: its pet with the stats and flag the panel shows now.
function addPanelPet(panel) {
  const name = pickedName(panel);
  if (name === '') {
    rosterStatus(`请先在${panel.section.dataset.caption}选好宠物。`);
    return;
  }
  addRosterEntry({ name, stats: readStats(panel.stats), belowLevel80: panel.belowLevel80.checked, note: '' },
    $('#roster-resolution'));
}

// A cell edited: the row as it reads now, or put back as it was when the core refuses it
// (a name that may mean several pets offers them beside the add row).
function editRosterEntry(entry, row) {
  const stats = $$('input.stat', row).map((input, s) => {
    const value = Number.parseInt(input.value, 10);
    return Number.isNaN(value) ? entry.stats[s] : value;
  });
  const edited = { name: $('input.name', row).value, stats, belowLevel80: $('input.low', row).checked, note: $('input.note-text', row).value };
  const result = change((json) => calculator.rosterEdit(json, entry.id, edited));
  if (!result?.choices)
    return;
  const place = $('#roster-resolution');
  showRoster();
  showChoices(place, result.text, result.choices, (chosen) => {
    showChoices(place, '', [], null);
    change((json) => calculator.rosterEdit(json, entry.id, { ...edited, name: chosen }));
  });
}

function removeRosterEntry(entry) {
  const result = change((json) => core.Calculator.rosterRemove(json, entry.id));
  if (!result)
    return;
  removedEntries.push({ id: entry.id, entry, index: result.index });
  $('#roster-undo').disabled = false;
  rosterStatus(result.status);
}

function undoRemoval() {
  const removed = removedEntries.pop();
  $('#roster-undo').disabled = removedEntries.length === 0;
  if (!removed)
    return;
  const result = change((json) => core.Calculator.rosterRestore(json, removed.id, removed.entry, removed.index));
  if (result)
    rosterStatus(result.status);
}

function editStock() {
  const counts = readCounts($('#roster-stock'));
  change((json) => core.Calculator.rosterSetStock(json, counts));
}

async function importRoster(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const result = change((json) => core.Calculator.rosterImport(json, bytes));
  if (result)
    rosterStatus(result.status);
}

function exportRoster(csv) {
  const result = core.Calculator.rosterExport(store.json(), csv);
  if (!accepted(result))
    return;
  const blob = new Blob([result.text], { type: csv ? 'text/csv' : 'application/json' });
  const link = make('a', { href: URL.createObjectURL(blob), download: csv ? '我的宠物.csv' : '我的宠物.json' });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The roster kept from the last visit, read once the data file is loaded.
export async function loadRoster() {
  const kept = await store.load();
  if (kept.aside !== undefined)
    critical(core.Calculator.rosterKeptAside(kept.error, kept.aside));
  else if (kept.error !== undefined)
    critical(kept.error);
  loaded = true;
  rosterShown(store.json());
}

export function setUpRoster() {
  store = keepRoster({
    read: (json) => calculator.roster(json),
    shown: rosterShown,
    refused: critical,
    unsaved: () => rosterStatus('浏览器不让保存：我的宠物只在这次打开时有效'),
  });
  $('.roster-add .roster-stats').append(...constants.statNames.map((c) => statBox(c, 0)));
  $('#roster-add').addEventListener('click', action('rosterAdd', addTypedPet));
  $('#roster-name').addEventListener('keydown', (event) => {
    if (event.key === 'Enter')
      action('rosterAdd', addTypedPet)();
  });
  $$('.roster-from-panel').forEach((button) => {
    button.addEventListener('click', action('rosterAdd', () => addPanelPet(pets[button.dataset.panel])));
  });
  $('#roster-undo').addEventListener('click', action('rosterUndo', undoRemoval));
  $('#roster-import').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file)
      importRoster(file).catch(reportError);
  });
  $('#roster-export-json').addEventListener('click', action('rosterExport', () => exportRoster(false)));
  $('#roster-export-csv').addEventListener('click', action('rosterExport', () => exportRoster(true)));
  buildGrid($('#roster-stock'), '', '库存');
  $$('#roster-stock tbody input').forEach((input) => { input.placeholder = '不限'; });
  $('#roster-stock').addEventListener('change', action('rosterStock', editStock));
  // Which pets the file knows, and so what they make, may change with it.
  listen(DataLoaded, () => {
    if (loaded)
      rosterShown(store.json());
  });
}
