// 实测核对 and 数据 on the page: the same verdicts and explanations as karvelin-cli, the
// journal kept across a reload, the data version in the header, both sections readable by
// everyone at a desktop's and a phone's width.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { cli, demoData, openPage, petsData, pick, serverUrl, shots, typeInto, useBrowser } from './support.js';

useBrowser();

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// The parents in the panels, 取自面板, then what the game gave and, when seen, the egg.
async function observe(page, { got, egg = null }) {
  const series = cli('series').series;
  await pick(page, 'main', series[0], '岚背蜥');
  await pick(page, 'sub1', series[1], '赤螯蟹');
  await page.click('#observe-from-panels');
  await typeInto(page, '#observe-fused', got);
  await page.$eval('#observe-egg .given', (box, on) => { box.checked = on; }, egg !== null);
  if (egg) {
    for (const [s, value] of egg.entries())
      await typeInto(page, `#observe-egg label:nth-of-type(${s + 2}) input`, String(value));
  }
  await page.click('#button-observe');
  await page.waitForSelector('#observe-result .verdict');
  return page.evaluate(() => ({
    verdict: document.querySelector('#observe-result .verdict').textContent,
    fits: document.querySelector('#observe-result .verdict').classList.contains('fits'),
    explanations: document.querySelector('#observe-result .explanations')?.textContent ?? '',
    marked: [...document.querySelectorAll('#observe-result tr.observed-outcome td:first-child')].map((td) => td.textContent),
  }));
}

const cases = [
  { what: 'fits', got: '岳鸣凤', egg: [19, 14, 9, 15] },
  { what: 'a fused pet the data cannot give', got: '岳渊龙' },
  { what: 'an egg that is not these parents\'', got: '岳鸣凤', egg: [10, 10, 10, 10] },
];

describe('实测核对', () => {
  test('says what karvelin-cli --json observe says: verdict, explanations, the observed outcome', async () => {
    const { page, context, problems } = await openPage();
    for (const { what, got, egg } of cases) {
      const seen = await observe(page, { got, egg });
      const args = ['--data', demoData, 'observe', '--main', '岚背蜥', '--sub1', '赤螯蟹', '--got', got];
      if (egg)
        args.push('--egg', egg.join(','));
      const expected = cli(...args);
      assert.equal(seen.fits, expected.fits, what);
      assert.equal(seen.verdict, expected.text.split('\n')[0], what);
      for (const explanation of expected.explanations)
        assert.ok(seen.explanations.includes(explanation.text), `${what}: ${explanation.text}`);
      // The explanations as the CLI's text ends in them, or none when everything fits.
      assert.ok(expected.text.endsWith(seen.explanations), what);
      assert.equal(seen.explanations === '', expected.fits, what);
      const observedOutcome = expected.fusion.outcomes.find((o) => o.name === got);
      assert.deepEqual(seen.marked, observedOutcome ? [observedOutcome.name_text] : [], what);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the journal survives a reload, works offline and is checked again against another data file', async () => {
    const { page, context, problems } = await openPage();
    await observe(page, { got: '岳鸣凤' });
    await page.click('#button-observe-keep');
    await observe(page, { got: '岳渊龙' });
    await page.click('#button-observe-keep');
    await page.waitForFunction(() => document.querySelectorAll('#journal-table tbody tr').length === 2);
    const listed = () => page.$$eval('#journal-table tbody tr', (rows) => rows.map((r) => [...r.cells].slice(0, 5).map((c) => c.textContent)));
    const before = await listed();
    assert.deepEqual(before.map((r) => r[4]), ['对得上', '对不上']);
    assert.match(before[0][2], /岚背蜥.*赤螯蟹.*岳鸣凤/);
    const version = await page.$eval('#data-version', (e) => e.textContent);
    assert.equal(version, `数据版本 ${cli('--data', demoData, 'data', 'id').id}`);
    assert.equal(before[0][3], cli('--data', demoData, 'data', 'id').id);

    await page.reload();
    await page.waitForSelector('body[data-ready]');
    assert.deepEqual(await listed(), before);

    // Without a network the page still loads from its worker's cache, the journal with it.
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    });
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    assert.deepEqual(await listed(), before);
    await page.setOfflineMode(false);

    // Another data file: its version in the header, the journal checked against it.
    await (await page.$('#data-file')).uploadFile(petsData);
    await page.waitForFunction((v) => document.querySelector('#data-version').textContent !== v, {}, version);
    assert.equal(await page.$eval('#data-version', (e) => e.textContent), `数据版本 ${cli('--data', petsData, 'data', 'id').id}`);
    // Neither pair fuses into its pet in that file: both now misfit, and the summary says so.
    assert.deepEqual((await listed()).map((r) => r[4]), ['对不上', '对不上']);
    assert.match(await page.$eval('#journal-summary', (e) => e.textContent), /^新数据与.*2.*实测不符/);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('two tabs keep observations at the same time and both list every one', async () => {
    const { page, context, problems } = await openPage();
    const other = await context.newPage();
    other.on('pageerror', (error) => problems.push(error.message));
    await other.goto(`${serverUrl()}/`);
    await other.waitForSelector('body[data-ready]');
    for (const tab of [other, page]) {
      await tab.bringToFront();
      await observe(tab, { got: '岳鸣凤' });
    }
    // Three 记下 in each tab, as fast as they go.
    const keepThree = (tab) => tab.evaluate(() => {
      for (let i = 0; i < 3; ++i)
        document.querySelector('#button-observe-keep').click();
    });
    await Promise.all([keepThree(page), keepThree(other)]);
    for (const tab of [page, other]) {
      await tab.waitForFunction(() => document.querySelectorAll('#journal-table tbody tr').length === 6, { timeout: 10000, polling: 100 });
      assert.deepEqual(await tab.$$eval('#journal-table tbody tr', (rows) => rows.map((r) => r.cells[0].textContent)),
        ['#1', '#2', '#3', '#4', '#5', '#6']);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('both sections read by axe-core with 0 violations at 1280 and 360 px, fitting and misfitting', async () => {
    mkdirSync(shots, { recursive: true });
    for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 740 }]) {
      const { page, context, problems } = await openPage('', viewport);
      const size = `${viewport.width}x${viewport.height}`;
      for (const [name, got, egg] of [['fits', '岳鸣凤', [19, 14, 9, 15]], ['misfits', '岳渊龙', null]]) {
        await observe(page, { got, egg });
        await page.click('#button-observe-keep');
        await page.waitForSelector('#journal-table tbody tr');
        if (name === 'misfits') {
          await (await page.$('#data-other')).uploadFile(petsData);
          await page.waitForSelector('#data-diff pre');
        }
        await page.addScriptTag({ path: axeScript });
        const violations = await page.evaluate(async () => {
          const { violations } = await window.axe.run({ include: [['#tool-observe'], ['#tool-data'], ['header']] });
          return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        });
        assert.deepEqual(violations, [], `${size}, ${name}`);
        const width = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(width <= viewport.width, `${size}, ${name}: the page is ${width}px wide`);
        await (await page.$('#tool-observe')).screenshot({ path: path.join(shots, `observe-${name}-${size}.png`) });
        await (await page.$('#tool-data')).screenshot({ path: path.join(shots, `data-${name}-${size}.png`) });
      }
      await page.screenshot({ path: path.join(shots, `header-${size}.png`) });
      assert.deepEqual(problems, []);
      await context.close();
    }
  });
});
