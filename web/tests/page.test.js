// The calculator page in a real browser (Debian's chromium, headless), each answer held to
// what karvelin-cli says for the same data file and generator state.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serveFolder } from './server.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '..', '..');
const site = process.env.KARVELIN_SITE_DIR ?? path.join(source, 'build-web', 'site');
const cliPath = process.env.KARVELIN_CLI ?? path.join(source, 'build', 'bin', 'karvelin-cli');
const shots = process.env.KARVELIN_SCREENSHOT_DIR ?? path.join(source, 'build-web', 'screenshots');
const demoData = path.join(source, 'data', 'karvelin.dat');
const gb18030Data = path.join(source, 'tests', 'data', 'demo-gb18030.dat');
const brokenData = path.join(source, 'tests', 'data', 'check-broken.dat');
const petsData = path.join(source, 'tests', 'data', 'pets.dat');

// Exit status 1 and 2 still print the JSON document the page is compared with.
function cli(...args) {
  try {
    return JSON.parse(execFileSync(cliPath, ['--json', ...args], { encoding: 'utf8' }));
  } catch (error) {
    if (error.stdout)
      return JSON.parse(error.stdout);
    throw error;
  }
}

// A chance as every face words it: whole hundredths of a percent, trailing zeros dropped,
// and never 0% or 100% for a chance that is neither.
function percent(probability) {
  const units = Math.round(probability * 10000);
  if (probability > 0 && units === 0)
    return '<0.01%';
  if (probability < 1 && units >= 10000)
    return '>99.99%';
  return `${units / 100}%`;
}

let server;
let browser;
const measured = [];

before(async () => {
  server = await serveFolder(site);
  browser = await puppeteer.launch({
    executablePath: process.env.KARVELIN_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--headless=new'],
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (measured.length)
    console.log(`\nTimes in the browser (ms):\n${measured.map(([what, ms]) => `  ${what}: ${ms.toFixed(1)}`).join('\n')}`);
});

// A fresh browser profile each time: nothing kept from another test.
async function openPage(query = '', viewport = { width: 1280, height: 800 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewport(viewport);
  const started = Date.now();
  await page.goto(`${server.url}/${query}`);
  await page.waitForSelector('body[data-ready]');
  const interactive = Date.now() - started;
  return { page, context, problems, interactive };
}

async function pick(page, panel, series, name) {
  await page.select(`#panel-${panel} .series`, series);
  if (name !== undefined)
    await page.select(`#panel-${panel} .names`, name);
}

const picked = (page, panel) => page.$eval(`#panel-${panel} .names`, (s) => (s.selectedIndex >= 0 ? s.value : ''));
const stats = (page, panel) => page.$$eval(`#panel-${panel} .stats input`, (inputs) => inputs.map((i) => Number(i.value)));

// The next box the page shows, closed with OK as a player would: {kind, text}.
const boxesSeen = new WeakMap();
async function nextBox(page) {
  const seen = boxesSeen.get(page) ?? 0;
  await page.waitForFunction((n) => {
    const dialog = document.querySelector('#message');
    return dialog.open && Number(dialog.dataset.serial) > n;
  }, {}, seen);
  const box = await page.$eval('#message', (d) => ({ kind: d.dataset.kind, text: d.querySelector('#message-text').textContent }));
  boxesSeen.set(page, seen + 1);
  await page.click('#message-ok');
  return box;
}

// By position: a data file may list a series name twice.
async function pickSeriesAt(page, panel, index) {
  await page.$eval(`#panel-${panel} .series`, (select, i) => {
    select.selectedIndex = i;
    select.dispatchEvent(new Event('change'));
  }, index);
}

async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type(selector, text);
}

const gridCell = (stat, grade) => `#medicine-grid tbody tr:nth-child(${stat + 1}) td:nth-child(${grade + 2}) input`;

async function time(page, what, work) {
  await work();
  const ms = await page.evaluate((name) => window.karvelinTimings.actions[name], what);
  if (ms !== undefined)
    measured.push([what, ms]);
}

describe('the calculator', () => {
  test('predicts, makes the egg and hatches it as karvelin-cli does', async () => {
    // Two four-element pets: the generator state decides between two fused pets.
    const seed = '1000000007';
    const { page, context, problems, interactive } = await openPage(`?seed=${seed}`);
    measured.push(['time to interactive (navigation to ready)', interactive]);
    measured.push(['time to interactive (page clock)', await page.evaluate(() => window.karvelinTimings.interactive)]);
    const series = cli('series').series;

    await pick(page, 'main', series[0], '岚背蜥');
    await pick(page, 'sub1', series[1], '赤螯蟹');
    assert.deepEqual(await stats(page, 'main'), [13, 17, 6, 13]);
    assert.equal(await page.$eval('#panel-main .element.wind .value', (e) => e.textContent), '36');
    assert.equal(await page.$eval('#panel-main .element.wind .bar', (e) => e.textContent), '■'.repeat(3));
    await page.waitForFunction(() => !document.querySelector('#panel-main .picture').hidden);

    await time(page, 'query', () => page.click('#button-query'));
    const expected = cli('--data', demoData, '--seed', seed, 'fuse', '岚背蜥', '赤螯蟹');
    assert.notEqual(expected.name, cli('--data', demoData, '--seed', '7', 'fuse', '岚背蜥', '赤螯蟹').name);
    assert.equal(await picked(page, 'fused'), expected.name);
    const fusedRecord = cli('--data', demoData, 'record', expected.name).fields;
    assert.deepEqual(await stats(page, 'fused'), fusedRecord.slice(3, 7));

    await page.click('#panel-main .below80 input');
    await time(page, 'egg', () => page.click('#button-egg'));
    const egg = cli('--data', demoData, 'egg', '--main', '13,17,6,13', '--main-low', '--sub1', '30,10,15,21').egg;
    assert.deepEqual(await stats(page, 'egg'), egg);

    await typeInto(page, gridCell(0, 2), '7');
    await typeInto(page, gridCell(2, 4), '12');
    await time(page, 'hatch', () => page.click('#button-hatch'));
    const plan = Array(20).fill(0);
    plan[2] = 7;
    plan[14] = 12;
    const hatched = cli('hatch', '--egg', egg.join(','), '--plan', plan.join(',')).hatched;
    assert.deepEqual(await stats(page, 'fused'), hatched);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('searches the missing parent and says what the window says', async () => {
    const { page, context } = await openPage('?seed=11');
    const series = cli('series').series;
    const fusedSeries = cli('fused-series').fused_series;

    await time(page, 'query', () => page.click('#button-query'));
    assert.deepEqual(await nextBox(page), { kind: 'information', text: '请确定主体、客体1和融宠结果中至少两项！' });

    // A fused pet and the first sub pet: the main pets that could give it, one a line.
    const fused = cli('--data', demoData, 'pets', '30')['pets'][0];
    await pick(page, 'sub1', series[1], '赤臂猿');
    await pick(page, 'fused', fusedSeries[0], fused);
    await page.click('#button-query');
    const found = cli('--data', demoData, '--seed', '11', 'find-main', '赤臂猿', fused).candidates;
    assert.deepEqual(await nextBox(page), {
      kind: 'information',
      text: found.map((c) => `${c.series}${c.pet}\r`).join(''),
    });
    await context.close();
  });

  test('notes the pets used and every outcome under the drawn fused pet, in sight on a phone', async () => {
    // data: a file the player opens first; a pair that can only fail says why.
    const cases = [
      { name: 'a draw with a choice', main: [0, '岚背蜥'], sub: [1, '赤螯蟹'], seed: '1000000007' },
      { name: 'a certain result', main: [0, '岚尾狐'], sub: [1, '赤甲龟'], seed: '7' },
      { name: 'a pet without elements', data: petsData, main: [0, '小鹿'], sub: [0, '无素'], seed: '7' },
    ];
    for (const { name, data = demoData, main, sub, seed } of cases) {
      const { page, context, problems } = await openPage(`?seed=${seed}`, { width: 360, height: 740 });
      if (data !== demoData) {
        await (await page.$('#data-file')).uploadFile(data);
        await page.waitForFunction((file) => document.querySelector('#status').textContent.includes(file), {}, path.basename(data));
      }
      const series = cli('--data', data, 'series').series;
      await pick(page, 'main', series[main[0]], main[1]);
      await pick(page, 'sub1', series[sub[0]], sub[1]);
      await page.click('#button-query');
      const drawn = cli('--data', data, '--seed', seed, 'fuse', main[1], sub[1]);
      const odds = cli('--data', data, 'odds', main[1], sub[1]);
      const chanceOf = (o) => `${o.name ?? '融合出错！'} ${percent(o.probability)}`;
      const expected = [`${main[1]} × ${sub[1]} → ${chanceOf(odds.outcomes.find((o) => o.name === (drawn.name ?? null)))}`];
      if (odds.outcomes.length > 1) {
        expected.push('这次抽取可能的结果：',
          ...odds.outcomes.map((o) => chanceOf(o) + (o.name === drawn.name ? '  ← 本次' : '')));
      }
      if (drawn.error) {
        assert.deepEqual(await nextBox(page), { kind: 'information', text: drawn.error }, name);
        expected.push(odds.reason);
      } else {
        assert.equal(await picked(page, 'fused'), drawn.name, name);
      }
      const shown = await page.$eval('#panel-fused .outcome-note', (p) => p.textContent);
      assert.deepEqual(shown.split('\n'), expected, name);
      // The fused pet's name and stats are on screen, below the parents' panels.
      const box = await page.$eval('#panel-fused', (panel) => {
        const { top, bottom } = panel.querySelector('.names').getBoundingClientRect();
        const stats = panel.querySelector('.stats').getBoundingClientRect();
        return { top, bottom: Math.max(bottom, stats.bottom), height: window.innerHeight };
      });
      assert.ok(box.top >= 0 && box.bottom <= box.height, `${name}: the fused pet is at ${box.top}..${box.bottom}`);
      // A new pick makes the note stale: it goes.
      await page.click('#panel-sub1 .clear');
      assert.equal(await page.$eval('#panel-fused .outcome-note', (p) => p.hidden), true, name);
      assert.deepEqual(problems, []);
      await context.close();
    }
  });

  test('refuses letters in the medicine grid, holds it to 40 medicines and says when it did', async () => {
    const { page, context } = await openPage();
    const count = () => page.$eval('#medicine-count', (p) => p.textContent);
    assert.equal(await count(), '已用 0/40');
    const cell = gridCell(1, 0);
    await typeInto(page, cell, '4x5');
    assert.equal(await page.$eval(cell, (i) => i.value), '40', '45 is more than the grid holds');
    assert.equal(await count(), '已用 40/40（已达上限，刚才的数量被减为 40）');
    await typeInto(page, gridCell(3, 3), '3');
    assert.equal(await page.$eval(gridCell(3, 3), (i) => i.value), '0', 'nothing is left of the 40');
    assert.equal(await count(), '已用 40/40（已达上限，刚才的数量被减为 0）');
    await typeInto(page, cell, '38');
    assert.equal(await count(), '已用 38/40', 'a count that fits clears the warning');
    await typeInto(page, gridCell(3, 3), '9');
    assert.equal(await page.$eval(gridCell(3, 3), (i) => i.value), '2');
    assert.equal(await count(), '已用 40/40（已达上限，刚才的数量被减为 2）');
    // An emptied cell becomes 0 again as soon as another one is entered.
    await typeInto(page, cell, '');
    await page.click(gridCell(0, 0));
    assert.equal(await page.$eval(cell, (i) => i.value), '0');
    await context.close();
  });
});

describe('the assistant', () => {
  test('gives odds, candidates, pairs, the best plan and the explained hatching as karvelin-cli does', async () => {
    const { page, context } = await openPage();
    const series = cli('series').series;
    const fusedSeries = cli('fused-series').fused_series;
    await pick(page, 'main', series[0], '岚背蜥');
    await pick(page, 'sub1', series[1], '赤螯蟹');

    await time(page, 'odds', () => page.click('#button-odds'));
    const outcomes = cli('--data', demoData, 'odds', '岚背蜥', '赤螯蟹').outcomes;
    const oddsRows = await page.$$eval('#odds-result tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
    const names = ['地', '水', '火', '风'];
    assert.deepEqual(oddsRows, outcomes.map((o) => [
      o.name ?? '融合出错！',
      percent(o.probability),
      o.pairs.map(([m, s]) => `主体出${names[m]} × 客体出${names[s]}`).join('；'),
    ]));

    // 找主体 lists main pets for the sub pet, though a main pet is picked too.
    const fused = cli('--data', demoData, '--seed', '1', 'fuse', '岚背蜥', '赤螯蟹').name;
    await pick(page, 'fused', fusedSeries[cli('--data', demoData, 'record', fused).fields[12] - 30], fused);
    await time(page, 'candidates', () => page.click('#button-find-main'));
    const candidates = cli('--data', demoData, 'candidates', '--main', '赤螯蟹', fused).candidates;
    const candidateRows = await page.$$eval('#candidates-result tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
    assert.deepEqual(candidateRows, candidates.map((c) => [c.series_name, c.pet, percent(c.probability)]));

    await typeInto(page, '#pairs-limit', '15');
    await time(page, 'pairs', () => page.click('#button-pairs'));
    const pairs = cli('--data', demoData, 'pairs', fused, '--limit', '15');
    const pairRows = await page.$$eval('#pairs-result tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
    assert.deepEqual(pairRows, pairs.pairs.map((p) => [p.main, p.sub, percent(p.probability)]));
    assert.match(await page.$eval('#pairs-result .note', (n) => n.textContent), new RegExp(`共 ${pairs.total} 对`));

    // A sub pet no series pairs with into the fused pet's series: no candidate, and why.
    await pick(page, 'sub1', series[0], '岚尾狐');
    await pick(page, 'fused', fusedSeries[0], '岳曦鹿');
    await page.click('#button-find-main');
    const none = cli('--data', demoData, 'candidates', '--main', '岚尾狐', '岳曦鹿');
    assert.deepEqual(none.candidates, []);
    assert.equal(await page.$eval('#candidates-result .note', (n) => n.textContent),
      `没有可作主体的宠物：${none.reason}`);

    // The best plan for the egg's starting stats with a limited stock: two goals, and
    // targets no plan of 40 medicines reaches, which get the closest plan.
    const plans = [
      { goal: '1', args: ['--goal', '攻'] },
      { goal: 'reach', targets: ['30', '25', '10', '10'], args: ['--reach', '30,25,10,10'] },
      { goal: 'reach', targets: ['25', '15', '12', '10'], args: ['--reach', '25,15,12,10'] },
    ];
    await page.$eval('#tool-plan details', (details) => { details.open = true; });
    await typeInto(page, '#plan-inventory tbody tr:nth-child(2) td:nth-child(6) input', '3');
    for (const { goal, targets, args } of plans) {
      await page.select('#plan-goal', goal);
      const inputs = await page.$$('#plan-targets input');
      for (const [i, value] of (targets ?? []).entries()) {
        await inputs[i].click({ clickCount: 3 });
        await inputs[i].type(value);
      }
      await time(page, 'plan', () => page.click('#button-plan'));
      const best = cli('plan', '--egg', '20,10,10,10', ...args, '--have', ',,,,,,,,,3,,,,,,,,,,');
      const shown = await page.$eval('#plan-result .note:last-child', (n) => n.textContent);
      const planRows = await page.$$eval('#plan-result table:first-of-type tbody tr', (rows) => rows.map((r) => [...r.cells].slice(1).map((c) => Number(c.textContent))));
      assert.deepEqual(planRows.flat(), best.plan, args.join(' '));
      const [v, a, d, g] = best.hatched;
      assert.ok(shown.endsWith(`用药 ${best.medicines} 瓶，孵化后 体${v} 攻${a} 防${d} 敏${g}`), shown);
      assert.equal(shown.startsWith('达不到：最接近的方案差 '), best.reached === false, shown);
    }
    await page.click('#button-plan-apply');
    await time(page, 'explain', () => page.click('#button-explain'));
    const cells = await page.$$eval('#medicine-grid tbody input', (inputs) => inputs.map((i) => i.value));
    const explained = cli('hatch', '--explain', '--egg', '20,10,10,10', '--plan', cells.join(','));
    const last = await page.$$eval('#explain-result table:last-of-type tbody td', (tds) => tds.map((td) => Number(td.textContent)));
    assert.deepEqual(last, explained.hatched);
    const totals = await page.$$eval('#explain-result table:first-of-type tbody tr', (rows) => rows.map((r) => r.cells[5].textContent));
    assert.deepEqual(totals.filter((t) => /^[GETH]=/.test(t)), [
      `G=${explained.steps.total_gain_before}`, `E=${explained.steps.egg_total}`,
      `T=${explained.steps.spread_base}`, `H=${explained.steps.hatched_total_before}`,
    ]);
    await context.close();
  });

  test('finds pets by pinyin initials and puts a hit into its panel', async () => {
    const { page, context } = await openPage();
    const expected = cli('--data', demoData, 'search', 'lwh').pets.map((p) => p.name);
    // The list answers each letter as it is typed: wait for the answer to the whole text,
    // not the first list that shows ("lw" also finds 兰纹豹).
    await time(page, 'search', async () => {
      await page.type('#search-text', 'lwh');
      await page
        .waitForFunction(
          (want) => [...document.querySelectorAll('#search-hits button')].map((b) => b.dataset.name).join('|') === want,
          { timeout: 5000 }, expected.join('|'))
        .catch(() => {});
    });
    const hits = await page.$$eval('#search-hits button', (buttons) => buttons.map((b) => b.dataset.name));
    assert.deepEqual(hits, expected);
    assert.equal(hits[0], '岚尾狐');
    await page.click('#search-hits button');
    assert.equal(await picked(page, 'main'), '岚尾狐');
    assert.deepEqual(await stats(page, 'main'), [24, 7, 33, 38]);
    await context.close();
  });
});

describe('the rule beside the number', () => {
  test('draw chances, egg shares, the hatching in words and the rules read as karvelin-cli explains them', async () => {
    const { page, context, problems } = await openPage();
    const series = cli('series').series;
    const lines = (selector) => page.$$eval(selector, (ps) => ps.map((p) => p.textContent));
    const rules = () => page.$$eval('#rules-result .rule', (blocks) => blocks.map((b) => ({
      title: b.querySelector('h3').textContent,
      formula: b.querySelector('.formula').textContent,
      example: [...b.querySelectorAll('li')].map((li) => li.textContent),
    })));
    // Before any pick the examples use the file's first pets, as the tool does without names.
    assert.deepEqual(await rules(), cli('--data', demoData, 'explain', 'rules').sections);

    await pick(page, 'main', series[0], '岚背蜥');
    await pick(page, 'sub1', series[1], '赤螯蟹');
    for (const [panel, pet] of [['main', '岚背蜥'], ['sub1', '赤螯蟹']]) {
      const draw = cli('--data', demoData, 'explain', 'draw', pet);
      assert.equal(await page.$eval(`#panel-${panel} .draw-chance`, (p) => p.textContent), `${draw.text}\n${draw.reason}`);
    }
    await page.click('#button-rules');
    assert.deepEqual(await rules(), cli('--data', demoData, 'explain', 'rules', '岚背蜥', '赤螯蟹').sections);

    await page.click('#panel-main .below80 input');
    await page.click('#button-egg');
    const shares = cli('--data', demoData, 'explain', 'egg', '--main', '岚背蜥', '--main-low', '--sub1', '赤螯蟹');
    assert.deepEqual(await lines('#egg-shares .note'), shares.lines);

    await typeInto(page, gridCell(1, 4), '9');
    await page.click('#button-hatch');
    const plan = Array(20).fill(0);
    plan[9] = 9;
    const hatching = cli('explain', 'hatch', '--egg', shares.egg.join(','), '--plan', plan.join(','));
    assert.deepEqual(await lines('#panel-fused .hatch-words .note'), hatching.lines);
    assert.deepEqual(await stats(page, 'fused'), hatching.hatched);
    // Another fused pet is no longer the one hatched.
    await page.click('#panel-fused .clear');
    assert.equal(await page.$eval('#panel-fused .hatch-words', (d) => d.hidden), true);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('names typed into a panel', () => {
  test('pick the pet named, the one pet found, or nothing, and say which', async () => {
    const { page, context, problems } = await openPage();
    const series = cli('series').series;
    const note = (panel) => page.$eval(`#panel-${panel} .resolution`, (r) => (r.hidden ? '' : r.querySelector('.note')?.textContent ?? ''));
    const choices = (panel) => page.$$eval(`#panel-${panel} .resolution .choices button`, (bs) => bs.map((b) => b.textContent));
    const parentsFound = (text) => cli('--data', demoData, 'search', text).pets.filter((p) => !p.fused).map((p) => p.name);
    const cases = [
      { name: 'an exact name', panel: 'main', typed: '赤甲龟', picked: '赤甲龟', note: '' },
      { name: 'initials of one pet', panel: 'main', typed: 'cjg', picked: '赤甲龟', note: 'cjg → 赤甲龟' },
      { name: 'initials of a fused pet', panel: 'fused', typed: 'ymf', picked: '岳鸣凤', note: 'ymf → 岳鸣凤' },
      { name: 'a typo', panel: 'sub1', typed: 'qqq', picked: '岚尾狐', note: '没有名为“qqq”的宠物' },
      { name: 'a fused pet as a parent', panel: 'sub1', typed: '岳鸣凤', picked: '岚尾狐' },
      { name: 'initials of several pets', panel: 'sub1', typed: 'lwh', picked: '岚尾狐', choices: parentsFound('lwh') },
    ];
    await pick(page, 'sub1', series[0], '岚尾狐');
    for (const c of cases) {
      await typeInto(page, `#panel-${c.panel} .typed-name`, `${c.typed}\n`);
      assert.equal(await picked(page, c.panel), c.picked, c.name);
      if (c.note !== undefined)
        assert.equal(await note(c.panel), c.note, c.name);
      else
        assert.notEqual(await note(c.panel), '', `${c.name} says why nothing was picked`);
      assert.deepEqual(await choices(c.panel), c.choices ?? [], c.name);
    }
    assert.ok(cases.at(-1).choices.length > 1, 'lwh names several pets');
    // A choice picks its pet, with its series.
    await page.click('#panel-sub1 .resolution .choices button:last-child');
    const chosen = cases.at(-1).choices.at(-1);
    assert.equal(await picked(page, 'sub1'), chosen);
    assert.equal(await page.$eval('#panel-sub1 .series', (s) => s.value),
      series[cli('--data', demoData, 'record', chosen).fields[12]]);
    assert.equal(await note('sub1'), '');
    // The results name the pets used.
    await page.click('#button-query');
    const drawn = await picked(page, 'fused');
    assert.match(await page.$eval('#panel-fused .outcome-note', (p) => p.textContent), new RegExp(`^赤甲龟 × ${chosen} → ${drawn} `));
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('the reverse search', () => {
  const rows = (page, place) => page.$$eval(`${place} tbody tr`, (trs) => trs.map((r) => [...r.cells].map((c) => c.textContent)));
  async function copied(page, place) {
    await page.click(`${place} .copy`);
    await page.waitForSelector(`${place} .copied:not([hidden])`);
    return page.evaluate(() => navigator.clipboard.readText());
  }

  test('looks for the parent the player names, fills the panels from a row and copies the answer', async () => {
    const { page, context, problems } = await openPage();
    await context.overridePermissions(server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const series = cli('series').series;
    const fusedSeries = cli('fused-series').fused_series;
    await pick(page, 'main', series[0], '岚背蜥');
    await pick(page, 'sub1', series[1], '赤螯蟹');
    await pick(page, 'fused', fusedSeries[cli('--data', demoData, 'record', '岳鸣凤').fields[12] - 30], '岳鸣凤');

    // Both parents picked: each button looks for its own.
    for (const [button, flag, present, panel] of [
      ['#button-find-main', '--main', '赤螯蟹', 'main'], ['#button-find-sub', '--sub', '岚背蜥', 'sub1']]) {
      await page.click(button);
      const { candidates } = cli('--data', demoData, 'candidates', flag, present, '岳鸣凤');
      assert.deepEqual(await rows(page, '#candidates-result'),
        candidates.map((c) => [c.series_name, c.pet, percent(c.probability)]), button);
      const text = await copied(page, '#candidates-result');
      assert.deepEqual(text.split('\n').slice(1),
        candidates.map((c) => `${c.series_name} ${c.pet} ${percent(c.probability)}`), button);
      // The last row goes into the panel of the missing parent; the others stay.
      const last = candidates.at(-1);
      await page.click('#candidates-result tbody tr:last-child');
      assert.equal(await picked(page, panel), last.pet, button);
      assert.equal(await page.$eval(`#panel-${panel} .series`, (s) => s.value), last.series_name, button);
      assert.equal(await picked(page, 'fused'), '岳鸣凤', button);
      await pick(page, 'main', series[0], '岚背蜥');
      await pick(page, 'sub1', series[1], '赤螯蟹');
    }

    await typeInto(page, '#pairs-limit', '5');
    await page.click('#button-pairs');
    const pairs = cli('--data', demoData, 'pairs', '岳鸣凤', '--limit', '5').pairs;
    const text = await copied(page, '#pairs-result');
    assert.deepEqual(text.split('\n').slice(1),
      pairs.map((p) => `${p.main} × ${p.sub} → 岳鸣凤 ${percent(p.probability)}`));
    await page.click('#pairs-result tbody tr:nth-child(2)');
    assert.deepEqual([await picked(page, 'main'), await picked(page, 'sub1')], [pairs[1].main, pairs[1].sub]);

    // A name cleared keeps its series; the search then asks for the parent it needs.
    const sub1Series = await page.$eval('#panel-sub1 .series', (s) => s.value);
    await page.click('#panel-sub1 .clear');
    assert.equal(await picked(page, 'sub1'), '');
    assert.equal(await page.$eval('#panel-sub1 .series', (s) => s.value), sub1Series);
    assert.deepEqual(await stats(page, 'sub1'), [0, 0, 0, 0]);
    await page.click('#button-find-main');
    assert.equal(await page.$eval('#candidates-result', (r) => r.textContent), '请先选好融宠和客体1。');

    // The odds: a row puts its fused pet into the fused panel.
    await pick(page, 'sub1', series[1], '赤螯蟹');
    await page.click('#button-odds');
    const { outcomes } = cli('--data', demoData, 'odds', pairs[1].main, '赤螯蟹');
    const oddsText = await copied(page, '#odds-result');
    assert.deepEqual(oddsText.split('\n'),
      outcomes.map((o) => `${pairs[1].main} × 赤螯蟹 → ${o.name} ${percent(o.probability)}`));
    await page.click('#odds-result tbody tr:last-child');
    assert.equal(await picked(page, 'fused'), outcomes.at(-1).name);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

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

describe('我的宠物 and 最强配方', () => {
  const rosterCsv = path.join(here, 'roster-dozen.csv');

  // The same roster for karvelin-cli, in a scratch folder of its own.
  function cliRoster() {
    const folder = mkdtempSync(path.join(tmpdir(), 'karvelin-web-roster-'));
    const file = path.join(folder, 'roster.json');
    cli('--roster', file, 'roster', 'import', rosterCsv);
    return { file, remove: () => rmSync(folder, { recursive: true, force: true }) };
  }

  async function importRoster(page, file = rosterCsv) {
    await (await page.$('#roster-import')).uploadFile(file);
    await page.waitForFunction(() => document.querySelector('#roster-status').textContent.startsWith('已导入'));
  }

  const rosterRows = (page) => page.$$eval('#roster-table tbody tr', (rows) => rows.map((r) => [
    r.cells[0].textContent, ...[...r.querySelectorAll('input')].map((i) => (i.type === 'checkbox' ? i.checked : i.value))]));

  async function solve(page, { target, goal, targets, minChance, sub2 = true }) {
    await page.select('#recipe-target', target);
    await page.select('#recipe-goal', goal);
    const inputs = await page.$$('#recipe-targets input');
    for (const [i, value] of (targets ?? []).entries())
      await typeInto(page, `#recipe-targets label:nth-child(${i + 1}) input`, value);
    await typeInto(page, '#recipe-min-chance', minChance ?? '0');
    if (await page.$eval('#recipe-sub2', (box) => box.checked) !== sub2)
      await page.click('#recipe-sub2');
    assert.equal(inputs.length, 4);
    await time(page, 'recipeSolved', async () => {
      await page.click('#button-recipe');
      await page.waitForFunction(() => !document.querySelector('#button-recipe').disabled, { timeout: 60000 });
    });
    return page.$$eval('#recipe-result table.recipes tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
  }

  const recipeHeadings = (page) => page.$$eval('#recipe-result table.recipes thead th', (cells) => cells.map((c) => c.textContent));

  // A recipe of karvelin-cli's answer as the page's table words it.
  function recipeRow(recipe, rank, names, anyTarget) {
    const pet = (id) => `#${id} ${names.get(id)}`;
    const statsText = (s) => `体${s[0]} 攻${s[1]} 防${s[2]} 敏${s[3]}`;
    const fed = recipe.plan.flatMap((n, i) => (n > 0 ? [`${'体攻防敏'[Math.floor(i / 5)]}${(i % 5) + 1}级×${n}`] : []));
    return [String(rank), ...(anyTarget ? [recipe.target] : []), pet(recipe.main), pet(recipe.sub1),
      recipe.sub2 === null ? '无' : pet(recipe.sub2), percent(recipe.probability), statsText(recipe.egg),
      fed.length ? fed.join(' ') : '不喂药', String(recipe.medicines), statsText(recipe.hatched)];
  }

  test('ranks the same recipes as karvelin-cli, keeps the roster through a reload and works offline', async () => {
    const { page, context, problems } = await openPage();
    const roster = cliRoster();
    try {
      await importRoster(page);
      const listed = cli('--roster', roster.file, 'roster', 'list').entries;
      assert.equal(listed.length, 12);
      const names = new Map(listed.map((e) => [e.id, e.name]));
      const rows = await rosterRows(page);
      assert.deepEqual(rows, listed.map((e) => [String(e.id), e.name, ...e.stats.map(String), e.low, e.note]));
      // The pet the data file lacks is marked; the targets are what the roster can make.
      assert.deepEqual(await page.$$eval('#roster-table tr.unknown', (trs) => trs.map((r) => r.dataset.id)),
        listed.filter((e) => !e.known).map((e) => String(e.id)));
      const reachable = cli('--roster', roster.file, 'reachable').fused;
      assert.deepEqual(await page.$$eval('#recipe-target option', (os) => os.map((o) => o.value)),
        ['', ...reachable.map((f) => f.name)]);

      const cases = [
        { name: 'the most 攻', target: reachable[0].name, goal: '1', args: ['--goal', '攻'] },
        { name: 'any fused pet, the most in all', target: '', goal: 'total', args: ['--goal', '总'] },
        { name: 'targets to reach, no 客体2, at least 60%', target: reachable.at(-1).name, goal: 'reach',
          targets: ['30', '30', '20', '20'], minChance: '60', sub2: false,
          args: ['--reach', '30,30,20,20', '--min-chance', '60%', '--no-sub2'] },
      ];
      let first = null;
      for (const c of cases) {
        const shown = await solve(page, c);
        // An empty target asks karvelin-cli for any fused pet, as the page's first entry does.
        const expected = cli('--roster', roster.file, 'recipe', c.target, ...c.args);
        const ranked = expected.recipes.slice(0, 20);
        assert.ok(ranked.length > 0, c.name);
        assert.deepEqual(shown, ranked.map((r, i) => recipeRow(r, i + 1, names, c.target === '')), c.name);
        // The same columns in the same order, the same cells, the same text to paste.
        assert.deepEqual(await recipeHeadings(page), expected.columns, c.name);
        assert.deepEqual(shown, ranked.map((r) => r.cells), c.name);
        assert.equal(await page.$$eval('#recipe-result .front-point', (dots) => dots.length), expected.front.length, c.name);
        assert.equal(await page.$eval('#recipe-result .copy-bar', (bar) => bar.dataset.copyText),
          expected.copyText, c.name);
        first ??= { c, shown };
      }
      assert.deepEqual(problems, []);

      // Kept in the browser: a reload shows the same roster; without a network it still
      // loads, and the worker still solves.
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
          await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      });
      await page.setOfflineMode(true);
      await page.reload();
      await page.waitForSelector('body[data-ready]');
      assert.deepEqual(await rosterRows(page), rows);
      assert.deepEqual(await solve(page, first.c), first.shown);
      await page.setOfflineMode(false);
    } finally {
      roster.remove();
      await context.close();
    }
  });

  test('adds a panel\'s pet, deletes with undo, refuses what the roster cannot hold, cancels a search and keeps an unreadable roster aside', async () => {
    const { page, context, problems } = await openPage();
    const series = cli('series').series;
    await importRoster(page);
    const before = await rosterRows(page);

    await pick(page, 'sub1', series[1], '赤甲龟');
    await typeInto(page, '#panel-sub1 .stat:nth-child(2) input', '44');
    await page.click('#panel-sub1 .below80 input');
    await page.click('.roster-from-panel[data-panel="sub1"]');
    const [vit, , def, agi] = cli('--data', demoData, 'record', '赤甲龟').fields.slice(3, 7);
    assert.deepEqual((await rosterRows(page)).at(-1), ['13', '赤甲龟', String(vit), '44', String(def), String(agi), true, '']);

    // Deleted and put back at its place with its id.
    await page.click('#roster-table tbody tr:nth-child(3) .remove');
    assert.equal((await rosterRows(page)).length, before.length);
    await page.click('#roster-undo');
    assert.deepEqual((await rosterRows(page)).slice(0, before.length), before);

    // A stat out of range and a broken import are refused with the core's words and
    // change nothing.
    await typeInto(page, '#roster-table tbody tr:first-child input.stat', '300');
    await page.keyboard.press('Tab');
    assert.equal((await nextBox(page)).kind, 'critical');
    assert.deepEqual((await rosterRows(page)).slice(0, before.length), before);
    const broken = path.join(mkdtempSync(path.join(tmpdir(), 'karvelin-web-import-')), 'broken.csv');
    writeFileSync(broken, '名,体,攻,防,敏,80级以下,备注\r\n岚尾狐,1,2,3,4,否,\r\n岚鬃狼,1,999,3,4,否,\r\n');
    await (await page.$('#roster-import')).uploadFile(broken);
    const refused = cli('--roster', path.join(path.dirname(broken), 'roster.json'), 'roster', 'import', broken);
    assert.deepEqual(await nextBox(page), { kind: 'critical', text: refused.error });
    assert.equal((await rosterRows(page)).length, before.length + 1);
    rmSync(path.dirname(broken), { recursive: true, force: true });

    // 取消 in the same turn as 开始, so surely mid-search: the worker is ended, nothing it
    // would have answered shows, and a fresh one answers the next search.
    await page.select('#recipe-target', '');
    await page.evaluate(() => {
      document.querySelector('#button-recipe').click();
      document.querySelector('#button-recipe-cancel').click();
    });
    assert.equal(await page.$eval('#recipe-result', (r) => r.textContent), '已取消。');
    assert.equal(await page.$eval('#button-recipe', (b) => b.disabled), false);
    await new Promise((resolve) => { setTimeout(resolve, 1000); });
    assert.equal(await page.$eval('#recipe-result', (r) => r.textContent), '已取消。');
    await page.click('#button-recipe');
    await page.waitForSelector('#recipe-result table.recipes');

    // A kept roster the core cannot read is reported and kept aside, never overwritten.
    const damaged = '{"format": "karvelin-roster", "version": 1, "entries": [';
    await page.evaluate((text) => new Promise((resolve, reject) => {
      const request = indexedDB.open('karvelin', 1);
      request.onsuccess = () => {
        const transaction = request.result.transaction('files', 'readwrite');
        transaction.objectStore('files').put(text, 'roster');
        transaction.oncomplete = () => { request.result.close(); resolve(); };
        transaction.onerror = () => reject(transaction.error);
      };
    }), damaged);
    boxesSeen.delete(page); // a reloaded page counts its boxes from 1 again
    await page.reload();
    const box = await nextBox(page);
    assert.equal(box.kind, 'critical');
    const aside = box.text.match(/“(roster\.unreadable-[^”]+)”/)?.[1];
    assert.ok(aside, box.text);
    assert.equal(await page.$eval('#roster-table', (t) => t.querySelectorAll('tbody tr').length), 0);
    const kept = await page.evaluate((key) => new Promise((resolve) => {
      const request = indexedDB.open('karvelin', 1);
      request.onsuccess = () => {
        const read = request.result.transaction('files').objectStore('files').get(key);
        read.onsuccess = () => { request.result.close(); resolve(read.result); };
      };
    }), aside);
    assert.equal(kept, damaged);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('puts a recipe into the calculator, opens share links from karvelin-cli and refuses a damaged one', async () => {
    const { page, context, problems } = await openPage();
    await context.overridePermissions(server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const panelsNow = () => page.evaluate(() => ['main', 'sub1', 'sub2'].map((id) => {
      const panel = document.querySelector(`#panel-${id}`);
      const names = panel.querySelector('.names');
      return {
        name: names.selectedIndex >= 0 ? names.value : '',
        stats: [...panel.querySelectorAll('.stats input')].map((i) => Number(i.value)),
        low: panel.querySelector('.below80 input').checked,
      };
    }));
    const gridNow = () => page.$$eval('#medicine-grid tbody input', (inputs) => inputs.map((i) => Number(i.value)));
    const asPanels = (setup) => ['main', 'sub1', 'sub2'].map((role) => (setup[role]
      ? { name: setup[role].name, stats: setup[role].stats, low: setup[role].low }
      : { name: '', stats: [0, 0, 0, 0], low: false }));

    // 放进计算器: the panels and the grid hold the recipe, and the classic buttons give its egg.
    await importRoster(page);
    await solve(page, { target: '', goal: '1' });
    await page.click('#recipe-result tbody tr:nth-child(2)');
    await page.click('#button-recipe-apply');
    await page.click('#button-recipe-share');
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(link, new RegExp(`^${server.url}/#r=[A-Za-z0-9_-]+$`));
    const recipe = cli('share', 'decode', link);
    assert.deepEqual(await panelsNow(), asPanels(recipe));
    assert.deepEqual(await gridNow(), recipe.plan);
    await page.click('#button-egg');
    const chosen = await page.$$eval('#recipe-result tbody tr:nth-child(2) td', (tds) => tds.map((td) => td.textContent));
    assert.equal((await stats(page, 'egg')).map((v, s) => `${'体攻防敏'[s]}${v}`).join(' '), chosen[6]);

    // A link karvelin-cli made opens the same setup; a damaged one is refused whole.
    const code = cli('share', 'encode', '--main', '岚背蜥:13,17,6,13:低', '--sub1', '赤螯蟹:30,10,15,21',
      '--plan', '0,0,7,0,0,0,0,0,0,0,0,0,0,0,12,0,0,0,0,0').code;
    const shared = cli('share', 'decode', code);
    for (const [name, hash, box] of [
      ['the code karvelin-cli made', `#r=${code}`, null],
      ['a character changed', `#r=${code.slice(0, 8)}${code[8] === 'A' ? 'B' : 'A'}${code.slice(9)}`, true],
      ['a foreign text', '#r=hello', true],
    ]) {
      const opened = await openPage(hash);
      if (box) {
        const refusal = cli('share', 'decode', hash.slice(3));
        assert.ok(refusal.error, name);
        assert.deepEqual(await nextBox(opened.page), { kind: 'critical', text: refusal.error }, name);
        assert.deepEqual(await opened.page.evaluate(() => document.querySelector('#panel-main .names').selectedIndex), -1, name);
      } else {
        const now = await opened.page.evaluate(() => ['main', 'sub1', 'sub2'].map((id) => document.querySelector(`#panel-${id} .names`).value));
        assert.deepEqual(now, asPanels(shared).map((p) => p.name), name);
        assert.deepEqual(await stats(opened.page, 'main'), shared.main.stats, name);
        assert.equal(await opened.page.$eval('#panel-main .below80 input', (box) => box.checked), true, name);
        assert.deepEqual(await opened.page.$$eval('#medicine-grid tbody input', (inputs) => inputs.map((i) => Number(i.value))), shared.plan, name);
      }
      assert.deepEqual(opened.problems, [], name);
      await opened.context.close();
    }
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
    measured.push(['time to interactive offline (reload)', Date.now() - started]);
    const series = await page.$$eval('#panel-main .series option', (options) => options.map((o) => o.value));
    assert.deepEqual(series, cli('series').series);
    await pick(page, 'main', series[0], '岚背蜥');
    await pick(page, 'sub1', series[1], '赤螯蟹');
    await page.click('#button-query');
    assert.equal(await picked(page, 'fused'), cli('--data', demoData, '--seed', '3000000000', 'fuse', '岚背蜥', '赤螯蟹').name);
    await page.setOfflineMode(false);
    await context.close();
  });

  for (const [name, viewport] of [['desktop', { width: 1280, height: 800 }], ['phone', { width: 360, height: 740 }]]) {
    test(`fits a ${name} screen (${viewport.width}×${viewport.height}) without sideways scrolling`, async () => {
      const { page, context } = await openPage('?seed=7', viewport);
      const series = cli('series').series;
      await pick(page, 'main', series[0], '岚背蜥');
      await pick(page, 'sub1', series[1], '赤螯蟹');
      await page.click('#button-query');
      await page.waitForFunction(() => [...document.querySelectorAll('.picture')].every((p) => p.hidden || p.complete));
      mkdirSync(shots, { recursive: true });
      const name = `calculator-${viewport.width}x${viewport.height}`;
      // As the player sees the page right after 查询融合, then all of it with an answer in
      // every tool (the plan only comes close), a name typed that could mean several pets
      // and a capped grid.
      await page.screenshot({ path: path.join(shots, `${name}.png`) });
      await page.click('#button-odds');
      await page.click('#button-find-sub');
      await page.select('#plan-goal', 'reach');
      await typeInto(page, '#plan-targets label:nth-child(2) input', '60');
      await page.click('#button-plan');
      await page.type('#panel-sub2 .typed-name', 'hu\n');
      await typeInto(page, gridCell(1, 4), '45');
      // Every rule beside a number open: the egg's shares and the hatching in words.
      await page.click('#button-egg');
      await page.click('#button-hatch');
      await page.$$eval('details.explained', (all) => all.forEach((d) => { d.open = true; }));
      // 我的宠物 with a dozen pets (one the data file lacks) and the stock open; 最强配方
      // solved for the most 攻 of one target, its front charted.
      await (await page.$('#roster-import')).uploadFile(path.join(here, 'roster-dozen.csv'));
      await page.waitForFunction(() => document.querySelector('#roster-status').textContent.startsWith('已导入'));
      await page.$eval('#roster-stock-box', (d) => { d.open = true; });
      await page.select('#recipe-target', '岳渊龙');
      await page.select('#recipe-goal', '1');
      await page.click('#button-recipe');
      await page.waitForSelector('#recipe-result .front-chart');
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= viewport.width, `the page is ${width}px wide`);
      await page.screenshot({ path: path.join(shots, `${name}-full.png`), fullPage: true });
      for (const section of ['roster', 'recipe'])
        await (await page.$(`#tool-${section}`)).screenshot({ path: path.join(shots, `${section}-${viewport.width}x${viewport.height}.png`) });
      await context.close();
    });
  }
});
