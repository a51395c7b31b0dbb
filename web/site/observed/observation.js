// 实测核对: what the game gave, checked by the core against the data file and the rule, and
// the journal that keeps it (through the roster store, shared with the page's other tabs,
// under keys of its own). Each kept observation is checked again when the data changes.
import { $, make } from '../dom.js';
import { calculator, core, constants } from '../core.js';
import { DataLoaded, listen } from '../events.js';
import { accepted, action, critical } from '../messages.js';
import { egg, pets, pickedName, readStats, statBox, writeStats } from '../calculator/panels.js';
import { gridCells } from '../calculator/grid.js';
import { copyToClipboard, table } from '../widgets.js';
import { keepRoster } from '../owned/rosterstore.js';

const Roles = ['main', 'sub1', 'sub2'];
const RoleNames = ['主体', '客体1', '客体2'];
const parents = {}; // by role: { name, stats, low }
let store = null;
let checked = null; // the last 核对's answer
let loaded = false;
let dataId = null; // the data version the journal was last checked with

function status(text) {
  $('#observe-status').textContent = text;
}

function statBoxes(place, label) {
  const boxes = constants.statNames.map((c) => statBox(c, 0));
  boxes.forEach((box, s) => $('input', box).setAttribute('aria-label', `${label}${constants.statNames[s]}`));
  place.append(...boxes);
  return boxes.map((box) => $('input', box));
}

function parentRow(role, i) {
  const row = make('div', { className: 'row' }, make('span', { className: 'role', text: RoleNames[i] }));
  const name = make('input', { type: 'search', className: 'name', placeholder: '名字或拼音', autocomplete: 'off', attrs: { 'aria-label': `${RoleNames[i]}名` } });
  row.append(name);
  const stats = statBoxes(row, RoleNames[i]);
  const low = make('input', { type: 'checkbox', attrs: { 'aria-label': `${RoleNames[i]}80级以下` } });
  row.append(make('label', { className: 'low' }, low, make('span', { text: '80级以下', attrs: { 'aria-hidden': 'true' } })));
  parents[role] = { name, stats, low };
  return row;
}

function observed() {
  const parent = (role) => ({ name: parents[role].name.value.trim(), stats: readStats(parents[role].stats), belowLevel80: parents[role].low.checked });
  const given = (id) => $(`#${id} .given`).checked;
  const hatched = given('observe-hatched');
  return {
    main: parent('main'),
    sub1: parent('sub1'),
    sub2: parents.sub2.name.value.trim() === '' ? null : parent('sub2'),
    fused: $('#observe-fused').value.trim(),
    egg: given('observe-egg') ? readStats(parents.egg) : null,
    plan: hatched ? gridCells().map((cell) => Number.parseInt(cell, 10) || 0) : null,
    hatched: hatched ? readStats(parents.hatched) : null,
    note: $('#observe-note').value,
  };
}

// The panels as the player set them: parents, stats and flags, the egg, the fused pet.
function fromPanels() {
  Roles.forEach((role) => {
    const panel = pets[role];
    parents[role].name.value = pickedName(panel);
    writeStats(parents[role].stats, readStats(panel.stats));
    parents[role].low.checked = panel.belowLevel80.checked;
  });
  // The egg and the hatched stats as the panels show them, counted only once the player
  // ticks that they saw them in the game.
  writeStats(parents.egg, readStats(egg.stats));
  const fused = pickedName(pets.fused);
  $('#observe-fused').value = fused;
  if (fused !== '')
    writeStats(parents.hatched, readStats(pets.fused.stats));
}

function statsRows(caption, fit) {
  const words = core.Calculator.observationWords();
  return table(['属性', ...constants.statNames], [[`${caption}${words.computed}`, ...fit.computed], [`${caption}${words.observed}`, ...fit.observed]]);
}

function showCheck(result) {
  checked = result;
  const words = core.Calculator.observationWords();
  const place = $('#observe-result');
  const outcomes = table(['融宠', '概率', words.observed], result.fusion.outcomes.map((o) => [o.nameText, o.chanceText, o.observed ? words.observedMark : '']));
  result.fusion.outcomes.forEach((o, i) => {
    if (o.observed)
      outcomes.tBodies[0].rows[i].classList.add('observed-outcome');
  });
  const parts = [make('p', { className: `verdict ${result.fits ? 'fits' : 'misfits'}`, text: result.verdict }), outcomes];
  if (result.egg)
    parts.push(statsRows('蛋', result.egg));
  if (result.hatch)
    parts.push(statsRows('孵化', result.hatch));
  if (result.explanationText !== '')
    parts.push(make('p', { className: 'observe-lines explanations', text: result.explanationText }));
  place.replaceChildren(...parts);
  $('#button-observe-keep').disabled = false;
  $('#button-observe-report').disabled = false;
}

function check() {
  const result = calculator.observe(observed());
  if (!accepted(result))
    return;
  status('');
  showCheck(result);
}

// An observation's shape put back into the form, as 打开 from the journal does.
function fill(observation) {
  Roles.forEach((role) => {
    const parent = observation[role];
    parents[role].name.value = parent ? parent.name : '';
    writeStats(parents[role].stats, parent ? parent.stats : [0, 0, 0, 0]);
    parents[role].low.checked = parent ? parent.belowLevel80 : false;
  });
  $('#observe-fused').value = observation.fused;
  $('#observe-egg .given').checked = observation.egg !== null;
  writeStats(parents.egg, observation.egg ?? [0, 0, 0, 0]);
  $('#observe-hatched .given').checked = observation.hatched !== null;
  writeStats(parents.hatched, observation.hatched ?? [0, 0, 0, 0]);
  $('#observe-note').value = observation.note;
}

function journalShown(json, news = false) {
  const view = calculator.journal(json);
  if (!accepted(view))
    return;
  $('#journal-summary').textContent = news && view.entries.length > 0 ? `${view.recheck}。${view.summary}` : view.summary;
  const rows = view.entries.map((e) => [`#${e.id}`, e.date, e.line, e.dataId, e.fitWord, '']);
  const list = table(['编号', '日期', '实测', '数据版本', '核对', '操作'], rows);
  view.entries.forEach((entry, i) => {
    const cells = list.tBodies[0].rows[i].cells;
    if (!entry.fits)
      cells[4].classList.add('misfit');
    const open = make('button', { type: 'button', text: '打开', attrs: { 'aria-label': `打开 #${entry.id}` } });
    open.addEventListener('click', action('journalOpen', () => {
      const result = calculator.journalCheck(store.json(), entry.id);
      if (!accepted(result))
        return;
      fill(result.observation);
      showCheck(result);
    }));
    const remove = make('button', { type: 'button', text: '删除', attrs: { 'aria-label': `删除 #${entry.id}` } });
    remove.addEventListener('click', action('journalRemove', () => change((j) => core.Calculator.journalRemove(j, entry.id))));
    cells[5].replaceChildren(open, remove);
  });
  $('#journal-table').replaceChildren(list);
}

function change(work) {
  const result = store.change(work);
  if (!accepted(result))
    return null;
  if (result.status)
    status(result.status);
  journalShown(store.json());
  return result;
}

function keep() {
  const wanted = observed();
  change((json) => calculator.journalAdd(json, wanted));
}

async function importJournal(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  change((json) => core.Calculator.journalImport(json, bytes));
}

function exportJournal(csv) {
  const result = core.Calculator.journalExport(store.json(), csv);
  if (!accepted(result))
    return;
  const blob = new Blob([result.text], { type: csv ? 'text/csv' : 'application/json' });
  const link = make('a', { href: URL.createObjectURL(blob), download: csv ? '实测记录.csv' : '实测记录.json' });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The journal's text, for the 数据 section's comparison.
export function journalJson() {
  return store ? store.json() : '';
}

// The journal kept from the last visit, read once the data file is loaded.
export async function loadJournal() {
  const kept = await store.load();
  if (kept.aside !== undefined)
    critical(core.Calculator.journalKeptAside(kept.error, kept.aside));
  else if (kept.error !== undefined)
    critical(kept.error);
  loaded = true;
  dataId = calculator.dataVersion().id;
  journalShown(store.json());
}

export function setUpObservation() {
  store = keepRoster({
    key: 'journal',
    read: (json) => calculator.journal(json),
    shown: (json) => journalShown(json),
    refused: critical,
    unsaved: () => status('浏览器不让保存：实测记录只在这次打开时有效'),
  });
  $('#observe-parents').append(...Roles.map(parentRow));
  parents.egg = statBoxes($('#observe-egg'), '宠物蛋');
  parents.hatched = statBoxes($('#observe-hatched'), '孵化后');
  $('#observe-from-panels').addEventListener('click', action('observeFromPanels', fromPanels));
  $('#button-observe').addEventListener('click', action('observe', check));
  $('#button-observe-keep').addEventListener('click', action('journalAdd', keep));
  $('#button-observe-report').addEventListener('click', () => {
    if (checked)
      copyToClipboard(checked.report).then(() => status(core.Calculator.copiedText(checked.report)));
  });
  $('#journal-import').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file)
      importJournal(file).catch((error) => critical(String(error.message ?? error)));
  });
  $('#journal-export-json').addEventListener('click', action('journalExport', () => exportJournal(false)));
  $('#journal-export-csv').addEventListener('click', action('journalExport', () => exportJournal(true)));
  // Another data file: every kept observation checked again, and said so when it is news.
  listen(DataLoaded, () => {
    checked = null;
    $('#observe-result').replaceChildren();
    $('#button-observe-keep').disabled = true;
    $('#button-observe-report').disabled = true;
    if (!loaded)
      return;
    const now = calculator.dataVersion().id;
    journalShown(store.json(), now !== dataId);
    dataId = now;
  });
}
