// 最强配方: the best recipes 我的宠物 and the stock allow, solved in a worker so the page
// stays free; 取消, a new data file or a changed roster end the worker mid-search.
import { $, $$, make, note } from '../dom.js';
import { calculator, constants } from '../core.js';
import { DataLoaded, RosterChanged, listen } from '../events.js';
import { action, accepted, critical, recordTime } from '../messages.js';
import { copyShareLink, openShareCode } from '../share.js';
import { readGoal, setUpGoal } from '../tools/goal.js';
import { copyBar, table } from '../widgets.js';
import { frontChart } from './chart.js';

let rosterJson = null; // the roster last announced; null before the kept one is read
let dataBytes = new Uint8Array(); // the data file the page uses, for the worker's copy
let worker = null;
let serial = 0; // the search whose answers count; an ended one's never show
let solving = false;
let started = 0;
let shown = null; // the answer shown: {recipes, selected, roster, stale}
let askedRoster = null; // the roster the search under way read

// The fused pets the roster can make, for the target list; the pet picked stays picked.
function showReachable() {
  const select = $('#recipe-target');
  const picked = select.value;
  const result = calculator.reachable(rosterJson);
  if (!accepted(result))
    return;
  select.replaceChildren(new Option(constants.anyTarget, ''),
    ...result.fused.map((pet) => new Option(`${pet.name}（${pet.chanceText}，${pet.pairs} 对）`, pet.name)));
  select.value = result.fused.some((pet) => pet.name === picked) ? picked : '';
}

function recipeRequest() {
  const cap = Number.parseInt($('#recipe-cap').value, 10);
  const minChance = Number.parseFloat($('#recipe-min-chance').value);
  return {
    target: $('#recipe-target').value,
    goal: readGoal($('#recipe-goal'), $('#recipe-targets')),
    cap: Number.isNaN(cap) ? constants.medicineCountCap : cap,
    minChance: Number.isNaN(minChance) ? 0 : Math.min(Math.max(minChance, 0), 100) / 100,
    useSub2: $('#recipe-sub2').checked,
    top: constants.recipeTop,
  };
}

function workerReady() {
  if (worker)
    return worker;
  worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  worker.addEventListener('message', ({ data: message }) => {
    if (message.serial !== serial)
      return;
    if (message.type === 'progress') {
      $('#recipe-progress').value = message.done;
    } else if (message.type === 'solved') {
      action('recipeShow', () => { setSolving(false); showRecipes(message.result); })();
      // From 开始 to the answer on screen, a new worker's start included.
      recordTime('recipeSolved', performance.now() - started);
    }
  });
  worker.addEventListener('error', (event) => {
    setSolving(false);
    critical(event.message || '无法启动计算');
  });
  worker.postMessage({ type: 'load', bytes: dataBytes });
  return worker;
}

function setSolving(on) {
  solving = on;
  $('#button-recipe').disabled = on;
  $('#button-recipe-cancel').disabled = !on;
  $('#recipe-progress').hidden = !on;
}

function startRecipe() {
  started = performance.now();
  const ready = workerReady();
  serial += 1;
  $('#recipe-progress').value = 0;
  setSolving(true);
  shown = null;
  askedRoster = rosterJson;
  $('#recipe-result').replaceChildren(note(constants.recipeStatus.searching));
  ready.postMessage({ type: 'solve', serial, roster: rosterJson ?? '', request: recipeRequest() });
}

// The worker is ended mid-search and a fresh one starts with the next search; the page
// says why, as the desktop's does.
function cancelRecipe(reason = constants.recipeStatus.cancelled) {
  if (!solving)
    return;
  serial += 1;
  worker?.terminate();
  worker = null;
  setSolving(false);
  $('#recipe-result').replaceChildren(note(reason));
}

function forgetWorker() {
  cancelRecipe(constants.recipeStatus.dataChanged);
  worker?.terminate();
  worker = null;
}

function showRecipes(result) {
  const place = $('#recipe-result');
  place.classList.remove('stale');
  shown = null;
  if (!accepted(result)) {
    place.replaceChildren();
    return;
  }
  // The core's columns in its order, each cell styled by what its column holds.
  const columns = result.columns.map(({ title, key }) => ({ title, className: key }));
  if (result.ranked === 0) {
    // Why nothing qualifies, in the core's words, over a table that keeps its columns.
    const empty = table(columns, [], () => {});
    empty.classList.add('recipes');
    place.replaceChildren(note(result.summary), make('div', { className: 'recipes-box' }, empty));
    return;
  }
  const ranked = result.recipes.slice(0, result.ranked);
  shown = { recipes: result.recipes, selected: 0, roster: askedRoster, stale: false };
  const list = table(columns, ranked.map((r) => r.cells), (i) => selectRecipe(i));
  list.classList.add('recipes');
  // A recipe that only swaps the subs of an earlier one says so where the swap shows.
  list.tBodies[0].querySelectorAll('tr').forEach((row, i) => {
    const sub2 = row.querySelector('td.sub2');
    if (sub2 && ranked[i].swap)
      sub2.title = ranked[i].swap;
  });
  const current = () => shown && !shown.stale;
  const apply = make('button', { type: 'button', id: 'button-recipe-apply', text: '放进计算器' });
  apply.addEventListener('click', action('recipeApply', () => {
    if (current())
      openShareCode(shown.recipes[shown.selected].share);
  }));
  const share = make('button', { type: 'button', id: 'button-recipe-share', text: '复制分享链接' });
  share.addEventListener('click', () => {
    if (current())
      copyShareLink(shown.recipes[shown.selected].share);
  });
  const buttons = make('div', { className: 'row' }, apply, share, make('span', { className: 'chosen', attrs: { role: 'status' } }));
  const front = note(result.frontLine);
  front.classList.add('front-text');
  // The closest recipes say so, and how far they fall short, under the heading.
  const heading = [note(result.heading), ...(result.summary ? [note(result.summary)] : [])];
  const chart = result.front.length > 0 ? [frontChart(result), front] : [];
  place.replaceChildren(copyBar(result.copyText), ...heading,
    make('div', { className: 'recipes-box' }, list), buttons, ...chart);
  selectRecipe(0);
}

// The answer shown stays in view, greyed, with why it is out of date; nothing acts on it
// and its chart goes, as it claims what is best now.
function markStale(reason) {
  if (!shown || shown.stale)
    return;
  shown.stale = true;
  const place = $('#recipe-result');
  place.classList.add('stale');
  place.querySelectorAll('button').forEach((button) => { button.disabled = true; });
  place.querySelectorAll('.front-chart, .front-text').forEach((part) => part.remove());
  const said = note(reason);
  said.classList.add('stale-note');
  place.prepend(said);
}

function selectRecipe(i) {
  if (!shown || shown.stale)
    return;
  shown.selected = i;
  $$('#recipe-result table.recipes tbody tr').forEach((row, r) => {
    row.classList.toggle('selected', r === i);
  });
  $('#recipe-result .chosen').textContent = `第 ${i + 1} 名`;
}

export function setUpRecipe() {
  $('#recipe-target').options[0].textContent = constants.anyTarget;
  $('#recipe-any-target').textContent = constants.anyTargetMeaning;
  const cap = $('#recipe-cap');
  cap.value = String(constants.medicineCountCap);
  cap.max = String(constants.planMedicineCapLimit);
  setUpGoal($('#recipe-goal'), $('#recipe-targets'));
  $('#button-recipe').addEventListener('click', action('recipe', startRecipe));
  $('#button-recipe-cancel').addEventListener('click', action('recipeCancel', () => cancelRecipe()));
  // A search that ran on the old roster is no longer the player's.
  listen(RosterChanged, ({ json }) => {
    rosterJson = json;
    cancelRecipe(constants.recipeStatus.rosterChanged);
    // Recipes of pets since deleted or changed are no longer the player's.
    if (shown && shown.roster !== json)
      markStale(constants.recipeStatus.staleRoster);
    showReachable();
  });
  // An answer is of the request that made it: a changed input leaves it out of date.
  for (const input of ['#recipe-target', '#recipe-goal', '#recipe-targets', '#recipe-cap', '#recipe-min-chance', '#recipe-sub2']) {
    for (const kind of ['input', 'change'])
      $(input).addEventListener(kind, () => markStale(constants.recipeStatus.staleRequest));
  }
  // The roster section shows the roster again with a new file, and so announces it.
  listen(DataLoaded, ({ bytes }) => {
    dataBytes = bytes;
    forgetWorker();
    markStale(constants.recipeStatus.staleData);
  });
}
