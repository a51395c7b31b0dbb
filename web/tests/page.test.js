// The calculator page in a real browser (Debian's chromium, headless), each answer held to
// what karvelin-cli says for the same data file and generator state.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import {
  cli, demoData, gridCell, measure, nextBox, openPage, percent, petsData, pick, picked, serverUrl, stats, time, typeInto,
  useBrowser,
} from './support.js';

useBrowser();

describe('the calculator', () => {
  test('predicts, makes the egg and hatches it as karvelin-cli does', async () => {
    // Two four-element pets: the generator state decides between two fused pets.
    const seed = '1000000007';
    const { page, context, problems, interactive } = await openPage(`?seed=${seed}`);
    measure('time to interactive (navigation to ready)', interactive);
    measure('time to interactive (page clock)', await page.evaluate(() => window.karvelinTimings.interactive));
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
    // data: a file the player opens first; a pair that can only fail says why; a pair sure
    // of its pet gets no note, as on the desktop.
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
      const sure = odds.outcomes.length === 1 && !drawn.error;
      const expected = sure ? [''] : [`${main[1]} × ${sub[1]} → ${chanceOf(odds.outcomes.find((o) => o.name === (drawn.name ?? null)))}`];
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
      assert.equal(await page.$eval('#panel-fused .outcome-note', (p) => p.hidden), sure, name);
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
    await context.overridePermissions(serverUrl(), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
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
