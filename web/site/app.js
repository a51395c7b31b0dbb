// The calculator page. Every answer comes from the core (karvelin.wasm); this file
// reads the controls, asks the core and shows what it says, as the desktop window does.
import createKarvelin from './karvelin.js';
import * as storage from './storage.js';

const ElementClasses = ['earth', 'water', 'fire', 'wind'];

const timings = { interactive: null, actions: {} };
window.karvelinTimings = timings;

let core = null; // the Module
let calculator = null; // a core Calculator: the data file and the page's generator
let messages = null;
// The core's names, numbers and the egg panel's starting state (Calculator.constants()).
let constants = null;
let ownPictures = null; // Map of file name to object URL, from the player's folder

const $ = (selector, root = document) => root.querySelector(selector);

// ---- Message boxes ----

// The window shows one box at a time; a second waits for the first's OK.
const boxQueue = [];
let boxSerial = 0;
function showBox(kind, text) {
  boxQueue.push({ kind, text });
  if (boxQueue.length === 1)
    openNextBox();
}
function openNextBox() {
  const dialog = $('#message');
  const { kind, text } = boxQueue[0];
  dialog.dataset.kind = kind;
  dialog.dataset.serial = String(++boxSerial);
  $('#message-text').textContent = text;
  dialog.showModal();
}
function information(text) { showBox('information', text); }
function critical(text) { showBox('critical', text); }

function setUpMessageBox() {
  $('#message').addEventListener('close', () => {
    boxQueue.shift();
    if (boxQueue.length > 0)
      openNextBox();
  });
}

// A core answer with an error shows the error box; true when the answer can be used.
function accepted(result) {
  if (result.error !== undefined) {
    critical(result.error);
    return false;
  }
  return true;
}

// A handler's guard: times it and turns anything unexpected into the error box.
function action(name, body) {
  return (...args) => {
    const started = performance.now();
    try {
      body(...args);
    } catch (error) {
      critical(String(error && error.message ? error.message : error));
    } finally {
      timings.actions[name] = performance.now() - started;
    }
  };
}

// ---- Panels ----

function statBox(caption, value) {
  const label = document.createElement('label');
  label.className = 'stat';
  label.innerHTML = `<span>${caption}：</span><input type="number" min="${constants.statMinimum}" max="${constants.statMaximum}" step="1" inputmode="numeric">`;
  const input = $('input', label);
  input.value = value;
  // A stat box holds what a stat can be, like a spin box; anything outside shows the nearer bound.
  input.addEventListener('change', () => writeStat(input, Number.parseInt(input.value, 10) || 0));
  return label;
}

function writeStat(input, value) {
  input.value = Math.min(Math.max(value, constants.statMinimum), constants.statMaximum);
}

function elementRow(e) {
  const row = document.createElement('div');
  row.className = `element ${ElementClasses[e]}`;
  row.innerHTML = `<span>${constants.elementNames[e]}：</span><span class="bar"></span><span class="value"></span>`;
  return row;
}

function buildPetPanel(section, withLevelBox) {
  const caption = section.dataset.caption;
  section.innerHTML = `<div class="head"><h2>${caption}</h2><input type="search" class="typed-name" placeholder="输入名字或拼音，回车" autocomplete="off" aria-label="输入${caption}的名字或拼音"></div>
    <div class="resolution" hidden></div>
    <div class="lists">
      <label><span>系：</span><select class="series" aria-label="${caption}系"></select></label>
      <div class="name-row"><label><span>名：</span><select class="names" aria-label="${caption}名"></select></label><button type="button" class="clear" title="清除${caption}" aria-label="清除${caption}">×</button></div>
    </div>`;
  if (withLevelBox) {
    const box = document.createElement('label');
    box.className = 'below80';
    box.innerHTML = '<input type="checkbox"> 80级以下';
    $('.lists', section).append(box);
  }
  const body = document.createElement('div');
  body.className = 'body';
  const stats = document.createElement('div');
  stats.className = 'stats';
  constants.statNames.forEach((c) => stats.append(statBox(c, 0)));
  const picture = document.createElement('img');
  picture.className = 'picture';
  picture.alt = '';
  picture.hidden = true;
  body.append(stats, picture);
  const elements = document.createElement('div');
  elements.className = 'elements';
  for (let e = 0; e < 4; ++e)
    elements.append(elementRow(e));
  section.append(body, elements);
  if (section.id === 'panel-fused') {
    const outcomeNote = document.createElement('p');
    outcomeNote.className = 'outcome-note';
    outcomeNote.setAttribute('role', 'status');
    outcomeNote.hidden = true;
    section.append(outcomeNote, $('#hatch-words-template').content.cloneNode(true));
  } else {
    // A visible line rather than a hover: a phone has no hover.
    const draw = document.createElement('p');
    draw.className = 'draw-chance';
    draw.hidden = true;
    section.append(draw);
  }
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

// Lines the core worded, one paragraph each, into a details block shown only with them.
function showLines(details, lines) {
  $('.lines', details).replaceChildren(...lines.map(note));
  details.hidden = lines.length === 0;
}

function panelOf(id) {
  const section = $(`#panel-${id}`);
  return {
    id,
    section,
    fused: id === 'fused',
    series: $('.series', section),
    names: $('.names', section),
    stats: [...section.querySelectorAll('.stats input')],
    bars: [...section.querySelectorAll('.element')],
    picture: $('.picture', section),
    belowLevel80: $('.below80 input', section),
    clear: $('.clear', section),
    typed: $('.typed-name', section),
    resolution: $('.resolution', section),
  };
}

let pets = {};
let egg = null;

function fillList(select, entries) {
  const options = entries.map((entry) => new Option(entry, entry));
  select.replaceChildren(...options);
  select.selectedIndex = -1;
}

function pickedName(panel) {
  return panel.names.selectedIndex >= 0 ? panel.names.value : '';
}

function readStats(inputs) {
  return inputs.map((input) => Number.parseInt(input.value, 10) || 0);
}

function writeStats(inputs, stats) {
  inputs.forEach((input, s) => writeStat(input, stats[s]));
}

function showElements(rows, elements, squares) {
  rows.forEach((row, e) => {
    $('.bar', row).textContent = '■'.repeat(squares[e]);
    $('.value', row).textContent = String(elements[e]);
  });
}

function pictureUrl(number) {
  const file = `${number}.gif`;
  if (ownPictures)
    return ownPictures.get(file) ?? null;
  return `data/${file}`;
}

function showPicture(img, number) {
  const url = pictureUrl(number);
  if (!url) {
    img.hidden = true;
    img.removeAttribute('src');
    return;
  }
  img.onerror = () => { img.hidden = true; };
  img.onload = () => { img.hidden = false; };
  img.src = url;
}

// ---- What the window's handlers do ----

// A bad record stops the listing; the pets found before it stay listed.
function seriesChanged(panel) {
  const index = panel.series.selectedIndex;
  const result = calculator.petsOfSeries(index, panel.fused);
  fillList(panel.names, result.pets);
  if (result.error !== undefined)
    throw new CoreError(result.error);
}

// The note under the fused pet speaks of the pets last queried; another pick makes it stale.
function showOutcomeNote(text) {
  const place = $('.outcome-note', pets.fused.section);
  place.textContent = text;
  place.hidden = text === '';
}

function nameChanged(panel) {
  if (panel.id !== 'sub2')
    showOutcomeNote('');
  showResolution(panel, '', []);
  const name = pickedName(panel);
  const pet = calculator.pet(name);
  if (pet.error !== undefined)
    throw new CoreError(pet.error);
  writeStats(panel.stats, pet.stats);
  showElements(panel.bars, pet.elements, pet.elementSquares);
  showPicture(panel.picture, pet.picture);
  showDrawChance(panel, pet);
  if (panel.fused)
    showHatchWords([]);
}

class CoreError extends Error {}

// Empties the name as if none had been picked, keeping the series and its list.
function clearPanel(panel) {
  panel.names.selectedIndex = -1;
  writeStats(panel.stats, [0, 0, 0, 0]);
  showElements(panel.bars, [0, 0, 0, 0], [0, 0, 0, 0]);
  panel.bars.forEach((row) => { $('.value', row).textContent = ''; });
  panel.picture.hidden = true;
  panel.picture.removeAttribute('src');
  showResolution(panel, '', []);
  showDrawChance(panel, null);
  if (panel.id !== 'sub2')
    showOutcomeNote('');
  if (panel.fused)
    showHatchWords([]);
}

function selectFusedPet(name) {
  const pet = calculator.pet(name);
  if (pet.error !== undefined)
    throw new CoreError(pet.error);
  selectPet(pets.fused, name, pet.fusedSeries);
}

// Picks a pet in a panel: its series is the entry series of the panel's series list.
function selectPet(panel, name, series) {
  panel.series.selectedIndex = series >= 0 && series < panel.series.options.length ? series : -1;
  seriesChanged(panel);
  // A name listed twice ends up at its later entry.
  let selected = -1;
  [...panel.names.options].forEach((option, i) => { if (option.value === name) selected = i; });
  panel.names.selectedIndex = selected;
  nameChanged(panel);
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

// The core's words about a name typed and, when it could mean several pets, a button
// for each; onChoice(name, series) picks one.
function showChoices(place, text, choices, onChoice) {
  const parts = [];
  if (text !== '')
    parts.push(note(text));
  if (choices.length > 0) {
    const list = document.createElement('div');
    list.className = 'choices';
    for (const choice of choices) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = choice.name;
      button.addEventListener('click', action('pickChoice', () => onChoice(choice.name, choice.series)));
      list.append(button);
    }
    parts.push(list);
  }
  place.replaceChildren(...parts);
  place.hidden = parts.length === 0;
}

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

function computeEgg() {
  const result = core.Calculator.egg([eggParent(pets.main), eggParent(pets.sub1), eggParent(pets.sub2)]);
  if (!accepted(result))
    return;
  writeStats(egg.stats, result.egg);
  showLines($('#egg-shares'), result.shares);
}

function showHatchWords(lines) {
  showLines($('.hatch-words', pets.fused.section), lines);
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

// ---- The medicine grid ----

function gridInputs() {
  return [...document.querySelectorAll('#medicine-grid tbody input')];
}

function gridCells() {
  return gridInputs().map((input) => input.value);
}

function buildGrid(table, initial, label) {
  const body = $('tbody', table);
  constants.medicineNames.forEach((caption) => {
    const row = document.createElement('tr');
    row.innerHTML = `<th>${caption}</th>`;
    for (const grade of constants.gradeNames) {
      const cell = document.createElement('td');
      const input = document.createElement('input');
      input.inputMode = 'numeric';
      input.autocomplete = 'off';
      input.value = initial;
      input.setAttribute('aria-label', `${label}${caption}${grade}`);
      cell.append(input);
      row.append(cell);
    }
    body.append(row);
  });
}

// Only digits may be typed; deleting is always allowed.
function refuseNonDigits(event) {
  if (event.data && /[^0-9]/.test(event.data))
    event.preventDefault();
}

function setUpMedicineGrid() {
  const table = $('#medicine-grid');
  buildGrid(table, '0', '');
  table.addEventListener('beforeinput', refuseNonDigits);
  // Entering a cell puts 0 into every empty one, as the grid does on selecting a cell.
  table.addEventListener('focusin', action('selectCell', () => {
    gridInputs().forEach((input) => { if (input.value === '') input.value = '0'; });
  }));
  table.addEventListener('input', action('editCell', (event) => {
    const input = event.target;
    const result = core.Calculator.cappedMedicineCount(gridCells(), input.value);
    if (!accepted(result))
      return;
    if (result.capped !== null)
      input.value = String(result.capped);
    showMedicineCount(result.capped);
  }));
  showMedicineCount(null);
}

// The count under the grid; capped: the number a count just typed was lowered to.
function showMedicineCount(capped) {
  const place = $('#medicine-count');
  place.textContent = core.Calculator.medicineCountText(gridCells(), capped);
  place.classList.toggle('capped', capped !== null);
}

// ---- The assistant ----

// pick(i), when given, makes each row a control that puts row i's pets into the panels.
function table(headers, rows, pick) {
  const element = document.createElement('table');
  element.className = pick ? 'list pickable' : 'list';
  const head = element.createTHead().insertRow();
  headers.forEach((h) => { const th = document.createElement('th'); th.textContent = h; head.append(th); });
  const body = element.createTBody();
  rows.forEach((cells, i) => {
    const row = body.insertRow();
    cells.forEach((cell, c) => {
      const place = row.insertCell();
      place.textContent = String(cell);
      place.dataset.label = headers[c];
    });
    if (pick) {
      row.tabIndex = 0;
      row.addEventListener('click', action('pickRow', () => pick(i)));
      row.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          action('pickRow', () => pick(i))();
        }
      });
    }
  });
  return element;
}

// "复制" above an answer: puts the core's text of it on the clipboard.
function copyBar(text) {
  const bar = document.createElement('div');
  bar.className = 'copy-bar';
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'copy';
  button.textContent = '复制';
  const done = document.createElement('span');
  done.className = 'copied';
  done.textContent = '已复制';
  done.hidden = true;
  button.addEventListener('click', async () => {
    await copyToClipboard(text);
    done.hidden = false;
    setTimeout(() => { done.hidden = true; }, 1500);
  });
  bar.dataset.copyText = text;
  bar.append(button, done);
  return bar;
}

async function copyToClipboard(text) {
  try {
    await navigator.clipboard.writeText(text);
    return;
  } catch {
    // Without the clipboard's permission (or outside a secure page) the old way still works.
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.append(area);
  area.select();
  document.execCommand('copy');
  area.remove();
}

function note(text) {
  const p = document.createElement('p');
  p.className = 'note';
  p.textContent = text;
  return p;
}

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

// "找主体" (beside 客体1) or "找客体1" (beside 主体): the player says which parent is
// missing, so a pet already in that panel is simply replaced by the one picked.
function showCandidates(mainMissing) {
  const place = $('#candidates-result');
  const fused = pickedName(pets.fused);
  const presentPanel = mainMissing ? pets.sub1 : pets.main;
  const present = pickedName(presentPanel);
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
  place.replaceChildren(copyBar(result.copyText), note(result.summary), table(['系', result.missingParent, '概率'],
    result.candidates.map((c) => [c.seriesName, c.pet, c.chanceText]), pickCandidate));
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
    table(['主体', '客体1', '概率'], result.pairs.map((p) => [p.main, p.sub, p.chanceText]), pickPair));
}

let lastPlan = null;

function planGoal() {
  const goal = $('#plan-goal').value;
  if (goal === 'total')
    return { total: true };
  if (goal === 'reach')
    return { reach: [...document.querySelectorAll('#plan-targets input')].map((i) => Number.parseInt(i.value, 10) || 0) };
  return { stat: Number(goal) };
}

function planInventory() {
  const inputs = [...document.querySelectorAll('#plan-inventory tbody input')];
  if (inputs.every((input) => input.value === ''))
    return null;
  return inputs.map((input) => (input.value === '' ? null : Number.parseInt(input.value, 10)));
}

// A plan shown is the one 填入喂药表 puts into the grid; an answer that failed leaves none.
function showPlan() {
  const place = $('#plan-result');
  lastPlan = null;
  $('#button-plan-apply').disabled = true;
  place.replaceChildren();
  const cap = Number.parseInt($('#plan-cap').value, 10);
  const result = core.Calculator.bestPlan(readStats(egg.stats), planGoal(), planInventory(),
    Number.isNaN(cap) ? constants.medicineCountCap : cap);
  if (!accepted(result))
    return;
  lastPlan = result.plan;
  $('#button-plan-apply').disabled = false;
  // Targets out of reach: the summary says the plan only comes closest, in red.
  const summary = note(result.summary);
  summary.classList.toggle('shortfall', !result.reached);
  place.replaceChildren(copyBar(result.copyText),
    table(['喂药', ...constants.gradeNames], result.plan.map((row, s) => [constants.medicineNames[s], ...row])),
    table(constants.statNames, [result.hatched]),
    summary);
}

function applyPlan() {
  if (!lastPlan)
    return;
  const grades = constants.gradeNames.length;
  gridInputs().forEach((input, i) => { input.value = String(lastPlan[Math.floor(i / grades)][i % grades]); });
  showMedicineCount(null);
}

function showExplanation() {
  const place = $('#explain-result');
  const result = core.Calculator.hatch(readStats(egg.stats), gridCells());
  if (!accepted(result))
    return;
  place.replaceChildren(note(constants.hatchStepsHeading),
    table(constants.hatchStepColumns, result.rows.map((row) => [row.caption, ...row.values, row.total])),
    table(constants.statNames, [result.hatched]),
    ...result.words.map(note));
}

// The rules, each worked out for the main and first sub pet picked, or for the data
// file's first two pets when either is missing.
function showRules() {
  const main = pickedName(pets.main);
  const sub = pickedName(pets.sub1);
  const both = main !== '' && sub !== '';
  const result = calculator.rules(both ? main : '', both ? sub : '');
  if (!accepted(result))
    return;
  $('#rules-result').replaceChildren(...result.sections.map((section) => {
    const block = document.createElement('section');
    block.className = 'rule';
    const title = document.createElement('h3');
    title.textContent = section.title;
    const formula = note(section.formula);
    formula.classList.add('formula');
    const example = document.createElement('ul');
    example.replaceChildren(...section.example.map((line) => Object.assign(document.createElement('li'), { textContent: line })));
    block.append(title, formula, example);
    return block;
  }));
}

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
  list.replaceChildren(...result.pets.slice(0, 50).map((hit) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = `${hit.name}　${hit.seriesName}　${hit.kindName}`;
    button.dataset.name = hit.name;
    button.disabled = hit.series < 0;
    button.addEventListener('click', action('pickFound', () => {
      selectPet(hit.fused ? pets.fused : pets.main, hit.name, hit.series);
    }));
    item.append(button);
    return item;
  }));
  if (result.pets.length === 0)
    list.replaceChildren(Object.assign(document.createElement('li'), { textContent: result.summary }));
}

// ---- 我的宠物 ----

// The roster as the core writes it (its JSON text): the core checks every change, so
// the page only keeps the text and shows what the core reads from it.
let rosterJson = '';
const removedEntries = []; // {id, entry, index}, the last removal last, for 撤销删除

function rosterStatus(text) {
  $('#roster-status').textContent = text;
}

// A roster the core answered for: kept, stored for the next visit, shown; a search
// that ran on the old one is no longer the player's.
async function commitRoster(json) {
  rosterJson = json;
  cancelRecipe(constants.recipeStatus.rosterChanged);
  showRoster();
  try {
    await storage.save('roster', rosterJson);
  } catch {
    rosterStatus('浏览器不让保存：我的宠物只在这次打开时有效');
  }
}

// Answers the roster's view, or null after an error box.
function rosterView() {
  const view = calculator.roster(rosterJson);
  return accepted(view) ? view : null;
}

function showRoster() {
  const view = rosterView();
  if (!view)
    return;
  const table = document.createElement('table');
  table.className = 'list roster';
  const head = table.createTHead().insertRow();
  ['编号', '名', ...constants.statNames, '80级以下', '备注', ''].forEach((h) => {
    const th = document.createElement('th');
    th.textContent = h;
    head.append(th);
  });
  const body = table.createTBody();
  for (const entry of view.entries) {
    const row = body.insertRow();
    row.dataset.id = String(entry.id);
    row.classList.toggle('unknown', !entry.known);
    if (!entry.known)
      row.title = '数据文件中没有，不参与配方';
    row.insertCell().textContent = String(entry.id);
    const name = Object.assign(document.createElement('input'), { type: 'text', value: entry.name, className: 'name' });
    name.setAttribute('aria-label', `#${entry.id} 名`);
    row.insertCell().append(name);
    entry.stats.forEach((value, s) => {
      const input = Object.assign(document.createElement('input'), { type: 'number', min: constants.statMinimum, max: constants.statMaximum, value, className: 'stat' });
      input.setAttribute('aria-label', `#${entry.id} ${constants.statNames[s]}`);
      row.insertCell().append(input);
    });
    const low = Object.assign(document.createElement('input'), { type: 'checkbox', checked: entry.belowLevel80, className: 'low' });
    low.setAttribute('aria-label', `#${entry.id} 80级以下`);
    row.insertCell().append(low);
    const remark = Object.assign(document.createElement('input'), { type: 'text', value: entry.note, className: 'note-text' });
    remark.setAttribute('aria-label', `#${entry.id} 备注`);
    row.insertCell().append(remark);
    const remove = Object.assign(document.createElement('button'), { type: 'button', textContent: '删除', className: 'remove' });
    remove.addEventListener('click', action('rosterRemove', () => removeRosterEntry(entry)));
    row.insertCell().append(remove);
    row.addEventListener('change', action('rosterEdit', () => editRosterEntry(entry, row)));
  }
  $('#roster-table').replaceChildren(table);
  if (view.entries.length === 0)
    $('#roster-table').replaceChildren(note('我的宠物还是空的：在上面添加，或导入一个文件。'));
  rosterStatus(`${view.entries.length} 只`);
  showStock(view.stock);
  showReachable();
}

function showStock(stock) {
  const inputs = [...document.querySelectorAll('#roster-stock tbody input')];
  inputs.forEach((input, i) => {
    if (document.activeElement !== input)
      input.value = stock[i] === null ? '' : String(stock[i]);
  });
}

// A name typed for a pet: the pet it names or the only parent pet found; otherwise the
// core's words (and the pets it could mean) are shown and nothing is used.
function resolvedParent(text, place, onChoice) {
  const result = calculator.resolvePet(text.trim(), false);
  if (!accepted(result))
    return null;
  showChoices(place, result.text, result.choices, onChoice);
  return result.resolved ? result.name : null;
}

function addRosterEntry(entry) {
  const result = calculator.rosterAdd(rosterJson, entry);
  if (!accepted(result))
    return false;
  commitRoster(result.json);
  rosterStatus(`已加入我的宠物：#${result.id} ${entry.name}`);
  return true;
}

function addTypedPet() {
  const typed = $('#roster-name');
  const place = $('#roster-resolution');
  const name = resolvedParent(typed.value, place, (chosen) => {
    typed.value = chosen;
    showChoices(place, '', [], null);
  });
  if (name === null)
    return;
  const entry = {
    name,
    stats: readStats([...document.querySelectorAll('.roster-add .roster-stats input')]),
    belowLevel80: $('#roster-low').checked,
    note: $('#roster-note').value,
  };
  if (addRosterEntry(entry)) {
    typed.value = '';
    $('#roster-note').value = '';
  }
}

// "加入我的宠物" for a panel: its pet with the stats and flag the panel shows now.
function addPanelPet(panel) {
  const name = pickedName(panel);
  if (name === '') {
    rosterStatus(`请先在${panel.section.dataset.caption}选好宠物。`);
    return;
  }
  addRosterEntry({ name, stats: readStats(panel.stats), belowLevel80: panel.belowLevel80.checked, note: '' });
}

// A cell edited: the row as it reads now, or put back as it was when the core refuses it.
function editRosterEntry(entry, row) {
  const typed = $('input.name', row).value;
  let name = entry.name;
  if (typed.trim() !== entry.name) {
    const result = calculator.resolvePet(typed.trim(), false);
    if (!accepted(result))
      return;
    if (!result.resolved) {
      showRoster();
      critical(result.text);
      return;
    }
    name = result.name;
  }
  const edited = {
    name,
    stats: [...row.querySelectorAll('input.stat')].map((input) => Number.parseInt(input.value, 10)),
    belowLevel80: $('input.low', row).checked,
    note: $('input.note-text', row).value,
  };
  if (edited.stats.some((value) => Number.isNaN(value)))
    edited.stats = edited.stats.map((value, s) => (Number.isNaN(value) ? entry.stats[s] : value));
  const result = core.Calculator.rosterEdit(rosterJson, entry.id, edited);
  if (!accepted(result)) {
    showRoster();
    return;
  }
  commitRoster(result.json);
}

function removeRosterEntry(entry) {
  const result = core.Calculator.rosterRemove(rosterJson, entry.id);
  if (!accepted(result))
    return;
  removedEntries.push({ id: entry.id, entry, index: result.index });
  $('#roster-undo').disabled = false;
  commitRoster(result.json);
  rosterStatus(`已删除 #${entry.id} ${entry.name}（可撤销）`);
}

function undoRemoval() {
  const removed = removedEntries.pop();
  $('#roster-undo').disabled = removedEntries.length === 0;
  if (!removed)
    return;
  const result = core.Calculator.rosterRestore(rosterJson, removed.id, removed.entry, removed.index);
  if (!accepted(result))
    return;
  commitRoster(result.json);
  rosterStatus(`已恢复 #${removed.id} ${removed.entry.name}`);
}

function editStock() {
  const counts = [...document.querySelectorAll('#roster-stock tbody input')]
    .map((input) => (input.value === '' ? null : Number.parseInt(input.value, 10)));
  const result = core.Calculator.rosterSetStock(rosterJson, counts);
  if (!accepted(result)) {
    showRoster();
    return;
  }
  commitRoster(result.json);
}

async function importRoster(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const result = core.Calculator.rosterImport(rosterJson, bytes);
  if (!accepted(result))
    return;
  await commitRoster(result.json);
  rosterStatus(`已导入 ${result.imported} 只宠物`);
}

function exportRoster(csv) {
  const result = core.Calculator.rosterExport(rosterJson, csv);
  if (!accepted(result))
    return;
  const blob = new Blob([result.text], { type: csv ? 'text/csv' : 'application/json' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = csv ? '我的宠物.csv' : '我的宠物.json';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The roster kept from the last visit. One the core cannot read is kept aside under a
// key of its own, never overwritten, and the player is told; the page starts empty.
async function loadRoster() {
  let kept;
  try {
    kept = await storage.load('roster');
  } catch {
    kept = undefined;
  }
  if (typeof kept === 'string' && kept !== '') {
    const view = calculator.roster(kept);
    if (view.error === undefined) {
      rosterJson = view.json;
    } else {
      const aside = `roster.unreadable-${new Date().toISOString()}`;
      try {
        await storage.save(aside, kept);
        await storage.remove('roster');
        critical(core.Calculator.rosterKeptAside(view.error, aside));
      } catch {
        critical(view.error);
      }
    }
  }
  showRoster();
}

// ---- 最强配方 ----

let rosterLoaded = false;
let dataBytes = new Uint8Array(); // the data file the page uses, for the worker's copy
let recipeWorker = null;
let recipeSerial = 0;
let solving = false;
let shownRecipes = null; // the answer shown: {recipes, selected}

// The fused pets the roster can make, for the target list; the pet picked stays picked.
function showReachable() {
  const select = $('#recipe-target');
  const picked = select.value;
  const result = calculator.reachable(rosterJson);
  if (!accepted(result))
    return;
  const options = [new Option(constants.anyTarget, '')];
  for (const pet of result.fused)
    options.push(new Option(`${pet.name}（${pet.chanceText}，${pet.pairs} 对）`, pet.name));
  select.replaceChildren(...options);
  select.value = result.fused.some((pet) => pet.name === picked) ? picked : '';
}

function recipeRequest() {
  const goal = $('#recipe-goal').value;
  let planGoalValue;
  if (goal === 'total')
    planGoalValue = { total: true };
  else if (goal === 'reach')
    planGoalValue = { reach: [...document.querySelectorAll('#recipe-targets input')].map((i) => Number.parseInt(i.value, 10) || 0) };
  else
    planGoalValue = { stat: Number(goal) };
  const cap = Number.parseInt($('#recipe-cap').value, 10);
  const minChance = Number.parseFloat($('#recipe-min-chance').value);
  return {
    target: $('#recipe-target').value,
    goal: planGoalValue,
    cap: Number.isNaN(cap) ? constants.medicineCountCap : cap,
    minChance: Number.isNaN(minChance) ? 0 : Math.min(Math.max(minChance, 0), 100) / 100,
    useSub2: $('#recipe-sub2').checked,
    top: constants.recipeTop,
  };
}

function recipeWorkerReady() {
  if (recipeWorker)
    return recipeWorker;
  recipeWorker = new Worker('recipeworker.js', { type: 'module' });
  recipeWorker.addEventListener('message', ({ data: message }) => {
    if (message.serial !== recipeSerial)
      return;
    if (message.type === 'progress')
      $('#recipe-progress').value = message.done;
    else if (message.type === 'solved') {
      action('recipeShow', () => { stopSolving(); showRecipes(message.result); })();
      // From 开始 to the answer on screen, a new worker's start included.
      timings.actions.recipeSolved = performance.now() - recipeStarted;
    }
  });
  recipeWorker.addEventListener('error', (event) => {
    stopSolving();
    critical(event.message || '无法启动计算');
  });
  recipeWorker.postMessage({ type: 'load', bytes: dataBytes });
  return recipeWorker;
}

function setSolving(on) {
  solving = on;
  $('#button-recipe').disabled = on;
  $('#button-recipe-cancel').disabled = !on;
  $('#recipe-progress').hidden = !on;
}

function stopSolving() {
  setSolving(false);
}

let recipeStarted = 0;
function startRecipe() {
  recipeStarted = performance.now();
  const worker = recipeWorkerReady();
  recipeSerial += 1;
  $('#recipe-progress').value = 0;
  setSolving(true);
  $('#recipe-result').replaceChildren(note(constants.recipeStatus.searching));
  worker.postMessage({ type: 'solve', serial: recipeSerial, roster: rosterJson, request: recipeRequest() });
}

// 取消, a new data file or a changed roster: the worker is ended mid-search and a fresh
// one starts with the next search.
function cancelRecipe(reason = constants.recipeStatus.cancelled) {
  if (!solving)
    return;
  recipeSerial += 1;
  recipeWorker?.terminate();
  recipeWorker = null;
  setSolving(false);
  $('#recipe-result').replaceChildren(note(reason));
}

function forgetRecipeWorker() {
  cancelRecipe(constants.recipeStatus.dataChanged);
  recipeWorker?.terminate();
  recipeWorker = null;
}

function showRecipes(result) {
  const place = $('#recipe-result');
  shownRecipes = null;
  if (!accepted(result)) {
    place.replaceChildren();
    return;
  }
  if (result.ranked === 0) {
    place.replaceChildren(note(result.summary));
    return;
  }
  const ranked = result.recipes.slice(0, result.ranked);
  shownRecipes = { recipes: result.recipes, selected: 0 };
  const list = table(result.columns, ranked.map((r) => r.cells), (i) => selectRecipe(i));
  list.classList.add('recipes');
  const buttons = document.createElement('div');
  buttons.className = 'row';
  const apply = Object.assign(document.createElement('button'), { type: 'button', id: 'button-recipe-apply', textContent: '放进计算器' });
  apply.addEventListener('click', action('recipeApply', applySelectedRecipe));
  const share = Object.assign(document.createElement('button'), { type: 'button', id: 'button-recipe-share', textContent: '复制分享链接' });
  share.addEventListener('click', () => copyShareLink(shownRecipes.recipes[shownRecipes.selected].share));
  const chosen = Object.assign(document.createElement('span'), { className: 'chosen' });
  buttons.append(apply, share, chosen);
  const front = note(result.frontLine);
  front.classList.add('front-text');
  place.replaceChildren(copyBar(result.copyText), note(result.heading), list, buttons,
    frontChart(result), front);
  selectRecipe(0);
}

function selectRecipe(i) {
  shownRecipes.selected = i;
  $('#recipe-result table.recipes tbody').querySelectorAll('tr').forEach((row, r) => row.classList.toggle('selected', r === i));
  $('#recipe-result .chosen').textContent = `第 ${i + 1} 名`;
}

function applySelectedRecipe() {
  const recipe = shownRecipes?.recipes[shownRecipes.selected];
  if (!recipe)
    return;
  const setup = calculator.openShareCode(recipe.share);
  if (accepted(setup))
    applySetup(setup);
}

// The front as a small chart: the chance across, the goal's value up; each point is a
// recipe, labelled with its value and chance.
function frontChart(result) {
  const svgNs = 'http://www.w3.org/2000/svg';
  const make = (tag, attributes, text) => {
    const element = document.createElementNS(svgNs, tag);
    Object.entries(attributes).forEach(([key, value]) => element.setAttribute(key, String(value)));
    if (text !== undefined)
      element.textContent = text;
    return element;
  };
  const width = 320;
  const height = 170;
  const left = 40;
  const right = 16;
  const top = 18;
  const bottom = 30;
  const values = result.front.map((point) => point.value);
  const low = Math.min(...values);
  const high = Math.max(...values);
  const span = high > low ? high - low : 1;
  const x = (p) => left + p * (width - left - right);
  const y = (v) => (high > low ? top + (1 - (v - low) / span) * (height - top - bottom) : (top + height - bottom) / 2);
  const svg = make('svg', { viewBox: `0 0 ${width} ${height}`, class: 'front-chart', role: 'img',
    'aria-label': `概率与${result.valueName}` });
  svg.append(make('line', { x1: left, y1: height - bottom, x2: width - right, y2: height - bottom, class: 'axis' }));
  svg.append(make('line', { x1: left, y1: top - 6, x2: left, y2: height - bottom, class: 'axis' }));
  svg.append(make('text', { x: width - right, y: height - 6, 'text-anchor': 'end', class: 'axis-name' }, '概率'));
  svg.append(make('text', { x: 4, y: 12, class: 'axis-name' }, result.valueName));
  for (const [p, label] of [[0, '0%'], [0.5, '50%'], [1, '100%']])
    svg.append(make('text', { x: x(p), y: height - bottom + 14, 'text-anchor': 'middle', class: 'tick' }, label));
  for (const v of new Set([low, high]))
    svg.append(make('text', { x: left - 4, y: y(v) + 4, 'text-anchor': 'end', class: 'tick' }, String(v)));
  const points = result.front.map((point) => [x(point.probability), y(point.value)]);
  // A staircase: at any chance the best is the point of the least chance at or above it,
  // so the value holds level up to each point and steps down past it.
  const rising = [...result.front].reverse();
  const steps = [[x(0), y(rising[0].value)]];
  rising.forEach((point, i) => {
    steps.push([x(point.probability), y(point.value)]);
    if (i + 1 < rising.length)
      steps.push([x(point.probability), y(rising[i + 1].value)]);
  });
  svg.append(make('polyline', { points: steps.map((p) => p.join(',')).join(' '), class: 'front-line' }));
  result.front.forEach((point, i) => {
    const [px, py] = points[i];
    const dot = make('circle', { cx: px, cy: py, r: 4, class: 'front-point' });
    dot.append(make('title', {}, `${point.chanceText} · ${point.label}`));
    svg.append(dot);
    const anchor = px > width / 2 ? 'end' : 'start';
    svg.append(make('text', { x: px + (anchor === 'end' ? -6 : 6), y: py - 6, 'text-anchor': anchor, class: 'point-label' },
      `${point.label} · ${point.chanceText}`));
  });
  return svg;
}

// ---- Share links ----

// Puts a setup into the calculator's panels, each as the player would pick it and then
// with the shared stats and flag; a parent the setup leaves out is emptied.
function applySetup(setup) {
  [pets.main, pets.sub1, pets.sub2].forEach((panel, i) => {
    const parent = setup.parents[i];
    if (parent === null) {
      clearPanel(panel);
      panel.belowLevel80.checked = false;
      return;
    }
    selectPet(panel, parent.name, parent.series);
    writeStats(panel.stats, parent.stats);
    panel.belowLevel80.checked = parent.belowLevel80;
  });
  if (setup.target !== '')
    selectFusedPet(setup.target);
  gridInputs().forEach((input, i) => { input.value = String(setup.plan[i]); });
  showMedicineCount(null);
  showLines($('#egg-shares'), []);
  pets.main.section.scrollIntoView({ block: 'start' });
}

function currentShareCode() {
  const parent = (panel) => (pickedName(panel) === '' ? null
    : { name: pickedName(panel), stats: readStats(panel.stats), belowLevel80: panel.belowLevel80.checked });
  const result = core.Calculator.shareCode({ parents: [parent(pets.main), parent(pets.sub1), parent(pets.sub2)], cells: gridCells(), target: '' });
  return accepted(result) ? result.code : null;
}

function shareLink(code) {
  return `${location.origin}${location.pathname}#r=${code}`;
}

async function copyShareLink(code) {
  if (code === null)
    return;
  const link = shareLink(code);
  await copyToClipboard(link);
  const done = $('#share-done');
  done.textContent = `已复制：${link}`;
  done.hidden = false;
}

// "#r=CODE" in the address: the setup it carries, checked whole before anything changes.
function openSharedLink() {
  if (!location.hash.startsWith('#r='))
    return;
  const setup = calculator.openShareCode(location.hash);
  if (accepted(setup))
    applySetup(setup);
}

// ---- Data file and pictures ----

function fillSeriesLists(loaded) {
  for (const panel of Object.values(pets)) {
    fillList(panel.series, panel.fused ? loaded.fusedSeries : loaded.series);
    fillList(panel.names, []);
  }
}

// true when the bytes became the page's data file.
function useDataFile(bytes) {
  const loaded = calculator.load(bytes);
  if (!accepted(loaded))
    return false;
  dataBytes = bytes;
  forgetRecipeWorker();
  fillSeriesLists(loaded);
  $('#search-hits').replaceChildren();
  // The lists start empty again, so nothing picked is explained.
  Object.values(pets).forEach((panel) => showDrawChance(panel, null));
  showHatchWords([]);
  showLines($('#egg-shares'), []);
  showRules();
  // Which owned pets the file knows, and what they make, may change with it.
  if (rosterLoaded)
    showRoster();
  return true;
}

async function loadDemoData() {
  let response = null;
  try {
    response = await fetch('karvelin.dat');
  } catch {
    response = null;
  }
  if (!response || !response.ok) {
    information(messages.missingDataFile);
    useDataFile(new Uint8Array());
    return;
  }
  useDataFile(new Uint8Array(await response.arrayBuffer()));
}

async function openDataFile(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    critical(messages.missingDataFile);
    return;
  }
  const started = performance.now();
  if (useDataFile(bytes)) {
    try {
      await storage.save('data', { name: file.name, bytes });
    } catch {
      // Private windows may refuse storage; the file still serves this visit.
    }
  }
  timings.actions.openDataFile = performance.now() - started;
  setStatus(`数据：${file.name}`);
}

function usePictures(map) {
  if (ownPictures)
    ownPictures.forEach((url) => URL.revokeObjectURL(url));
  ownPictures = null;
  if (map) {
    ownPictures = new Map();
    map.forEach((blob, name) => ownPictures.set(name, URL.createObjectURL(blob)));
  }
  showPicture(egg.picture, constants.eggPicture);
}

async function openPictureFolder(files) {
  const map = new Map();
  for (const file of files) {
    if (/\.gif$/i.test(file.name))
      map.set(file.name.toLowerCase(), file);
  }
  usePictures(map);
  try {
    await storage.save('pictures', map);
  } catch {
    // As above: kept for this visit only.
  }
}

async function restoreDemo() {
  try {
    await storage.remove('data');
    await storage.remove('pictures');
  } catch {
    // Nothing was kept.
  }
  usePictures(null);
  await loadDemoData();
  setStatus('数据：示例数据');
}

function setStatus(text) {
  $('#status').textContent = text;
}

// ---- Start ----

function setUp() {
  document.querySelectorAll('.panel.pet').forEach((section) => buildPetPanel(section, section.id !== 'panel-fused'));
  pets = { main: panelOf('main'), sub1: panelOf('sub1'), sub2: panelOf('sub2'), fused: panelOf('fused') };
  const eggSection = $('#panel-egg');
  constants.statNames.forEach((c, s) => $('.stats', eggSection).append(statBox(c, constants.eggStartStats[s])));
  for (let e = 0; e < 4; ++e)
    $('.elements', eggSection).append(elementRow(e));
  egg = {
    stats: [...eggSection.querySelectorAll('.stats input')],
    bars: [...eggSection.querySelectorAll('.element')],
    picture: $('.picture', eggSection),
  };
  showElements(egg.bars, constants.eggElements, constants.eggElementSquares);
  showPicture(egg.picture, constants.eggPicture);
  const cap = $('#plan-cap');
  cap.value = String(constants.medicineCountCap);
  cap.max = String(constants.planMedicineCapLimit);
  document.querySelectorAll('.targets input').forEach((input) => { input.max = String(constants.hatchedStatCap); });
  [...$('#plan-goal').options].forEach((option, i) => { option.textContent = constants.goalNames[i]; });

  for (const panel of Object.values(pets)) {
    panel.series.addEventListener('change', action('seriesChange', () => seriesChanged(panel)));
    panel.names.addEventListener('change', action('nameChange', () => nameChanged(panel)));
    panel.clear.addEventListener('click', action('clearName', () => clearPanel(panel)));
    panel.typed.addEventListener('change', action('typedName', () => resolveTyped(panel)));
  }
  setUpMessageBox();
  setUpMedicineGrid();
  buildGrid($('#plan-inventory'), '', '库存');
  $('#plan-inventory').addEventListener('beforeinput', refuseNonDigits);

  $('#button-query').addEventListener('click', action('query', queryFusion));
  $('#button-egg').addEventListener('click', action('egg', computeEgg));
  $('#button-hatch').addEventListener('click', action('hatch', hatchEgg));
  $('#button-odds').addEventListener('click', action('odds', showOdds));
  $('#button-find-main').addEventListener('click', action('candidates', () => showCandidates(true)));
  $('#button-find-sub').addEventListener('click', action('candidates', () => showCandidates(false)));
  $('#button-pairs').addEventListener('click', action('pairs', showPairs));
  $('#button-plan').addEventListener('click', action('plan', showPlan));
  $('#button-plan-apply').addEventListener('click', action('applyPlan', applyPlan));
  $('#button-explain').addEventListener('click', action('explain', showExplanation));
  $('#button-rules').addEventListener('click', action('rules', showRules));
  // Stats typed into the egg are no longer the ones its shares explain.
  $('#panel-egg .stats').addEventListener('change', () => showLines($('#egg-shares'), []));
  $('#plan-goal').addEventListener('change', () => { $('#plan-targets').hidden = $('#plan-goal').value !== 'reach'; });
  // Enter in a target, the cap or a stock count looks for the plan, as the button does.
  $('#tool-plan').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target.matches('input'))
      action('plan', showPlan)();
  });
  $('#search-text').addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(action('search', showSearch), 80);
  });
  $('#data-file').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file)
      openDataFile(file);
  });
  $('#picture-folder').addEventListener('change', (event) => {
    const files = [...event.target.files];
    event.target.value = '';
    openPictureFolder(files);
  });
  $('#demo-data').addEventListener('click', () => restoreDemo());
  setUpOwned();
}

function setUpOwned() {
  const stats = $('.roster-add .roster-stats');
  constants.statNames.forEach((c) => stats.append(statBox(c, 0)));
  $('#roster-add').addEventListener('click', action('rosterAdd', addTypedPet));
  $('#roster-name').addEventListener('keydown', (event) => {
    if (event.key === 'Enter')
      action('rosterAdd', addTypedPet)();
  });
  document.querySelectorAll('.roster-from-panel').forEach((button) => {
    button.addEventListener('click', action('rosterAdd', () => addPanelPet(pets[button.dataset.panel])));
  });
  $('#roster-undo').addEventListener('click', action('rosterUndo', undoRemoval));
  $('#roster-import').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file)
      importRoster(file).catch((error) => critical(String(error && error.message ? error.message : error)));
  });
  $('#roster-export-json').addEventListener('click', action('rosterExport', () => exportRoster(false)));
  $('#roster-export-csv').addEventListener('click', action('rosterExport', () => exportRoster(true)));
  buildGrid($('#roster-stock'), '', '库存');
  document.querySelectorAll('#roster-stock tbody input').forEach((input) => { input.placeholder = '不限'; });
  $('#roster-stock').addEventListener('beforeinput', refuseNonDigits);
  $('#roster-stock').addEventListener('change', action('rosterStock', editStock));

  $('#recipe-target').options[0].textContent = constants.anyTarget;
  $('#recipe-any-target').textContent = constants.anyTargetMeaning;
  const cap = $('#recipe-cap');
  cap.value = String(constants.medicineCountCap);
  cap.max = String(constants.planMedicineCapLimit);
  [...$('#recipe-goal').options].forEach((option, i) => { option.textContent = constants.goalNames[i]; });
  $('#recipe-goal').addEventListener('change', () => { $('#recipe-targets').hidden = $('#recipe-goal').value !== 'reach'; });
  $('#button-recipe').addEventListener('click', action('recipe', startRecipe));
  $('#button-recipe-cancel').addEventListener('click', action('recipeCancel', () => cancelRecipe()));
  $('#button-share').addEventListener('click', () => copyShareLink(currentShareCode()));
  window.addEventListener('hashchange', action('shareLink', openSharedLink));
}

async function start() {
  // The panels are built from the core's names, so the core comes first.
  core = await createKarvelin();
  messages = core.Calculator.messages();
  constants = core.Calculator.constants();
  setUp();
  calculator = new core.Calculator();
  // ?seed=N starts the page's generator at a known state, so a prediction can be repeated.
  const seed = new URLSearchParams(location.search).get('seed');
  if (seed !== null && /^\d+$/.test(seed))
    calculator.setRandomState(Number(seed) >>> 0);

  let kept = null;
  let keptPictures = null;
  try {
    kept = await storage.load('data');
    keptPictures = await storage.load('pictures');
  } catch {
    kept = null;
  }
  if (keptPictures)
    usePictures(keptPictures);
  if (kept && useDataFile(kept.bytes)) {
    setStatus(`数据：${kept.name}`);
  } else {
    await loadDemoData();
    setStatus('数据：示例数据');
  }
  await loadRoster();
  rosterLoaded = true;
  action('shareLink', openSharedLink)();
  timings.interactive = performance.now();
  document.body.dataset.ready = 'true';

  if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').catch(() => {});
}

start().catch((error) => {
  setStatus('加载失败');
  critical(String(error && error.message ? error.message : error));
});
