// The message box, as the desktop window shows it, and the guard every handler runs in.
import { $ } from './dom.js';

const timings = { interactive: null, actions: {} };
window.karvelinTimings = timings;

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

export function information(text) { showBox('information', text); }
export function critical(text) { showBox('critical', text); }

// OK, Enter and Escape all close the box.
export function setUpMessageBox() {
  $('#message').addEventListener('close', () => {
    boxQueue.shift();
    if (boxQueue.length > 0)
      openNextBox();
  });
}

// A core answer with an error shows the error box; true when the answer can be used.
export function accepted(result) {
  if (result.error !== undefined) {
    critical(result.error);
    return false;
  }
  return true;
}

export function reportError(error) {
  critical(String(error && error.message ? error.message : error));
}

// A handler's guard: times it and turns anything unexpected into the error box.
export function action(name, body) {
  return (...args) => {
    const started = performance.now();
    try {
      body(...args);
    } catch (error) {
      reportError(error);
    } finally {
      timings.actions[name] = performance.now() - started;
    }
  };
}

export function recordTime(name, milliseconds) {
  timings.actions[name] = milliseconds;
}

export function markInteractive() {
  timings.interactive = performance.now();
}
