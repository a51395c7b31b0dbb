// The calculator page: starts the core, builds each section and wires them together.
// Every answer comes from the core (karvelin.wasm); a section reads its controls, asks the
// core and shows what it says, as the desktop window does. Sections hear of a new data
// file or another roster through the named events of events.js.
import { calculator, loadCore } from './core.js';
import { action, markInteractive, reportError, setUpMessageBox } from './messages.js';
import { setUpPanels } from './calculator/panels.js';
import { setUpMedicineGrid } from './calculator/grid.js';
import { setUpActions } from './calculator/actions.js';
import { setUpSearch } from './tools/search.js';
import { setUpOdds } from './tools/odds.js';
import { setUpParents } from './tools/parents.js';
import { setUpPlan } from './tools/plan.js';
import { setUpRules } from './tools/rules.js';
import { loadRoster, setUpRoster } from './owned/roster.js';
import { setUpRecipe } from './owned/recipe.js';
import { openSharedLink, setUpShare } from './share.js';
import { loadKeptData, setUpDataFile } from './datafile.js';
import { loadJournal, setUpObservation } from './observed/observation.js';
import { setUpData } from './observed/data.js';

async function start() {
  // The panels are built from the core's names, so the core comes first.
  await loadCore();
  setUpMessageBox();
  setUpPanels();
  setUpMedicineGrid();
  setUpActions();
  setUpSearch();
  setUpOdds();
  setUpParents();
  setUpPlan();
  setUpRules();
  setUpRoster();
  setUpRecipe();
  setUpShare();
  setUpObservation();
  setUpData();
  setUpDataFile();
  // ?seed=N starts the page's generator at a known state, so a prediction can be repeated.
  const seed = new URLSearchParams(location.search).get('seed');
  if (seed !== null && /^\d+$/.test(seed))
    calculator.setRandomState(Number(seed) >>> 0);

  await loadKeptData();
  await loadRoster();
  await loadJournal();
  action('shareLink', openSharedLink)();
  markInteractive();
  document.body.dataset.ready = 'true';

  if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').catch(() => {});
}

start().catch((error) => {
  document.querySelector('#status').textContent = '加载失败';
  reportError(error);
});
