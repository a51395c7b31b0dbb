// Share links: "#r=CODE" carries a setup (the parents, their stats and flags, the grid);
// "复制分享链接" makes one, and opening one puts its setup into the calculator.
import { $ } from './dom.js';
import { core, calculator } from './core.js';
import { action, accepted } from './messages.js';
import { clearPanel, pets, pickedName, readStats, selectFusedPet, selectPet, writeStats } from './calculator/panels.js';
import { computeEgg } from './calculator/actions.js';
import { fillGrid, gridCells } from './calculator/grid.js';
import { copyToClipboard } from './widgets.js';

// Puts a setup into the calculator's panels, each as the player would pick it and then
// with the shared stats and flag; a parent the setup leaves out is emptied, the fused
// panel too without a target, and the egg is these parents'.
export function applySetup(setup) {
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
  else
    clearPanel(pets.fused);
  fillGrid(setup.plan);
  // The egg of these parents, as 融合宠物蛋 makes it, not the one made before.
  computeEgg();
  pets.main.section.scrollIntoView({ block: 'start' });
}

// A share code opened (a recipe's, or the address's): checked whole before anything changes.
export function openShareCode(code) {
  const setup = calculator.openShareCode(code);
  if (accepted(setup))
    applySetup(setup);
}

function currentShareCode() {
  const parent = (panel) => (pickedName(panel) === '' ? null
    : { name: pickedName(panel), stats: readStats(panel.stats), belowLevel80: panel.belowLevel80.checked });
  const result = core.Calculator.shareCode({ parents: [parent(pets.main), parent(pets.sub1), parent(pets.sub2)], cells: gridCells(), target: '' });
  return accepted(result) ? result.code : null;
}

export async function copyShareLink(code) {
  if (code === null)
    return;
  const link = `${location.origin}${location.pathname}#r=${code}`;
  await copyToClipboard(link);
  const done = $('#share-done');
  done.textContent = core.Calculator.copiedText(link);
  done.hidden = false;
}

export function openSharedLink() {
  if (location.hash.startsWith('#r='))
    openShareCode(location.hash);
}

export function setUpShare() {
  $('#button-share').addEventListener('click', () => copyShareLink(currentShareCode()));
  window.addEventListener('hashchange', action('shareLink', openSharedLink));
}
