// What the page's tests share: the built site on a local server, Debian's chromium
// (headless) through puppeteer-core, karvelin-cli to hold each answer to, and the moves a
// player makes.
import { after, before } from 'node:test';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serveFolder } from './server.js';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const source = path.resolve(here, '..', '..');
export const site = process.env.KARVELIN_SITE_DIR ?? path.join(source, 'build-web', 'site');
export const cliPath = process.env.KARVELIN_CLI ?? path.join(source, 'build', 'bin', 'karvelin-cli');
export const shots = process.env.KARVELIN_SCREENSHOT_DIR ?? path.join(source, 'build-web', 'screenshots');
export const demoData = path.join(source, 'data', 'karvelin.dat');
export const gb18030Data = path.join(source, 'tests', 'data', 'demo-gb18030.dat');
export const brokenData = path.join(source, 'tests', 'data', 'check-broken.dat');
export const petsData = path.join(source, 'tests', 'data', 'pets.dat');

// Exit status 1 and 2 still print the JSON document the page is compared with.
export function cli(...args) {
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
export function percent(probability) {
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

// The server's address, once the tests of a file have started.
export const serverUrl = () => server.url;

// A file's tests share one browser and one server; each test opens its own context.
export function useBrowser() {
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
}

export function measure(what, ms) {
  measured.push([what, ms]);
}

// A fresh browser profile each time: nothing kept from another test.
export async function openPage(query = '', viewport = { width: 1280, height: 800 }) {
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

export async function pick(page, panel, series, name) {
  await page.select(`#panel-${panel} .series`, series);
  if (name !== undefined)
    await page.select(`#panel-${panel} .names`, name);
}

export const picked = (page, panel) => page.$eval(`#panel-${panel} .names`, (s) => (s.selectedIndex >= 0 ? s.value : ''));
export const stats = (page, panel) => page.$$eval(`#panel-${panel} .stats input`, (inputs) => inputs.map((i) => Number(i.value)));

// The next box the page shows, closed with OK as a player would: {kind, text}.
export const boxesSeen = new WeakMap();
export async function nextBox(page) {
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
export async function pickSeriesAt(page, panel, index) {
  await page.$eval(`#panel-${panel} .series`, (select, i) => {
    select.selectedIndex = i;
    select.dispatchEvent(new Event('change'));
  }, index);
}

export async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type(selector, text);
}

export const gridCell = (stat, grade) => `#medicine-grid tbody tr:nth-child(${stat + 1}) td:nth-child(${grade + 2}) input`;

export async function time(page, what, work) {
  await work();
  const ms = await page.evaluate((name) => window.karvelinTimings.actions[name], what);
  if (ms !== undefined)
    measure(what, ms);
}
