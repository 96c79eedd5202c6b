'use strict';

// Times the page in headless chromium on the made-up list of 24,000 entries:
//   build: from pressing "Build table" to the table's download being ready;
//   open:  from choosing the table file to its check, summary and first look-up shown;
// and the WebAssembly module alone (its build of the loaded list, in node), the median of RUNS
// runs of each, beside two native builds of the same list made in the same run: the whole
// `eptable build` process, run in turn with the page's builds, and the build in process
// (ept_bench's BM_SessionBuild/24000, which builds this very list). It prints the page's build
// over the whole process and the module over the build in process; the targets are 2 for both.
//
//   node bench/web_bench.js [RUNS]      (scripts/build and scripts/build-web first; default 9)

const fs = require('node:fs');
const path = require('node:path');
const {spawnSync} = require('node:child_process');

const h = require('../web/tests/harness.js');

const runs = Number(process.argv[2] || 9);
const makeList = path.join(h.root, 'build', 'bench', 'ept_make_list');
const bench = path.join(h.root, 'build', 'bench', 'ept_bench');
const moduleFile = path.join(h.pageDir, 'eptable.js');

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
  for (const file of [h.eptable, makeList, bench, moduleFile, path.join(h.pageDir, 'index.html')]) {
    if (!fs.existsSync(file)) throw new Error(`${file} is missing: run scripts/build and scripts/build-web`);
  }
  if (!h.findChromium()) throw new Error('no chromium on PATH (scripts/setup installs it)');
  const work = h.tempDir('ept-web-bench-');
  const list = path.join(work, 'made-up-24000.a');
  const table = path.join(work, 'made-up-24000.hp');
  fs.writeFileSync(list, spawnSync(makeList, ['24000', '12'], {maxBuffer: 64 << 20}).stdout);

  const native = [];
  // Timed by a shell around the one process, as bench/compare.sh times it: node's own start of
  // a process takes some milliseconds more.
  const nativeBuild = () => {
    const result = spawnSync('bash', ['-c',
      's=$EPOCHREALTIME; "$@" > /dev/null || exit; e=$EPOCHREALTIME; echo $(( ${e/./} - ${s/./} ))',
      'time', h.eptable, 'build', list, '-o', table, '-q']);
    if (result.status !== 0) throw new Error(String(result.stderr));
    native.push(Number(String(result.stdout).trim()) / 1e3);
  };
  nativeBuild();
  native.length = 0;

  // The build in process, RUNS times.
  const bm = spawnSync(bench, ['--benchmark_filter=^BM_SessionBuild/24000$',
    `--benchmark_repetitions=${runs}`, '--benchmark_format=json'], {maxBuffer: 64 << 20});
  if (bm.status !== 0) throw new Error(String(bm.stderr));
  const inProcess = JSON.parse(String(bm.stdout)).benchmarks
      .filter((b) => b.run_type === 'iteration')
      .map((b) => b.real_time / (b.time_unit === 'us' ? 1e3 : b.time_unit === 'ns' ? 1e6 : 1));

  // The module alone: its build of the list loaded as the page loads it, with no progress.
  const createEptModule = require(moduleFile);
  const module = await createEptModule();
  const ept = new module.Eptable();
  const listBytes = new Uint8Array(fs.readFileSync(list));
  const loaded = ept.loadList(listBytes);
  const options = {pickLast: false, prefer: null, preferName: '', skipOutOfRange: false,
    header: 48, choices: []};
  const wasm = [];
  for (let i = 0; i <= runs; ++i) {
    const start = process.hrtime.bigint();
    const built = ept.build(loaded.pane, options, undefined);
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (built.table === null) throw new Error('the module built no table');
    if (i > 0) wasm.push(ms);  // the first run compiles the code it takes
  }

  const browser = await h.launchBrowser();
  try {
    const page = await h.PageDriver.open(browser);
    await page.openList(list);
    const builds = [];
    for (let i = 0; i < runs; ++i) {
      nativeBuild();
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

    const ratio = (x, y) => (median(x) / median(y)).toFixed(2);
    console.log('The made-up list of 24,000 entries (ept_make_list 24000 12):');
    console.log(`  page build, button to download ready:  ${format(builds)}`);
    console.log(`  native eptable build, whole process:   ${format(native)}`);
    console.log(`    page over native process: ${ratio(builds, native)}  (target 2)`);
    console.log(`  WebAssembly module's build alone:      ${format(wasm)}`);
    console.log(`  native build in process:               ${format(inProcess)}`);
    console.log(`    module over native in process: ${ratio(wasm, inProcess)}  (target 2)`);
    console.log(`  page open of its table (${fs.statSync(table).size} bytes): ${format(opens)}` +
        '  (target 200 ms)');
  } finally {
    await h.closeBrowser(browser);
    fs.rmSync(work, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
