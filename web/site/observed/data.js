// 数据: the data file's version, in the page's header and here with its counts, and a
// comparison with another data file: what changed and what it changes for the journal and
// 我的宠物's recipes, in the core's words.
import { $, make } from '../dom.js';
import { calculator } from '../core.js';
import { DataLoaded, RosterChanged, listen } from '../events.js';
import { accepted, critical } from '../messages.js';
import { journalJson } from './observation.js';

let rosterJson = '';

function versionShown() {
  const version = calculator.dataVersion();
  if (!accepted(version))
    return;
  $('#data-version').textContent = version.idText;
  $('#data-version-text').textContent = version.text;
  // A comparison made against the last version says nothing of this one.
  $('#data-diff').replaceChildren();
}

async function compareWith(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const diff = calculator.dataDiff(bytes, journalJson(), rosterJson);
  if (!accepted(diff))
    return;
  $('#data-diff').replaceChildren(make('pre', { text: diff.text, tabIndex: 0, attrs: { 'aria-label': '比较结果' } }));
}

export function setUpData() {
  listen(DataLoaded, versionShown);
  listen(RosterChanged, ({ json }) => { rosterJson = json; });
  $('#data-other').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file)
      compareWith(file).catch((error) => critical(String(error.message ?? error)));
  });
}
