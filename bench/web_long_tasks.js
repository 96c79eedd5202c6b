'use strict';

// How long the page's main thread is kept busy at a time, in headless chromium: the longest
// main-thread task and the number of tasks over 50 ms (the browser's "long tasks") while
//   open:      a made-up list of 24,000 entries is opened;
//   build:     its table is built;
//   row:       the name kept at one shared address is changed (up to the new table);
//   too long:  a 50 MB list of more entries than any table holds is opened (and, where the
//              page does not refuse it on opening, built), up to the refusal shown;
//   100 MB:    a 100 MB file of 24,000 entries among comment lines is opened;
//   bad lines: a list of 24,000 lines out of range is built (up to its bad lines shown), then
//              all of them are shown, then built again with the lines left out;
// the median of RUNS runs of each.
//
//   node bench/web_long_tasks.js [RUNS]   (scripts/build and scripts/build-web first; default 5)

const fs = require('node:fs');
const path = require('node:path');
const {spawnSync} = require('node:child_process');

const h = require('../web/tests/harness.js');

const runs = Number(process.argv[2] || 5);
const makeList = path.join(h.root, 'build', 'bench', 'ept_make_list');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// Records every long task of the page from its start.
function watchLongTasks() {
  window.eptLongTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.eptLongTasks.push(entry.duration);
  }).observe({type: 'longtask', buffered: true});
}

// Until the main thread has been idle for `quiet` ms (a frame every 16 ms on time).
function settle(page, quiet = 400) {
  return page.evaluate((q) => new Promise((resolve) => {
    let last = performance.now();
    let idleSince = last;
    const tick = () => {
      const now = performance.now();
      if (now - last > 40) idleSince = now;
      last = now;
      if (now - idleSince >= q) resolve();
      else setTimeout(tick, 16);
    };
    setTimeout(tick, 16);
  }), quiet);
}

async function takeLongTasks(page) {
  return page.evaluate(() => window.eptLongTasks.splice(0));
}

async function uploadList(driver, file) {
  const input = await driver.page.$('#list-file');
  await input.uploadFile(file);
}

// Waits for the list to be in the pane (or refused) and the page to go quiet.
async function opened(driver, before) {
  await driver.page.waitForFunction((b) => Number(document.body.dataset.loads || 0) > b.loads ||
      Number(document.body.dataset.refusals || 0) > b.refusals, {timeout: 300000}, before);
  await settle(driver.page);
}

async function counts(driver) {
  return {loads: await driver.counter('loads'), refusals: await driver.counter('refusals')};
}

function makeFiles(work) {
  const list = path.join(work, 'made-up-24000.a');
  const listBytes = spawnSync(makeList, ['24000', '12'], {maxBuffer: 64 << 20}).stdout;
  fs.writeFileSync(list, listBytes);

  // 50 MB of entry lines: about 2 million, far more than a table holds.
  const tooLong = path.join(work, 'too-long.a');
  const line = (i) => `=N${i.toString(36).toUpperCase().padStart(6, '0')} EQU #${
    (i & 0xfffff).toString(16).toUpperCase().padStart(5, '0')}\n`;
  const chunks = [];
  let size = 0;
  for (let i = 0; size < 50e6; ++i) {
    const text = line(i);
    chunks.push(text);
    size += text.length;
  }
  fs.writeFileSync(tooLong, chunks.join(''));

  // 100 MB: 24,000 other entries, each after a run of comment lines.
  const big = path.join(work, 'big.a');
  const comment = '* ' + 'x'.repeat(1021) + '\n';
  const entries = spawnSync(makeList, ['24000', '12', '7'], {maxBuffer: 64 << 20}).stdout
      .toString('latin1').split('\n').filter((l) => l.startsWith('='));
  const perEntry = Math.ceil(100e6 / comment.length / entries.length);
  const fd = fs.openSync(big, 'w');
  for (const entry of entries) {
    fs.writeSync(fd, comment.repeat(perEntry));
    fs.writeSync(fd, entry + '\n');
  }
  fs.closeSync(fd);

  const wide = path.join(work, 'wide-24000.a');
  fs.writeFileSync(wide, Array.from({length: 24000}, (_, i) =>
    `=N${i} EQU #${(0x100000 + i * 37).toString(16).toUpperCase()}\n`).join(''));
  return {list, tooLong, big, wide};
}

async function main() {
  for (const file of [h.eptable, makeList, path.join(h.pageDir, 'index.html')]) {
    if (!fs.existsSync(file)) throw new Error(`${file} is missing: run scripts/build and scripts/build-web`);
  }
  if (!h.findChromium()) throw new Error('no chromium on PATH (scripts/setup installs it)');
  const work = h.tempDir('ept-web-long-');
  const files = makeFiles(work);
  const figures = {open: [], build: [], row: [], tooLong: [], big: [], bad: [], showAll: [],
    leftOut: []};
  const refusalTimes = [];

  const browser = await h.launchBrowser();
  try {
    for (let run = 0; run < runs; ++run) {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(watchLongTasks);
      // Each run starts with an empty pane, not the one the last run left to restore.
      await page.evaluateOnNewDocument(() => indexedDB.deleteDatabase('eptable'));
      await page.goto(h.pageUrl);
      await page.waitForFunction(() => document.body.dataset.ready === '1');
      const driver = new h.PageDriver(page);
      await settle(page);
      await takeLongTasks(page);

      await uploadList(driver, files.list);
      await opened(driver, {loads: 0, refusals: 0});
      figures.open.push(await takeLongTasks(page));

      await driver.after('builds', () => page.click('#build'));
      await settle(page);
      figures.build.push(await takeLongTasks(page));
      if (!(await driver.visible('#table-download'))) throw new Error('no table was built');

      const builds = await driver.counter('builds');
      await page.select('#shared tbody tr:nth-child(1) select', '1');
      await page.waitForFunction((b) => Number(document.body.dataset.builds) > b &&
          !document.getElementById('table-download').hidden, {timeout: 60000}, builds);
      await settle(page);
      figures.row.push(await takeLongTasks(page));

      const beforeTooLong = await counts(driver);
      const start = Date.now();
      await uploadList(driver, files.tooLong);
      await opened(driver, beforeTooLong);
      const refused = (await driver.counter('refusals')) > beforeTooLong.refusals;
      if (!refused) {
        // A page that takes the list in: its build refuses it.
        await driver.after('builds', () => page.click('#build'));
      }
      const message = await driver.text(refused ? '#list-notice' : '#build-error');
      if (!/1048576/.test(message)) throw new Error(`no refusal: ${message}`);
      refusalTimes.push(Date.now() - start);
      await settle(page);
      figures.tooLong.push(await takeLongTasks(page));

      const beforeBig = await counts(driver);
      await uploadList(driver, files.big);
      await opened(driver, beforeBig);
      figures.big.push(await takeLongTasks(page));
      const lines = (await driver.paneText()).replace(/\n$/, '').split('\n').length;
      if (lines !== 24000) throw new Error(`the 100 MB file gave ${lines} lines`);

      const beforeWide = await counts(driver);
      await uploadList(driver, files.wide);
      await opened(driver, beforeWide);
      await takeLongTasks(page);
      await driver.after('builds', () => page.click('#build'));
      await settle(page);
      figures.bad.push(await takeLongTasks(page));
      await driver.after('showAll', () => page.click('#bad-lines-box .more button'));
      await settle(page);
      figures.showAll.push(await takeLongTasks(page));
      await page.click('#skip-range');
      await driver.after('builds', () => page.click('#build'));
      await settle(page);
      figures.leftOut.push(await takeLongTasks(page));
      if (!/all 24000 lines were left out/.test(await driver.text('#build-error'))) {
        throw new Error('the lines were not all left out');
      }
      await page.click('#skip-range');
      await page.close();
    }
  } finally {
    await h.closeBrowser(browser);
    fs.rmSync(work, {recursive: true, force: true});
  }

  const show = (label, tasks) => {
    const longest = tasks.map((t) => (t.length ? Math.max(...t) : 0));
    const counts = tasks.map((t) => t.length);
    // The browser reports only the tasks over 50 ms: a run without one took less at a time.
    const ms = (value) => (value ? `${value.toFixed(0)} ms` : 'under 50 ms');
    console.log(`  ${label.padEnd(44)} longest task: median ${ms(median(longest))} ` +
        `(max ${ms(Math.max(...longest))}); tasks over 50 ms: median ${median(counts)}`);
  };
  console.log(`Main-thread long tasks of the page, ${runs} runs (target: none over 50 ms):`);
  show('open a list of 24,000 entries', figures.open);
  show('build its table', figures.build);
  show('change a shared address\'s name', figures.row);
  show('open a 50 MB list too long for a table', figures.tooLong);
  show('open a 100 MB file of 24,000 entries', figures.big);
  show('build a list of 24,000 lines out of range', figures.bad);
  show('show all of its bad lines', figures.showAll);
  show('build it leaving them all out', figures.leftOut);
  console.log(`  the too-long list refused after: median ${median(refusalTimes).toFixed(0)} ms ` +
      `(max ${Math.max(...refusalTimes)}) (target 1000 ms)`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
