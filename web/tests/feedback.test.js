// What the player starts finishes, and what was done is said: a pick among the pets a name
// could mean, a share link over an earlier setup, the words after a copy.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { cli, openPage, pick, picked, serverUrl, shots, stats, typeInto, useBrowser } from './support.js';

useBrowser();

describe('what the player starts, finishes and is told', () => {
  test('a pick among the pets meant adds, a link leaves nothing of the setup before, and every copy says what it copied', async () => {
    const { page, context, problems } = await openPage();
    await context.overridePermissions(serverUrl(), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const series = cli('series').series;

    // 添加 with a name of several pets offers them; the pick finishes the 添加.
    await typeInto(page, '#roster-name', 'lwh');
    await page.click('#roster-add');
    const offered = await page.$$eval('#roster-resolution .choices button', (bs) => bs.map((b) => b.textContent));
    assert.ok(offered.length > 1 && offered.includes('露尾狐'), offered.join());
    await page.click(`#roster-resolution .choices button:nth-child(${offered.indexOf('露尾狐') + 1})`);
    const names = await page.$$eval('#roster-table tbody tr input.name', (inputs) => inputs.map((i) => i.value));
    assert.deepEqual(names, ['露尾狐']);

    // A whole earlier setup, egg and hatched pet included; then a link without 客体1 or a
    // target: that panel and the fused one are empty, the egg is the new parents'.
    await pick(page, 'main', series[0], '岚背蜥');
    await pick(page, 'sub1', series[1], '赤螯蟹');
    await page.click('#button-query');
    await page.click('#button-egg');
    await page.click('#button-hatch');
    const code = cli('share', 'encode', '--main', '岚背蜥:13,17,6,13:低').code;
    await page.evaluate((hash) => { location.hash = hash; }, `#r=${code}`);
    await page.waitForFunction(() => document.querySelector('#panel-sub1 .names').selectedIndex === -1);
    assert.deepEqual(await stats(page, 'sub1'), [0, 0, 0, 0]);
    assert.equal(await picked(page, 'fused'), '');
    assert.deepEqual(await stats(page, 'fused'), [0, 0, 0, 0]);
    const egg = cli('egg', '--main', '13,17,6,13', '--main-low').egg;
    assert.deepEqual(await stats(page, 'egg'), egg);

    // The same words as the desktop: the first line copied, and how many lines there were.
    await pick(page, 'sub1', series[1], '赤螯蟹');
    await page.click('#button-odds');
    await page.click('#odds-result .copy');
    await page.waitForSelector('#odds-result .copied:not([hidden])');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const lines = copied.split('\n');
    assert.ok(lines.length > 1);
    assert.equal(await page.$eval('#odds-result .copied', (s) => s.textContent),
      `已复制：${[...lines[0]].length > 60 ? `${[...lines[0]].slice(0, 60).join('')}…` : lines[0]}（共 ${lines.length} 行）`);
    await page.click('#button-share');
    const link = await page.evaluate(() => navigator.clipboard.readText());
    const said = await page.$eval('#share-done', (p) => p.textContent);
    assert.ok(said.startsWith('已复制：') && link.startsWith(said.slice(4).replace(/…$/, '')), said);
    mkdirSync(shots, { recursive: true });
    for (const [place, name] of [['#odds-result', 'copied-odds'], ['#share-done', 'copied-link'], ['#tool-roster', 'roster-picked']])
      await (await page.$(place)).screenshot({ path: path.join(shots, `${name}-1280x800.png`) });
    assert.deepEqual(problems, []);
    await context.close();
  });
});
