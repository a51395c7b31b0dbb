// The data file and the pictures: the demo's, or the player's own, kept for the next visit.
import { $ } from './dom.js';
import { calculator, messages } from './core.js';
import { DataLoaded, announce } from './events.js';
import { accepted, critical, information, recordTime } from './messages.js';
import { usePictures } from './pictures.js';
import { showEggPicture } from './calculator/panels.js';
import * as storage from './storage.js';

function setStatus(text) {
  $('#status').textContent = text;
}

// true when the bytes became the page's data file.
function useDataFile(bytes) {
  const loaded = calculator.load(bytes);
  if (!accepted(loaded))
    return false;
  announce(DataLoaded, { loaded, bytes });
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
  } else {
    useDataFile(new Uint8Array(await response.arrayBuffer()));
  }
  setStatus('数据：示例数据');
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
  recordTime('openDataFile', performance.now() - started);
  setStatus(`数据：${file.name}`);
}

function showPictures(map) {
  usePictures(map);
  showEggPicture();
}

async function openPictureFolder(files) {
  const map = new Map();
  for (const file of files) {
    if (/\.gif$/i.test(file.name))
      map.set(file.name.toLowerCase(), file);
  }
  showPictures(map);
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
  showPictures(null);
  await loadDemoData();
}

// The data file and pictures kept from the last visit, or the demo's.
export async function loadKeptData() {
  let kept = null;
  let keptPictures = null;
  try {
    [kept, keptPictures] = await storage.loadAll(['data', 'pictures']);
  } catch {
    kept = null;
  }
  if (keptPictures)
    showPictures(keptPictures);
  if (kept && useDataFile(kept.bytes))
    setStatus(`数据：${kept.name}`);
  else
    await loadDemoData();
}

export function setUpDataFile() {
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
}
