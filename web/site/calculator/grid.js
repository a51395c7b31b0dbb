// The medicine grid (a row per medicine, a column per grade), and the same grid shape for
// the plan's inventory and 我的宠物's stock.
import { $, $$, make } from '../dom.js';
import { core, constants } from '../core.js';
import { action, accepted } from '../messages.js';

// Only digits may be typed; deleting is always allowed.
function refuseNonDigits(event) {
  if (event.data && /[^0-9]/.test(event.data))
    event.preventDefault();
}

// The arrow keys move between cells as in the window's grid; left and right leave a cell
// only from its edge (or with all of it selected), so they still move within a number.
function moveBetweenCells(event) {
  const input = event.target;
  if (!input.matches('tbody input'))
    return;
  const cell = input.closest('td');
  const row = cell.parentElement;
  const column = cell.cellIndex;
  let target = null;
  if (event.key === 'ArrowUp')
    target = row.previousElementSibling?.cells[column];
  else if (event.key === 'ArrowDown')
    target = row.nextElementSibling?.cells[column];
  else if (event.key === 'ArrowLeft' && input.selectionStart === 0)
    target = cell.previousElementSibling;
  else if (event.key === 'ArrowRight' && input.selectionEnd === input.value.length)
    target = cell.nextElementSibling;
  const next = target && $('input', target);
  if (!next)
    return;
  event.preventDefault();
  next.focus();
  next.select();
}

// Fills a grid table's body: initial in every cell; label names the grid in each cell's name.
// The medicine grid keeps the window's row captions; a stock names each medicine as every
// answer does ("攻3级").
export function buildGrid(table, initial, label, { stock = false } = {}) {
  const body = $('tbody', table);
  const captions = stock ? constants.statNames : constants.medicineNames;
  captions.forEach((caption, s) => {
    const row = make('tr', {}, make('th', { scope: 'row', text: caption }));
    constants.gradeNames.forEach((grade, g) => {
      const medicine = stock ? constants.medicineTexts[s * constants.gradeNames.length + g] : `${caption}${grade}`;
      const input = make('input', { type: 'text', inputMode: 'numeric', autocomplete: 'off', value: initial,
        attrs: { 'aria-label': `${label}${medicine}` } });
      if (stock) {
        input.placeholder = '不限';
        input.title = medicine;
      }
      row.append(make('td', {}, input));
    });
    body.append(row);
  });
  table.addEventListener('beforeinput', refuseNonDigits);
  table.addEventListener('keydown', moveBetweenCells);
  if (stock)
    table.after(stockButtons(table));
}

// "全部不限" and "其余为0" under a stock grid: every cell emptied, or 0 in each empty one
// ("only these"); the grid then says it changed, as a typed count does.
function stockButtons(table) {
  const fill = (value, only) => {
    $$('tbody input', table).forEach((input) => {
      if (!only || input.value === '')
        input.value = value;
    });
    table.dispatchEvent(new Event('change', { bubbles: true }));
  };
  const all = make('button', { type: 'button', className: 'all-unlimited', text: constants.stock.allUnlimited });
  all.addEventListener('click', () => fill('', false));
  const rest = make('button', { type: 'button', className: 'rest-zero', text: constants.stock.restZero });
  rest.addEventListener('click', () => fill('0', true));
  return make('div', { className: 'row stock-buttons' }, all, rest);
}

// Shows twenty counts (null: 不限) in a stock grid, but not over a count being typed.
export function showCounts(table, counts) {
  $$('tbody input', table).forEach((input, i) => {
    if (document.activeElement !== input)
      input.value = counts[i] === null ? '' : String(counts[i]);
  });
}

// A grid's counts, an empty cell as null.
export function readCounts(table) {
  return $$('tbody input', table).map((input) => (input.value === '' ? null : Number.parseInt(input.value, 10)));
}

export function gridInputs() {
  return $$('#medicine-grid tbody input');
}

export function gridCells() {
  return gridInputs().map((input) => input.value);
}

// Puts twenty counts (stat by stat, grade by grade) into the medicine grid.
export function fillGrid(counts) {
  gridInputs().forEach((input, i) => { input.value = String(counts[i]); });
  showMedicineCount(null);
}

// The count under the grid; capped: the number a count just typed was lowered to.
function showMedicineCount(capped) {
  const place = $('#medicine-count');
  place.textContent = core.Calculator.medicineCountText(gridCells(), capped);
  place.classList.toggle('capped', capped !== null);
}

export function setUpMedicineGrid() {
  const table = $('#medicine-grid');
  buildGrid(table, '0', '喂药');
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
