// Pieces several sections show: answer tables, "复制", the choices of a name typed, lines
// the core worded.
import { $, make, note } from './dom.js';
import { core } from './core.js';
import { action } from './messages.js';

// An answer's table. columns: header texts, or { title, className } for a column styled
// apart; pick(i), when given, makes each row a control (click, Enter or Space) that puts
// row i's pets into the panels.
export function table(columns, rows, pick = null) {
  const heads = columns.map((column) => (typeof column === 'string' ? { title: column, className: '' } : column));
  const element = make('table', { className: pick ? 'list pickable' : 'list' });
  const head = element.createTHead().insertRow();
  heads.forEach(({ title, className }) => head.append(make('th', { scope: 'col', text: title, className })));
  const body = element.createTBody();
  rows.forEach((cells, i) => {
    const row = body.insertRow();
    cells.forEach((cell, c) => {
      const place = row.insertCell();
      place.textContent = String(cell);
      place.dataset.label = heads[c].title;
      if (heads[c].className)
        place.className = heads[c].className;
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

export async function copyToClipboard(text) {
  try {
    await navigator.clipboard.writeText(text);
    return;
  } catch {
    // Without the clipboard's permission (or outside a secure page) the old way still works.
  }
  const area = make('textarea', { value: text, readOnly: true });
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.append(area);
  area.select();
  document.execCommand('copy');
  area.remove();
}

// "复制" above an answer: puts the core's text of it on the clipboard.
export function copyBar(text) {
  const done = make('span', { className: 'copied', text: core.Calculator.copiedText(text), hidden: true, attrs: { role: 'status' } });
  const button = make('button', { type: 'button', className: 'copy', text: '复制' });
  button.addEventListener('click', async () => {
    await copyToClipboard(text);
    done.hidden = false;
    setTimeout(() => { done.hidden = true; }, 1500);
  });
  return make('div', { className: 'copy-bar', dataset: { copyText: text } }, button, done);
}

// The core's words about a name typed and, when it could mean several pets, a button
// for each; onChoice(name, series) picks one.
export function showChoices(place, text, choices, onChoice) {
  const parts = [];
  if (text !== '')
    parts.push(note(text));
  if (choices.length > 0) {
    const buttons = choices.map((choice) => {
      const button = make('button', { type: 'button', text: choice.name });
      button.addEventListener('click', action('pickChoice', () => onChoice(choice.name, choice.series)));
      return button;
    });
    parts.push(make('div', { className: 'choices' }, ...buttons));
  }
  place.replaceChildren(...parts);
  place.hidden = parts.length === 0;
}

// Lines the core worded, one paragraph each, into a details block shown only with them.
export function showLines(details, lines) {
  $('.lines', details).replaceChildren(...lines.map(note));
  details.hidden = lines.length === 0;
}
