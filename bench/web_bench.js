'use strict';

// Times the page in headless chromium on the made-up list of 24,000 entries:
//   build: from pressing "Build table" to the table's download being ready;
//   open:  from choosing the table file to its check, summary and first look-up shown;
// the median of RUNS runs of each, beside the native `eptable build` of the same list.
//
//   node bench/web_bench.js [RUNS]      (scripts/build and scripts/build-web first; default 9)

const fs = require('node:fs');
const path = require('node:path');
const {spawnSync} = require('node:child_process');

const h = require('../web/tests/harness.js');

const runs = Number(process.argv[2] || 9);
const makeList = path.join(h.root, 'build', 'bench', 'ept_make_list');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function format(values) {
  return `median ${median(values).toFixed(1)} ms (min ${Math.min(...values).toFixed(1)}, ` +
      `max ${Math.max(...values).toFixed(1)}, ${values.length} runs)`;
}

async function main() {
  for (const file of [h.eptable, makeList, path.join(h.pageDir, 'index.html')]) {
    if (!fs.existsSync(file)) throw new Error(`${file} is missing: run scripts/build and scripts/build-web`);
  }
  if (!h.findChromium()) throw new Error('no chromium on PATH (scripts/setup installs it)');
  const work = h.tempDir('ept-web-bench-');
  const list = path.join(work, 'made-up-24000.a');
  const table = path.join(work, 'made-up-24000.hp');
  fs.writeFileSync(list, spawnSync(makeList, ['24000', '12'], {maxBuffer: 64 << 20}).stdout);

  const native = [];
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    const result = spawnSync(h.eptable, ['build', list, '-o', table, '-q']);
    native.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (result.status !== 0) throw new Error(String(result.stderr));
  }

  const browser = await h.launchBrowser();
  try {
    const page = await h.PageDriver.open(browser);
    await page.openList(list);
    const builds = [];
    for (let i = 0; i < runs; ++i) {
      builds.push(await page.page.evaluate(() => new Promise((resolve) => {
        const start = performance.now();
        document.addEventListener('ept:built', () => {
          const link = document.getElementById('table-download');
          resolve(link.hidden || !link.href ? NaN : performance.now() - start);
        }, {once: true});
        document.getElementById('build').click();
      })));
    }
    if (builds.some(Number.isNaN)) throw new Error('a build offered no download');
    const built = await page.downloadTable();
    if (!built.bytes.equals(fs.readFileSync(table))) throw new Error('the tables differ');

    const opens = [];
    const input = await page.page.$('#table-file');
    for (let i = 0; i < runs; ++i) {
      await page.page.evaluate(() => {
        window.eptBench = new Promise((resolve) => {
          let start = 0;
          document.getElementById('table-file').addEventListener('change', () => {
            start = performance.now();
          }, {once: true, capture: true});
          document.addEventListener('ept:opened', () => resolve(performance.now() - start),
              {once: true});
        });
      });
      await input.uploadFile(table);
      opens.push(await page.page.evaluate(() => window.eptBench));
    }
    const check = await page.text('#check');
    if (!check.includes('sound')) throw new Error(check);
    await page.close();

    console.log('The made-up list of 24,000 entries (ept_make_list 24000 12):');
    console.log(`  page build, button to download ready:  ${format(builds)}  (target 300 ms)`);
    console.log(`  page open of its table (${fs.statSync(table).size} bytes): ${format(opens)}` +
        '  (target 200 ms)');
    console.log(`  native eptable build, whole process:  ${format(native)}`);
  } finally {
    await h.closeBrowser(browser);
    fs.rmSync(work, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
