// The page at a desktop's, a tablet's and a phone's width: nothing sideways, no Chinese
// label broken over lines, and every section read by axe-core before and after its answers.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { cli, gridCell, here, openPage, pick, shots, typeInto, useBrowser } from './support.js';

useBrowser();

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// Every section of the page: the calculator's panels, the tools, 我的宠物, 最强配方, 实测核对 and 数据.
const sections = ['#panel-main', '#panel-sub1', '#panel-sub2', '#panel-egg', '#panel-medicine', '#panel-fused',
  '#tool-search', '#tool-odds', '#tool-parents', '#tool-plan', '#tool-explain', '#tool-rules', '#tool-roster', '#tool-recipe',
  '#tool-observe', '#tool-data'];

// axe-core over the whole page as it is now (every section in it), the box too when it is
// open; answers each violation as "rule: where".
async function accessibilityViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window)))
    await page.addScriptTag({ path: axeScript });
  const results = await page.evaluate(async () => {
    const { violations } = await window.axe.run(document);
    return violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', ')}`);
  });
  return results;
}

// What does not fit: elements wider than the screen, a label or a column's header broken
// over lines, a cell whose text is cut.
function layoutProblems(page) {
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    const where = (element) => `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''}`
      + `${element.className && typeof element.className === 'string' ? `.${element.className.trim().split(/\s+/).join('.')}` : ''}`
      + ` in ${element.closest('section')?.id ?? 'the page'}`;
    const lines = (node) => {
      const range = document.createRange();
      range.selectNodeContents(node);
      return new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
    };
    const problems = [];
    for (const element of document.querySelectorAll('body *')) {
      if (!shown(element))
        continue;
      const box = element.getBoundingClientRect();
      if (box.width > width + 0.5)
        problems.push(`${where(element)} is ${Math.round(box.width)}px wide`);
    }
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (!shown(parent) || parent.closest('.visually-hidden'))
        continue;
      const text = node.textContent.trim();
      if ((text === '80级以下' || parent.matches('th')) && text !== '' && lines(node) > 1)
        problems.push(`"${text}" in ${where(parent)} takes ${lines(node)} lines`);
    }
    for (const input of document.querySelectorAll('td input[type=text], td input[type=number]')) {
      if (shown(input) && input.scrollWidth > input.clientWidth + 1)
        problems.push(`"${input.value}" is cut in ${input.getAttribute('aria-label')}`);
    }
    return problems;
  });
}

async function shootSections(page, suffix) {
  for (const section of sections)
    await (await page.$(section)).screenshot({ path: path.join(shots, `${section.slice(1)}-${suffix}.png`) });
}

describe('layout and accessibility', () => {
  const screens = [['desktop', { width: 1280, height: 800 }], ['tablet', { width: 768, height: 1024 }], ['phone', { width: 360, height: 740 }]];
  for (const [name, viewport] of screens) {
    test(`fits a ${name} screen (${viewport.width}×${viewport.height}) without sideways scrolling, readable by everyone`, async () => {
      const { page, context, problems } = await openPage('?seed=7', viewport);
      const size = `${viewport.width}x${viewport.height}`;
      mkdirSync(shots, { recursive: true });
      // Before any answer, and with the message box open.
      assert.deepEqual(await accessibilityViolations(page), [], `${size}, before any answer`);
      assert.deepEqual(await layoutProblems(page), [], `${size}, before any answer`);
      await page.click('#button-query');
      await page.waitForSelector('#message[open]');
      assert.deepEqual(await accessibilityViolations(page), [], `${size}, the message box open`);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.querySelector('#message').open);

      const series = cli('series').series;
      await pick(page, 'main', series[0], '岚背蜥');
      await pick(page, 'sub1', series[1], '赤螯蟹');
      await page.click('#button-query');
      await page.waitForFunction(() => [...document.querySelectorAll('.picture')].every((p) => p.hidden || p.complete));
      const shotName = `calculator-${size}`;
      // As the player sees the page right after 查询融合, then all of it with an answer in
      // every tool (the plan only comes close), a name typed that could mean several pets
      // and a capped grid.
      await page.screenshot({ path: path.join(shots, `${shotName}.png`) });
      await page.click('#button-odds');
      await page.click('#button-find-sub');
      await page.click('#button-pairs');
      await page.select('#plan-goal', 'reach');
      // 攻 at the hatched stat cap, which the box takes from the core as its max.
      const attackTarget = '#plan-targets label:nth-child(2) input';
      await typeInto(page, attackTarget, await page.$eval(attackTarget, (input) => input.max));
      await page.click('#button-plan');
      await page.type('#panel-sub2 .typed-name', 'hu\n');
      await typeInto(page, gridCell(1, 4), '45');
      // Every rule beside a number open: the egg's shares and the hatching in words.
      await page.click('#button-egg');
      await page.click('#button-hatch');
      await page.click('#button-explain');
      await page.type('#search-text', 'lwh');
      await page.waitForSelector('#search-hits button');
      await page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
      // 我的宠物 with a dozen pets (one the data file lacks) and the stock open; 最强配方
      // solved for the most 攻 of one target, its front charted.
      await (await page.$('#roster-import')).uploadFile(path.join(here, 'roster-dozen.csv'));
      await page.waitForFunction(() => document.querySelector('#roster-status').textContent.startsWith('已导入'));
      await page.select('#recipe-target', '岳渊龙');
      await page.select('#recipe-goal', '1');
      await page.click('#button-recipe');
      await page.waitForSelector('#recipe-result .front-chart');
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= viewport.width, `the page is ${width}px wide`);
      assert.deepEqual(await layoutProblems(page), [], `${size}, every answer shown`);
      assert.deepEqual(await accessibilityViolations(page), [], `${size}, every answer shown`);
      await page.screenshot({ path: path.join(shots, `${shotName}-full.png`), fullPage: true });
      await shootSections(page, size);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('works from the keyboard: Tab reaches the file buttons, arrows move in the grid, Escape closes a box', async () => {
    const { page, context } = await openPage();
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute('aria-label'));
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'data-file');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'picture-folder');

    await page.click(gridCell(0, 0));
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    const second = await page.$eval(gridCell(1, 1), (input) => input.getAttribute('aria-label'));
    assert.equal(await focused(), second);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await focused(), await page.$eval(gridCell(0, 0), (input) => input.getAttribute('aria-label')));

    await page.focus('#button-query');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#message[open]');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('#message').open);
    await context.close();
  });
});
