// 我的宠物, 最强配方 and share links in the browser, held to karvelin-cli's roster and recipes.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { boxesSeen, cli, demoData, here, nextBox, openPage, percent, pick, serverUrl, shots, stats, time, typeInto, useBrowser } from './support.js';

useBrowser();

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
        // A row that only swaps 客体1 and 客体2 of an earlier one says so over its 客体2.
        assert.deepEqual(await page.$$eval('#recipe-result table.recipes tbody td.sub2', (cells) => cells.map((td) => td.title)),
          ranked.map((r) => r.swap), c.name);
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
    // So is a name of no pet typed into a name cell, in the words karvelin-cli uses.
    const scratch = mkdtempSync(path.join(tmpdir(), 'karvelin-web-roster-'));
    const asCli = (...args) => cli('--data', demoData, '--roster', path.join(scratch, 'roster.json'), 'roster', ...args);
    const unknown = asCli('add', 'qqq', '--stats', '1,1,1,1');
    const several = asCli('add', 'lwh', '--stats', '1,1,1,1');
    rmSync(scratch, { recursive: true, force: true });
    await typeInto(page, '#roster-table tbody tr:first-child input.name', 'qqq');
    await page.keyboard.press('Tab');
    assert.deepEqual(await nextBox(page), { kind: 'critical', text: unknown.error });
    assert.deepEqual((await rosterRows(page)).slice(0, before.length), before);
    // A name of several pets changes nothing and offers them, as karvelin-cli lists them.
    await typeInto(page, '#roster-table tbody tr:first-child input.name', 'lwh');
    await page.keyboard.press('Tab');
    const offered = () => page.$$eval('#roster-resolution .choices button', (buttons) => buttons.map((b) => b.textContent));
    assert.deepEqual(await offered(), several.choices);
    assert.deepEqual((await rosterRows(page)).slice(0, before.length), before);
    await page.click('#roster-resolution .choices button');
    assert.deepEqual(await offered(), []);
    assert.deepEqual((await rosterRows(page)).slice(0, before.length), before);
    const broken = path.join(mkdtempSync(path.join(tmpdir(), 'karvelin-web-import-')), 'broken.csv');
    writeFileSync(broken, '名,体,攻,防,敏,80级以下,备注\r\n岚尾狐,1,2,3,4,否,\r\n岚鬃狼,1,999,3,4,否,\r\n');
    await (await page.$('#roster-import')).uploadFile(broken);
    const refused = cli('--roster', path.join(path.dirname(broken), 'roster.json'), 'roster', 'import', broken);
    assert.deepEqual(await nextBox(page), { kind: 'critical', text: refused.error });
    assert.equal((await rosterRows(page)).length, before.length + 1);
    rmSync(path.dirname(broken), { recursive: true, force: true });
    // A fused pet may be owned: it can be 客体2.
    await page.$eval('#roster-name', (input) => { input.value = '岳鸣凤'; });
    await page.click('#roster-add');
    assert.equal((await rosterRows(page)).at(-1)[1], '岳鸣凤');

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

  test('two tabs change the roster at the same time and both keep every change', async () => {
    const { page, context, problems } = await openPage();
    // A second tab of the same browser profile: the same IndexedDB, the page opened anew.
    const other = await context.newPage();
    other.on('pageerror', (error) => problems.push(error.message));
    await other.goto(`${serverUrl()}/`);
    await other.waitForSelector('body[data-ready]');
    const added = [['岚尾狐', '岚鬃狼', '岚背蜥'], ['赤甲龟', '赤螯蟹', '赤臂猿']];
    const addAll = (tab, names) => tab.evaluate((list) => {
      for (const name of list) {
        document.querySelector('#roster-name').value = name;
        document.querySelector('#roster-add').click();
      }
    }, names);
    const namesShown = (tab) => tab.$$eval('#roster-table tbody tr', (rows) => rows.map((r) => r.querySelector('input.name').value).sort());
    const idsShown = (tab) => tab.$$eval('#roster-table tbody tr', (rows) => rows.map((r) => r.dataset.id).sort());
    const all = added.flat().sort();
    // A tab in the background draws no frames: its waits poll on a timer instead.
    const seesAll = (tab) => tab.waitForFunction((n) => document.querySelectorAll('#roster-table tbody tr').length === n,
      { timeout: 10000, polling: 100 }, all.length);

    await Promise.all([addAll(page, added[0]), addAll(other, added[1])]);
    for (const tab of [page, other]) {
      await seesAll(tab);
      assert.deepEqual(await namesShown(tab), all);
      assert.deepEqual(await idsShown(tab), ['1', '2', '3', '4', '5', '6']);
    }
    // Stored as shown: a reload finds all six.
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    assert.deepEqual(await namesShown(page), all);

    // An edit in one tab reaches the other; one the newer roster cannot take (the pet was
    // deleted meanwhile) is refused with the core's words, and both tabs agree after.
    await other.bringToFront();
    await typeInto(other, '#roster-table tbody tr:first-child input.note-text', '两边都看得到');
    await other.keyboard.press('Tab');
    await page.waitForFunction(() => document.querySelector('#roster-table tbody tr:first-child input.note-text').value === '两边都看得到',
      { timeout: 10000, polling: 100 });
    const firstId = await page.$eval('#roster-table tbody tr:first-child', (row) => row.dataset.id);
    await Promise.all([
      page.evaluate(() => document.querySelector('#roster-table tbody tr:first-child .remove').click()),
      other.evaluate(() => {
        const stat = document.querySelector('#roster-table tbody tr:first-child input.stat');
        stat.value = '99';
        stat.dispatchEvent(new Event('change', { bubbles: true }));
      }),
    ]);
    const rows = (tab) => tab.$$eval('#roster-table tbody tr', (trs) => trs.map((r) => [r.dataset.id, r.querySelector('input.stat').value]));
    for (const tab of [page, other])
      await tab.waitForFunction((id) => ![...document.querySelectorAll('#roster-table tbody tr')].some((r) => r.dataset.id === id), { timeout: 10000, polling: 100 }, firstId);
    // Whichever change was stored first, the removal holds in both tabs.
    assert.deepEqual(await rows(page), await rows(other));
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('puts a recipe into the calculator, opens share links from karvelin-cli and refuses a damaged one', async () => {
    const { page, context, problems } = await openPage();
    await context.overridePermissions(serverUrl(), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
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
    assert.match(link, new RegExp(`^${serverUrl()}/#r=[A-Za-z0-9_-]+$`));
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

  // 我的宠物's stock is the one the plan uses: a count typed on either grid is the other's,
  // "其余为0" says "only these", "全部不限" takes it back, and a medicine is named as plans name it.
  test('one stock: the plan\'s stock is 我的宠物\'s, only these in one click, each medicine named one way', async () => {
    const { page, context, problems } = await openPage();
    await page.$$eval('#tool-plan details, #roster-stock-box', (all) => all.forEach((d) => { d.open = true; }));
    const counts = (grid) => page.$$eval(`${grid} tbody input`, (inputs) => inputs.map((i) => i.value));
    await typeInto(page, '#plan-inventory tbody tr:nth-child(2) td:nth-child(6) input', '2');
    await page.click('#tool-plan .rest-zero');
    const only = Array.from({ length: 20 }, (_, i) => (i === 9 ? '2' : '0'));
    assert.deepEqual(await counts('#roster-stock'), only);
    assert.deepEqual(await counts('#plan-inventory'), only);
    const labels = await page.$$eval('#roster-stock tbody input', (inputs) => inputs.map((i) => i.getAttribute('aria-label')));
    assert.deepEqual(labels, [...'体攻防敏'].flatMap((stat) => [1, 2, 3, 4, 5].map((grade) => `库存${stat}${grade}级`)));

    await page.select('#plan-goal', '1');
    await page.click('#button-plan');
    const best = cli('plan', '--egg', '20,10,10,10', '--goal', '攻', '--have', only.join(','));
    const planRows = await page.$$eval('#plan-result table:first-of-type tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
    assert.deepEqual(planRows.map((row) => row[0]), ['体', '攻', '防', '敏']);
    assert.deepEqual(planRows.flatMap((row) => row.slice(1).map(Number)), best.plan);

    // Kept as 我的宠物's through a reload; 全部不限 there frees the plan's too.
    await page.reload();
    await page.waitForFunction(() => document.querySelector('#roster-stock tbody input')?.value === '0');
    assert.deepEqual(await counts('#plan-inventory'), only);
    await page.$eval('#roster-stock-box', (d) => { d.open = true; });
    await page.click('#roster-stock-box .all-unlimited');
    assert.deepEqual(await counts('#plan-inventory'), Array(20).fill(''));
    assert.deepEqual(await counts('#roster-stock'), Array(20).fill(''));
    assert.deepEqual(problems, []);
    await context.close();
  });

  // A dozen pets from the keyboard: the name box suggests by pinyin, Enter in any box adds,
  // the form is then ready for the next pet, and a refusal shows beside the box.
  for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 740 }]) {
    test(`Enter adding from a stat box, suggestions while typing, a refusal beside the box (${viewport.width}px)`, async () => {
      const { page, context, problems } = await openPage('', viewport);
      const suggested = () => page.$$eval('#roster-suggestions button', (buttons) => buttons.map((b) => b.textContent));
      const rows = () => page.$$eval('#roster-table tbody tr', (all) => all.map((r) => [...r.querySelectorAll('input')].map((i) => (i.type === 'checkbox' ? i.checked : i.value))));
      const formIsReady = async () => {
        assert.equal(await page.$eval('#roster-name', (i) => i.value), '');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'roster-name');
        assert.deepEqual(await page.$$eval('.roster-add .roster-stats input', (all) => all.map((i) => i.value)), ['0', '0', '0', '0']);
        assert.equal(await page.$eval('#roster-low', (i) => i.checked), false);
        assert.equal(await page.$eval('#roster-note', (i) => i.value), '');
      };

      await page.click('#roster-name');
      await page.keyboard.type('lwh');
      const found = cli('--data', demoData, 'search', 'lwh').pets.map((p) => p.name);
      assert.deepEqual(await suggested(), found);
      if (viewport.width === 1280) {
        mkdirSync(shots, { recursive: true });
        await (await page.$('#tool-roster')).screenshot({ path: path.join(shots, 'roster-suggestions-1280x800.png') });
      }
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Tab'); // to the second suggestion
      await page.keyboard.press('Enter');
      assert.equal(await page.$eval('#roster-name', (i) => i.value), found[1]);
      assert.ok(await page.evaluate(() => document.activeElement === document.querySelector('.roster-add .roster-stats input')));
      await page.keyboard.type('33');
      await page.keyboard.press('Tab');
      await page.keyboard.type('44');
      await page.keyboard.press('Enter'); // from 攻
      assert.deepEqual(await rows(), [[found[1], '33', '44', '0', '0', false, '']]);
      await formIsReady();

      // Enter from every other box of the form, each time one pet more, as typed.
      const boxes = ['#roster-name', '.roster-add .roster-stats label:nth-child(4) input', '#roster-low', '#roster-note'];
      for (const [i, box] of boxes.entries()) {
        await page.keyboard.type('cjg');
        await page.$eval('.roster-add .roster-stats label:nth-child(3) input', (input, value) => { input.value = value; }, String(10 + i));
        await page.$eval('#roster-note', (input, value) => { input.value = value; }, `第${i}只`);
        await page.focus(box);
        await page.keyboard.press('Enter');
        assert.deepEqual((await rows()).at(-1), ['赤甲龟', '0', '0', String(10 + i), '0', false, `第${i}只`], box);
        await formIsReady();
      }
      assert.equal((await rows()).length, 1 + boxes.length);

      // A name of no pet: refused in the core's words beside the box, not in a box; the
      // text stays selected to be typed again.
      await page.keyboard.type('qqqq');
      assert.deepEqual(await suggested(), []);
      await page.keyboard.press('Enter');
      const scratch = mkdtempSync(path.join(tmpdir(), 'karvelin-web-roster-'));
      const unknown = cli('--data', demoData, '--roster', path.join(scratch, 'roster.json'), 'roster', 'add', 'qqqq', '--stats', '0,0,0,0');
      rmSync(scratch, { recursive: true, force: true });
      assert.equal(await page.$eval('#roster-resolution .refusal', (n) => n.textContent), unknown.error);
      assert.equal(await page.$eval('#message', (d) => d.open), false);
      assert.equal(await page.evaluate(() => window.getSelection().toString() || document.activeElement.value.slice(document.activeElement.selectionStart, document.activeElement.selectionEnd)), 'qqqq');
      assert.equal((await rows()).length, 1 + boxes.length);
      mkdirSync(shots, { recursive: true });
      await page.$eval('#roster-stock-box', (d) => { d.open = true; });
      await (await page.$('#tool-roster')).screenshot({ path: path.join(shots, `roster-refused-${viewport.width}x${viewport.height}.png`) });
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  // An answer is of the request and the roster that made it; nothing found says why, in
  // the core's words (karvelin-cli's "reason"); the sections shot as a player sees them.
  for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 740 }]) {
    test(`a stale answer acts on nothing, nothing found says why, the closest recipe shows its shortfall (${viewport.width}px)`, async () => {
      const { page, context, problems } = await openPage('', viewport);
      const scratch = mkdtempSync(path.join(tmpdir(), 'karvelin-web-why-'));
      const file = path.join(scratch, 'roster.json');
      const said = () => page.$$eval('#recipe-result p.note', (notes) => notes.map((p) => p.textContent));
      const shot = async (name) => {
        mkdirSync(shots, { recursive: true });
        for (const section of ['roster', 'recipe'])
          await (await page.$(`#tool-${section}`)).screenshot({ path: path.join(shots, `${section}-${name}-${viewport.width}.png`) });
      };
      const actsOnNothing = async () => {
        assert.equal(await page.$$eval('#recipe-result button:not([disabled])', (all) => all.length), 0);
        assert.equal(await page.$$eval('#recipe-result .front-chart', (all) => all.length), 0);
      };
      try {
        // An empty roster: the reason, the columns kept, no chart.
        let expected = cli('--roster', file, 'recipe', '', '--goal', '总');
        await solve(page, { target: '', goal: 'total' });
        assert.deepEqual(await said(), [expected.reason]);
        assert.deepEqual(await recipeHeadings(page), expected.columns);
        assert.equal(await page.$$eval('#recipe-result .front-chart', (all) => all.length), 0);
        await shot('empty');

        // One pet.
        await typeInto(page, '#roster-name', '岚尾狐');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.querySelectorAll('#roster-table tbody tr').length === 1);
        await solve(page, { target: '', goal: 'total' });
        assert.deepEqual(await said(), ['我的宠物里只有 1 只宠物：融合要主体和客体1两只，再添加一只才有配方']);
        await shot('one-pet');
        await page.click('#roster-table tbody tr .remove');
        await page.waitForFunction(() => document.querySelectorAll('#roster-table tbody tr').length === 0);

        // A dozen pets; then another goal leaves the answer in view, out of date.
        await importRoster(page);
        // The same roster for karvelin-cli, numbered as the page's after the pet come and gone.
        cli('--roster', file, 'roster', 'add', '岚尾狐', '--stats', '0,0,0,0');
        cli('--roster', file, 'roster', 'remove', '1');
        cli('--roster', file, 'roster', 'import', rosterCsv);
        const target = cli('--roster', file, 'reachable').fused[0].name;
        assert.ok((await solve(page, { target, goal: 'total' })).length > 0);
        await shot('dozen');
        await page.select('#recipe-goal', '1');
        assert.equal(await page.$eval('#recipe-result .stale-note', (p) => p.textContent),
          '条件有了改动，下面的配方不是这些条件的答案：请重新开始');
        await actsOnNothing();
        await shot('stale');

        // Targets out of reach: the closest recipe, as karvelin-cli gives it, with its shortfall.
        expected = cli('--roster', file, 'recipe', target, '--reach', '60,60,60,60');
        const shown = await solve(page, { target, goal: 'reach', targets: ['60', '60', '60', '60'] });
        assert.deepEqual(shown, expected.recipes.slice(0, shown.length).map((r) => r.cells));
        assert.ok(shown.length > 0 && shown[0].at(-1).includes(' 差 '), shown[0].at(-1));
        assert.ok((await said()).includes(expected.reason));
        await shot('closest');
        // A target over the cap says so.
        await solve(page, { target, goal: 'reach', targets: ['99', '60', '60', '60'] });
        assert.ok((await said()).includes('达不到目标 体99 攻60 防60 敏60（体超过了孵化的上限 60）：下面是最接近的配方'));

        // Deleting a pet a shown recipe uses: nothing acts on the recipes any more.
        await solve(page, { target, goal: 'total' });
        const used = cli('--roster', file, 'recipe', target, '--goal', '总').recipes[0].main;
        await page.click(`#roster-table tr[data-id="${used}"] .remove`);
        await page.waitForSelector('#recipe-result .stale-note');
        assert.equal(await page.$eval('#recipe-result .stale-note', (p) => p.textContent),
          '我的宠物有了变动，下面的配方已过时：请重新开始');
        await actsOnNothing();
        assert.deepEqual(problems, []);
      } finally {
        rmSync(scratch, { recursive: true, force: true });
        await context.close();
      }
    });
  }
});
