'use strict';

// Times the page in headless chromium on the made-up list of 24,000 entries:
//   build: from pressing "Build table" to the table's download being ready, for the list built
//          before, for the list just opened again, and after one letter of its middle line
//          was typed over (once the core's numbers of the edited pane are in the gutter);
//   open:  from choosing the table file to its check, summary and first look-up shown;
// and the WebAssembly module alone (its build of the loaded list, in node), beside two native
// builds of the same list made in the same run: the whole `eptable build` process and the build
// in process (ept_bench's BM_SessionBuild/24000, which builds this very list). The module's
// build is timed as the page asks for it, of the list the core holds, and of an edited pane's
// bytes (one letter of the middle line changed), which it reads anew; its table of the edited
// pane is checked against eptable's. The charts, which the page asks for after, are left out.
// Each pair is run in alternating blocks: a native block runs while the browser is idle (its
// last build and what that build sends for afterwards are done, and the page has settled), so
// that the native runs do not share the machine with the browser's work. It prints the
// medians, the page's build over the whole process and the module over the build in process;
// the targets are 2 for both.
//
//   node bench/web_bench.js [RUNS]      (scripts/build and scripts/build-web first; default 15)

const fs = require('node:fs');
const path = require('node:path');
const {spawnSync} = require('node:child_process');

const h = require('../web/tests/harness.js');

const runs = Number(process.argv[2] || 15);
// Runs per block of the alternation.
const kBlock = 3;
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

  // Timed by a shell around the one process, as bench/compare.sh times it: node's own start of
  // a process takes some milliseconds more.
  const nativeBuild = () => {
    const result = spawnSync('bash', ['-c',
      's=$EPOCHREALTIME; "$@" > /dev/null || exit; e=$EPOCHREALTIME; echo $(( ${e/./} - ${s/./} ))',
      'time', h.eptable, 'build', list, '-o', table, '-q']);
    if (result.status !== 0) throw new Error(String(result.stderr));
    return Number(String(result.stdout).trim()) / 1e3;
  };
  nativeBuild();

  // The build in process, `count` repetitions of one ept_bench run.
  const inProcessBuilds = (count) => {
    const bm = spawnSync(bench, ['--benchmark_filter=^BM_SessionBuild/24000$',
      `--benchmark_repetitions=${count}`, '--benchmark_format=json'], {maxBuffer: 64 << 20});
    if (bm.status !== 0) throw new Error(String(bm.stderr));
    return JSON.parse(String(bm.stdout)).benchmarks
        .filter((b) => b.run_type === 'iteration')
        .map((b) => b.real_time / (b.time_unit === 'us' ? 1e3 : b.time_unit === 'ns' ? 1e6 : 1));
  };

  // The module alone, with no progress: its build of the list loaded as the page loads it.
  // The page's worker gives a build no pane that the core holds already (the list as loaded,
  // or the pane of the build before), and the core builds its own lines; a pane edited since
  // goes in as its bytes, which the core reads again. Both are timed. The table stays in the
  // module, which the page's download is made from once the build has answered.
  const createEptModule = require(moduleFile);
  const module = await createEptModule();
  const ept = new module.Eptable();
  const listBytes = new Uint8Array(fs.readFileSync(list));
  const loaded = ept.loadList(listBytes);
  const options = {pickLast: false, prefer: null, preferName: '', skipOutOfRange: false,
    header: 48, choices: []};
  // The edited pane: the pane as loaded with one name in its middle line changed, as the
  // worker gives it after the user typed one letter there.
  const edited = loaded.pane.slice();
  const middle = edited.indexOf(10, edited.length >> 1) + 2;  // after the line's '='
  edited[middle] = edited[middle] === 0x51 ? 0x52 : 0x51;
  const moduleBuild = (pane) => {
    const start = process.hrtime.bigint();
    const built = ept.build(pane, options, undefined);
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (!built.table) throw new Error('the module built no table');
    return ms;
  };
  // The first runs compile the code they take; the edited pane's table is eptable's.
  const editedList = path.join(work, 'edited-24000.a');
  fs.writeFileSync(editedList, edited);
  const editedTable = spawnSync(h.eptable, ['build', editedList, '-o', '-', '-q'],
      {maxBuffer: 64 << 20});
  if (editedTable.status !== 0) throw new Error(String(editedTable.stderr));
  moduleBuild(edited);
  if (!editedTable.stdout.equals(Buffer.from(ept.table()))) {
    throw new Error('the module\'s table of the edited pane is not eptable\'s');
  }
  moduleBuild(null);

  const wasm = [];
  const wasmBytes = [];
  const inProcess = [];
  for (let done = 0; done < runs; done += kBlock) {
    const count = Math.min(kBlock, runs - done);
    inProcess.push(...inProcessBuilds(count));
    // Each series comes after one build that is not timed, so that neither is timed cold
    // after the native block. Every build of the edited pane reads it anew against the list.
    moduleBuild(edited);
    for (let i = 0; i < count; ++i) wasmBytes.push(moduleBuild(edited));
    // The list as loaded, which the core holds again once it has read it as a pane.
    moduleBuild(loaded.pane);
    for (let i = 0; i < count; ++i) wasm.push(moduleBuild(null));
  }

  const browser = await h.launchBrowser();
  try {
    const page = await h.PageDriver.open(browser);
    await page.openList(list);
    // One build from the click to the download link. It resolves once the build is over and
    // the page is idle again: the symbol file it asks the worker for afterwards is made, and two
    // frames have passed.
    const pageBuild = () => page.page.evaluate(() => new Promise((resolve) => {
      const link = document.getElementById('table-download');
      const start = performance.now();
      let ms = NaN;
      const shown = new MutationObserver(() => {
        if (!link.hidden && link.href && Number.isNaN(ms)) ms = performance.now() - start;
      });
      shown.observe(link, {attributes: true});
      document.addEventListener('ept:built', () => {
        shown.disconnect();
        if (link.hidden || !link.href) ms = NaN;
        const whole = performance.now() - start;
        const settled = () => requestAnimationFrame(() => requestAnimationFrame(() =>
          setTimeout(() => resolve([ms, whole]), 50)));
        const symbols = document.getElementById('symbols-download');
        if (symbols && symbols.hidden) {
          new MutationObserver((_, observer) => {
            observer.disconnect();
            settled();
          }).observe(symbols, {attributes: true});
          setTimeout(settled, 500);
        } else {
          settled();
        }
      }, {once: true});
      document.getElementById('build').click();
    }));
    await pageBuild();  // the worker's first build compiles the code it takes

    // The page's builds of the list built before, and beside them its first build of the list
    // just opened again: a list opened anew has its shared addresses' rows made too.
    // One letter of the pane's middle line typed over, and the core's numbers of the pane's
    // lines back in the gutter, as a user sees them before pressing "Build table" again.
    const editMiddleLine = () => page.after('numbers', () => page.page.$eval('#pane .CodeMirror',
        (e) => {
          const editor = e.CodeMirror;
          const line = editor.lineCount() >> 1;
          const letter = editor.getLine(line)[1] === 'Q' ? 'R' : 'Q';
          editor.replaceRange(letter, {line, ch: 1}, {line, ch: 2}, '+input');
        }));
    const builds = [];
    const finished = [];
    const firstBuilds = [];
    const editedBuilds = [];
    const native = [];
    for (let done = 0; done < runs; done += kBlock) {
      const count = Math.min(kBlock, runs - done);
      for (let i = 0; i < count; ++i) native.push(nativeBuild());
      for (let i = 0; i < count; ++i) {
        const [ms, whole] = await pageBuild();
        builds.push(ms);
        finished.push(whole);
      }
      for (let i = 0; i < count; ++i) {
        await page.openList(list);
        firstBuilds.push((await pageBuild())[0]);
      }
      for (let i = 0; i < count; ++i) {
        await editMiddleLine();
        editedBuilds.push((await pageBuild())[0]);
      }
    }
    if ([...builds, ...firstBuilds, ...editedBuilds].some(Number.isNaN)) {
      throw new Error('a build offered no download');
    }
    await page.openList(list);
    await pageBuild();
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
    // The other work on the machine slows the native process most (its threads wait for cores):
    // the fastest runs of each say what the two take when neither waits.
    const minRatio = (x, y) => (Math.min(...x) / Math.min(...y)).toFixed(2);
    console.log('The made-up list of 24,000 entries (ept_make_list 24000 12):');
    console.log(`  page build, button to download ready:  ${format(builds)}`);
    console.log(`  page build, button to build finished:  ${format(finished)}`);
    console.log(`  page build of the list just opened:    ${format(firstBuilds)}`);
    console.log(`  page build after one line was edited:  ${format(editedBuilds)}`);
    console.log(`  native eptable build, whole process:   ${format(native)}`);
    console.log(`    page over native process: ${ratio(builds, native)}  (target 2; fastest over ` +
        `fastest ${minRatio(builds, native)})`);
    console.log(`    page's first build over native process: ${ratio(firstBuilds, native)}  ` +
        `(fastest over fastest ${minRatio(firstBuilds, native)})`);
    console.log(`    page's build after an edit over native process: ` +
        `${ratio(editedBuilds, native)}  (fastest over fastest ${minRatio(editedBuilds, native)})`);
    console.log(`  WebAssembly module's build alone:      ${format(wasm)}`);
    console.log(`  native build in process:               ${format(inProcess)}`);
    console.log(`    module over native in process: ${ratio(wasm, inProcess)}  (target 2; fastest ` +
        `over fastest ${minRatio(wasm, inProcess)})`);
    console.log(`  the module's build of an edited pane:  ${format(wasmBytes)}`);
    console.log(`    over native in process: ${ratio(wasmBytes, inProcess)}  (fastest over ` +
        `fastest ${minRatio(wasmBytes, inProcess)})`);
    console.log(`  page open of its table (${fs.statSync(table).size} bytes): ${format(opens)}`);
    console.log(`  load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  } finally {
    await h.closeBrowser(browser);
    fs.rmSync(work, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
