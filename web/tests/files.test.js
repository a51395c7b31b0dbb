// Data files the player opens, and the page without a network.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { brokenData, cli, demoData, gb18030Data, measure, nextBox, openPage, pick, pickSeriesAt, picked, stats, useBrowser } from './support.js';

useBrowser();

describe('data files', () => {
  test('reads a GB18030 file and keeps it for the next visit', async () => {
    const { page, context } = await openPage();
    const input = await page.$('#data-file');
    await input.uploadFile(gb18030Data);
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('demo-gb18030.dat'));
    const expected = cli('--data', gb18030Data, 'series').series;
    const listed = () => page.$$eval('#panel-main .series option', (options) => options.map((o) => o.value));
    assert.deepEqual(await listed(), expected);
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    assert.match(await page.$eval('#status', (s) => s.textContent), /demo-gb18030\.dat/);
    assert.deepEqual(await listed(), expected);
    await pick(page, 'main', expected[0], '岚尾狐');
    assert.deepEqual(await stats(page, 'main'), [24, 7, 33, 38]);
    await context.close();
  });

  test('shows the conversion error of a broken record and stays usable', async () => {
    const { page, context, problems } = await openPage();
    await (await page.$('#data-file')).uploadFile(brokenData);
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('check-broken.dat'));
    const expected = cli('--data', brokenData, 'pets', '0');
    assert.ok(expected.error, 'the fixture lists a bad record in series 0');

    await pickSeriesAt(page, 'main', 0);
    assert.deepEqual(await nextBox(page), { kind: 'critical', text: expected.error });
    // The pets before the bad record stay listed and can be picked.
    const names = await page.$$eval('#panel-main .names option', (options) => options.map((o) => o.value));
    assert.deepEqual(names, ['小鹿']);
    await page.select('#panel-main .names', '小鹿');
    assert.deepEqual(await stats(page, 'main'), [20, 15, 12, 9]);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('offline use and layout', () => {
  test('reloads and computes without a network once the service worker is active', async () => {
    const { page, context } = await openPage('?seed=3000000000');
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    });
    await page.setOfflineMode(true);
    const started = Date.now();
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    measure('time to interactive offline (reload)', Date.now() - started);
    const series = await page.$$eval('#panel-main .series option', (options) => options.map((o) => o.value));
    assert.deepEqual(series, cli('series').series);
    await pick(page, 'main', series[0], '岚背蜥');
    await pick(page, 'sub1', series[1], '赤螯蟹');
    await page.click('#button-query');
    assert.equal(await picked(page, 'fused'), cli('--data', demoData, '--seed', '3000000000', 'fuse', '岚背蜥', '赤螯蟹').name);
    await page.setOfflineMode(false);
    await context.close();
  });
});
