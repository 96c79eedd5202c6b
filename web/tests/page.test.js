'use strict';

// The page in a real browser against the native eptable: the same tables byte for byte, the
// same messages, the same look-ups, the core's pixels on the canvases, and no request beyond
// the page's own files.

const {describe, test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const h = require('./harness.js');
const lists = require('./lists.js');
const {readConformanceCases} = require('./conformance.js');

const chromium = h.findChromium();
const sharedData = process.env.EPT_SHARED_DATA_DIR || path.join(h.root, '..', 'shared', 'data');

if (!chromium) {
  test('the page in a browser', {skip: 'no chromium on PATH (scripts/setup installs it)'},
      () => {});
  return;
}

const work = h.tempDir('ept-web-test-');
const ownFiles = h.pageUrl.slice(0, h.pageUrl.lastIndexOf('/') + 1);
let browser;

function write(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// eptable's message for a failure, as the page shows it: without "eptable: " and the newline.
function cliMessage(bytes) {
  return h.latin(bytes).replace(/^eptable: /, '').replace(/\n$/, '');
}

// Leaves a picture of the page (or of the element `selector`) in build/screenshots/NAME.png.
async function screenshot(page, name, selector) {
  const shots = path.join(h.root, 'build', 'screenshots');
  fs.mkdirSync(shots, {recursive: true});
  const file = path.join(shots, `${name}.png`);
  if (selector) await (await page.page.$(selector)).screenshot({path: file});
  else await h.wholePageScreenshot(page.page, file);
}

async function withPage(body, url) {
  const driver = await h.PageDriver.open(browser, url);
  try {
    await body(driver);
    assert.deepEqual(driver.errors, [], 'the page reported errors');
  } finally {
    const prefix = url ? url.slice(0, url.lastIndexOf('/') + 1) : ownFiles;
    const foreign = h.foreignRequests(driver.requests, prefix);
    await driver.close();
    assert.deepEqual(foreign, [], 'requests beyond the page\'s own files');
  }
}

before(async () => {
  for (const file of [path.join(h.pageDir, 'index.html'), h.eptable, h.chartReference]) {
    assert.ok(fs.existsSync(file), `${file} is missing: build it first (scripts/test does)`);
  }
  browser = await h.launchBrowser();
});

after(async () => {
  if (browser) await h.closeBrowser(browser);
  fs.rmSync(work, {recursive: true, force: true});
});

// A --prefer file for a list: some of its lines as they stand (a name at its address) and
// some bare names (a name wherever it stands).
function preferFileOf(listBytes) {
  const lines = h.latin(listBytes).split(/\r?\n/).filter((l) => l.startsWith('='));
  const chosen = lines.filter((_, i) => i % 4 === 1);
  const bare = lines.filter((_, i) => i % 9 === 2).map((l) => l.slice(1).split(/[\s]/)[0]);
  return Buffer.from(windows1252Bytes([...chosen, ...bare].join('\r\n') + '\r\n'));
}

const windows1252Bytes = h.windows1252Bytes;

const shapes = [
  ['shared.a', lists.sharedAddresses],
  ['repeated.a', lists.repeatedNames],
  ['caret.a', lists.caretNames],
  ['high.a', lists.highBytes],
  ['cap.a', lists.atSizeCap],
];

const optionSets = [
  {label: 'first', page: {pick: 'first'}, cli: ['--pick', 'first']},
  {label: 'last', page: {pick: 'last'}, cli: ['--pick', 'last']},
  {label: 'prefer', page: {prefer: true}, cli: ['--prefer', 'PREFER']},
  {label: 'header 49', page: {header: 49}, cli: ['--header', '49']},
];

describe('building', () => {
  test('the downloaded table is the one eptable build writes', async () => {
    await withPage(async (page) => {
      for (const [name, make] of shapes) {
        const listBytes = make();
        write(name, listBytes);
        const preferName = name.replace('.a', '.prefer');
        write(preferName, preferFileOf(listBytes));
        await page.openList(path.join(work, name));
        for (const set of optionSets) {
          const what = `${name} with ${set.label}`;
          await page.setOptions({...set.page,
            prefer: set.page.prefer ? path.join(work, preferName) : null});
          await page.build();
          const download = await page.downloadTable();
          const table = name.replace('.a', '.hp');
          const args = set.cli.map((a) => (a === 'PREFER' ? preferName : a));
          const cli = h.eptableCommand(['build', name, '-o', 'cli.hp', ...args], work);
          assert.equal(cli.status, 0, `${what}: ${cli.stderr}`);
          assert.equal(download.name, table, what);
          assert.ok(download.bytes.equals(fs.readFileSync(path.join(work, 'cli.hp'))),
              `${what}: the tables differ`);
          const reports = `${await page.text('#information')}\n${await page.text('#summary')}\n`;
          assert.equal(reports, h.latin(cli.stdout), `${what}: the reports differ`);
        }
      }
    });
  });

  test('a table over the size cap is refused with the message of eptable', async () => {
    await withPage(async (page) => {
      write('over.a', lists.overSizeCap());
      await page.openList(path.join(work, 'over.a'));
      await page.build();
      const cli = h.eptableCommand(['build', 'over.a', '-o', 'over.hp'], work);
      assert.equal(cli.status, 1);
      assert.match(cliMessage(cli.stderr), /1048576 nibbles/);
      assert.equal(await page.text('#build-error'), cliMessage(cli.stderr));
      assert.equal(await page.visible('#table-download'), false);
    });
  });

  test('a bad preference file is refused with the message of eptable', async () => {
    await withPage(async (page) => {
      write('short.a', Buffer.from('=DUP EQU #03188\n=SWAP EQU #03188\n'));
      write('bad.prefer', Buffer.from('DUP\n=SWAP EQU #XYZ\n'));
      await page.openList(path.join(work, 'short.a'));
      await page.setOptions({prefer: path.join(work, 'bad.prefer')});
      await page.build();
      const cli = h.eptableCommand(['build', 'short.a', '-o', 'short.hp', '--prefer', 'bad.prefer'],
          work);
      assert.equal(cli.status, 1);
      assert.equal(cliMessage(cli.stderr), 'bad.prefer:2: XYZ is Not an hex value');
      assert.equal(await page.text('#build-error'), cliMessage(cli.stderr));
      await page.setOptions({});
    });
  });

  test('a long build shows its steps in order and leaves the page responsive', async () => {
    write('long.a', lists.atSizeCap());
    await withPage(async (page) => {
      await page.openList(path.join(work, 'long.a'));
      const seen = await page.page.evaluate(() => new Promise((resolve) => {
        const steps = [];
        let ticks = 0;
        const step = document.getElementById('build-step');
        const observer = new MutationObserver(() => steps.push(step.textContent));
        observer.observe(step, {childList: true, characterData: true, subtree: true});
        const timer = setInterval(() => ++ticks, 5);
        document.addEventListener('ept:built', () => {
          clearInterval(timer);
          observer.disconnect();
          steps.push(step.textContent);  // the observer reports the last change too late
          resolve({steps, ticks});
        }, {once: true});
        document.getElementById('build').click();
      }));
      const names = [...new Set(seen.steps.map((s) => s.replace(/ \d+%$/, '')))];
      assert.deepEqual(names, ['load list', 'sort lists', 'write header', 'write dummy pointers',
        'write database', 'write adr index', 'write crc index', 'built']);
      assert.ok(seen.steps.some((s) => /^write adr index \d+%$/.test(s)), 'no share of a step');
      assert.ok(seen.ticks >= 2, `the page's timers ran ${seen.ticks} times during the build`);
    });
  });

  test('shared addresses: the rows, a changed choice, and the choices file', async () => {
    await withPage(async (page) => {
      const listBytes = lists.sharedAddresses(7);
      write('choose.a', listBytes);
      await page.openList(path.join(work, 'choose.a'));
      await page.setOptions({pick: 'first'});
      await page.build();
      const reference = JSON.parse(
          h.runEptable([h.chartReference, path.join(work, 'choose.a')], work).stdout);

      // One row per shared address, in address order, its names in the dialog's order.
      const rows = await page.page.$$eval('#shared tbody tr', (trs) => trs.map((tr) => ({
        adr: tr.cells[0].textContent,
        names: Array.from(tr.querySelectorAll('option'), (o) => o.textContent),
        value: tr.querySelector('select').value,
      })));
      assert.equal(rows.length, reference.dialogs.length);
      const addressesOf = new Map();
      for (const line of h.latin(listBytes).split('\n').filter((l) => l.startsWith('='))) {
        const [first, , third] = line.split(/\s+/);
        const key = first.slice(1);
        if (!addressesOf.has(key)) addressesOf.set(key, new Set());
        addressesOf.get(key).add(third.slice(1).toUpperCase());
      }
      let previous = '';
      rows.forEach((row, k) => {
        const expected = reference.dialogs[k].map((n) => h.latin(Buffer.from(n, 'hex')));
        assert.deepEqual(row.names.map((n) => n.replace(/ {2}\(by rule\)$/, '')), expected);
        assert.equal(row.value, '0');
        assert.ok(row.adr > previous, 'rows in address order');
        previous = row.adr;
        for (const name of expected) assert.ok(addressesOf.get(name).has(row.adr), name);
      });

      // Changing rows builds again; the choices file gives eptable the same table.
      const firstTable = (await page.downloadTable()).bytes;
      for (const k of [0, 3, rows.length - 1]) {
        const choice = String(rows[k].names.length - 1);
        await page.after('builds', () =>
          page.page.select(`#shared tbody tr:nth-child(${k + 1}) select`, choice));
      }
      const changed = (await page.downloadTable()).bytes;
      assert.ok(!changed.equals(firstTable), 'a changed choice changes the table');
      const choices = await page.download(() => page.page.click('#choices-download'));
      assert.equal(choices.name, 'choose.choices.txt');
      write('choices.txt', choices.bytes);
      const cli = h.eptableCommand(
          ['build', 'choose.a', '-o', 'chosen.hp', '--prefer', 'choices.txt', '-q'], work);
      assert.equal(cli.status, 0, h.latin(cli.stderr));
      assert.ok(changed.equals(fs.readFileSync(path.join(work, 'chosen.hp'))));
    });
  });
});

describe('the pane crosses to the worker once', () => {
  // The worker builds the list it holds where the page names it (the list as opened, the pane
  // built before) and the bytes of an edited pane where the page sends its text: each build's
  // table is eptable's of the pane as it stands.
  test('a build sends the pane only when it is edited, and every table is eptable\'s',
      async () => {
        const list = lists.sharedAddresses(17);
        write('once.a', list);
        const added = Buffer.from('=ADDED EQU #12345\r\n');
        write('once-added.a', Buffer.concat([list, added]));
        const tables = {};
        for (const name of ['once.a', 'once-added.a']) {
          const cli = h.eptableCommand(['build', name, '-o', 'once.hp', '-q'], work);
          assert.equal(cli.status, 0, h.latin(cli.stderr));
          tables[name] = fs.readFileSync(path.join(work, 'once.hp'));
        }
        await withPage(async (page) => {
          // What the page's builds send the worker, recorded from the page's start.
          await page.page.evaluateOnNewDocument(() => {
            window.eptSent = [];
            const post = Worker.prototype.postMessage;
            Worker.prototype.postMessage = function(message, transfer) {
              if (message && message.op === 'build') window.eptSent.push(message.args.pane === null);
              return post.call(this, message, transfer);
            };
          });
          await page.page.reload();
          await page.page.waitForFunction(() => document.body.dataset.ready === '1');
          await page.openList(path.join(work, 'once.a'));
          const steps = [
            ['opened', null, 'once.a', true],
            ['built again', null, 'once.a', true],
            ['edited', async () => {
              await page.focusPane();
              await page.chord('Control', 'End');
              await page.page.keyboard.type('=ADDED EQU #12345');
            }, 'once-added.a', false],
            ['edited, built again', null, 'once-added.a', true],
            ['the edit undone', async () => {
              await page.focusPane();
              for (let k = 0; k < 17; ++k) await page.chord('Control', 'z');
              assert.equal(await page.paneText(), h.latin(list).replace(/\r\n/g, '\n')
                  .split('\n').filter((l) => l.startsWith('=')).join('\n') + '\n');
            }, 'once.a', true],
          ];
          for (const [what, change, expected, named] of steps) {
            if (change) await change();
            await page.build();
            const sent = await page.page.evaluate(() => window.eptSent.at(-1));
            assert.equal(sent, named, `${what}: the pane ${named ? 'named' : 'sent'}`);
            assert.ok((await page.downloadTable()).bytes.equals(tables[expected]), what);
          }
        });
      });

  // The table is offered before the rows of a list opened anew are made; a change and its undoing
  // meanwhile leave the table of the pane offered once the rows are made.
  test('a change undone while the rows are made leaves the table offered', async () => {
    write('undone.a', lists.sharedAddresses(23));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'undone.a'));
      await page.after('builds', () => page.page.evaluate(() => {
        const link = document.getElementById('table-download');
        const observer = new MutationObserver(() => {
          if (link.hidden || !link.href) return;
          observer.disconnect();
          const skip = document.getElementById('skip-range');
          skip.click();
          skip.click();
        });
        observer.observe(link, {attributes: true});
        document.getElementById('build').click();
      }));
      assert.equal(await page.text('#build-step'), 'built');
      assert.equal(await page.visible('#table-download'), true);
      assert.equal(await page.visible('#summary-box'), true);
      await page.page.waitForFunction(() => !document.getElementById('symbols-download').hidden);
      const cli = h.eptableCommand(['build', 'undone.a', '-o', 'undone.hp', '-q'], work);
      assert.equal(cli.status, 0, h.latin(cli.stderr));
      assert.ok((await page.downloadTable()).bytes.equals(
          fs.readFileSync(path.join(work, 'undone.hp'))));
    });
  });
});

describe('choices after an edit', () => {
  test('a chosen name stays with its address when the edited list is built again',
      async () => {
        await withPage(async (page) => {
          const line = (name, adr) => `=${name} EQU #${adr}\r\n`;
          const list = line('X', '00100') + line('Y', '00100') + line('P', '00200') +
              line('Q', '00200') + line('R', '00300') + line('S', '00300');
          write('edit.a', Buffer.from(list));
          await page.openList(path.join(work, 'edit.a'));
          await page.setOptions({pick: 'first'});
          await page.build();
          const row = (k) => `#shared tbody tr:nth-child(${k}) select`;
          const shownRows = () => page.page.$$eval('#shared tbody tr', (trs) => trs.map((tr) =>
            `${tr.cells[0].textContent} ${tr.querySelector('select').selectedOptions[0].textContent}`));
          // The first name offered is kept by the rule; the other one is chosen.
          await page.after('builds', () => page.page.select(row(3), '1'));
          assert.deepEqual(await shownRows(), ['00100 Y  (by rule)', '00200 Q  (by rule)',
            '00300 R']);

          // The shared address #00100 goes: the rows are those of another list until it is
          // built again, and go out of sight.
          await page.setPaneText((await page.paneText()).split('\n')
              .filter((l) => !l.includes('#00100')).join('\n'));
          assert.equal(await page.visible('#shared-box'), false);
          await page.build();
          assert.deepEqual(await shownRows(), ['00200 Q  (by rule)', '00300 R']);
          await page.after('builds', () => page.page.select(row(1), '1'));  // #00200 keeps P

          assert.deepEqual(await shownRows(), ['00200 P', '00300 R']);
          write('edited.a', Buffer.from(line('P', '00200') + line('Q', '00200') +
              line('R', '00300') + line('S', '00300')));
          write('edited.prefer', Buffer.from(line('P', '00200') + line('R', '00300')));
          const cli = h.eptableCommand(
              ['build', 'edited.a', '-o', 'edited.hp', '--prefer', 'edited.prefer', '-q'], work);
          assert.equal(cli.status, 0, h.latin(cli.stderr));
          assert.ok((await page.downloadTable()).bytes.equals(
              fs.readFileSync(path.join(work, 'edited.hp'))), 'the tables differ');
        });
      });
});

describe('the rule in the rows', () => {
  // Another rule over the same shared addresses keeps the rows, and marks its own names.
  test('a row marks the name of the rule in force, and keeps a name chosen', async () => {
    await withPage(async (page) => {
      const line = (name, adr) => `=${name} EQU #${adr}\r\n`;
      write('rule.a', Buffer.from(line('X', '00100') + line('Y', '00100') + line('P', '00200') +
          line('Q', '00200') + line('R', '00300')));
      await page.openList(path.join(work, 'rule.a'));
      const options = () => page.page.$$eval('#shared tbody tr', (trs) => trs.map((tr) =>
        Array.from(tr.querySelectorAll('option'), (o) => (o.selected ? '*' : '') + o.textContent)
            .join(', ') + (tr.classList.contains('changed') ? ' (changed)' : '')));
      await page.setOptions({pick: 'first'});
      await page.build();
      assert.deepEqual(await options(), ['*Y  (by rule), X', '*Q  (by rule), P']);
      await page.after('builds', () =>
        page.page.select('#shared tbody tr:nth-child(2) select', '1'));
      assert.deepEqual(await options(), ['*Y  (by rule), X', 'Q  (by rule), *P (changed)']);
      await page.setOptions({pick: 'last'});
      await page.build();
      assert.deepEqual(await options(), ['Y, *X  (by rule)', 'Q, *P  (by rule)']);
      // The name chosen was the rule's: the rule decides again.
      await page.setOptions({pick: 'first'});
      await page.build();
      assert.deepEqual(await options(), ['*Y  (by rule), X', '*Q  (by rule), P']);
    });
  });
});

describe('bad lines', () => {
  const badList = Buffer.concat([
    Buffer.from('* a comment, then entries\n'),
    lists.entryLine(Buffer.from('GOOD'), '#12345'),
    lists.entryLine(Buffer.from('NOTHEX'), '#12G45'),
    Buffer.from('not an entry\r\n'),
    lists.entryLine(Buffer.from('WIDE'), '#1000000'),
    lists.entryLine(Buffer.from('CARETWIDE'), '#FFFFFFFFF'),
    lists.entryLine(Buffer.from([0x4e, 0xe9, 0x81]), '#Z12'),
    lists.entryLine(Buffer.from('FINE'), '#FFFFF'),
    lists.entryLine(Buffer.from('^CARET'), '#1234567'),
    lists.entryLine(Buffer.from('ALSOWIDE'), '$123456'),
  ]);

  // The lines eptable build names as it refuses the list.
  function cliBadLines(name, extra) {
    const cli = h.eptableCommand(['build', name, '-o', 'round.hp', '-q', ...extra], work);
    assert.equal(cli.status, 1, h.latin(cli.stderr));
    // One message a bad line, "eptable: LIST:N: reason", then perhaps a hint.
    return h.latin(cli.stderr).split('\n').filter((l) => l.startsWith(`eptable: ${name}:`))
        .map((l) => l.slice('eptable: '.length));
  }

  test('every line the build cannot read, named as eptable names it', async () => {
    write('bad.a', badList);
    await withPage(async (page) => {
      await page.openList(path.join(work, 'bad.a'));
      await page.build();
      const shown = await page.page.$$eval('#bad-lines button', (bs) =>
        bs.map((b) => ({text: b.textContent, line: Number(b.dataset.line)})));
      assert.deepEqual(shown.map((b) => b.text), cliBadLines('bad.a', []));
      assert.equal(await page.visible('#table-download'), false);

      // Choosing one puts the cursor on its line of the pane.
      for (const [k, item] of shown.entries()) {
        await page.page.click(`#bad-lines li:nth-child(${k + 1}) button`);
        const at = await page.page.$eval('#pane .CodeMirror', (e) => ({
          line: e.CodeMirror.getCursor('from').line + 1,
          text: e.CodeMirror.getSelection(),
          focused: e.contains(document.activeElement),
        }));
        assert.equal(at.line, item.line);
        assert.ok(at.focused);
        const fileLine = Number(/^bad\.a:(\d+): /.exec(item.text)[1]);
        assert.equal(at.text, h.latin(badList).split(/\r?\n/)[fileLine - 1]);
      }
    });
  });

  test('leaving out the lines out of range: the warnings and the rest as eptable', async () => {
    write('bad.a', badList);
    await withPage(async (page) => {
      await page.openList(path.join(work, 'bad.a'));
      await page.setOptions({skip: true});
      await page.build();
      const warnings = await page.page.$$eval('#skipped li', (ls) => ls.map((l) => l.textContent));
      const cli = h.eptableCommand(['build', 'bad.a', '-o', 'x.hp', '--skip-out-of-range'], work);
      const cliWarnings = h.latin(cli.stderr).split('\n')
          .filter((l) => l.startsWith('eptable: warning: ')).map((l) => l.slice(9));
      assert.ok(cliWarnings.length >= 3);
      assert.deepEqual(warnings, cliWarnings);
      const bad = await page.page.$$eval('#bad-lines button', (bs) => bs.map((b) => b.textContent));
      assert.deepEqual(bad, cliBadLines('bad.a', ['--skip-out-of-range']));

      // The same pane built again without the option: every line left out is back.
      await page.setOptions({skip: false});
      await page.build();
      assert.deepEqual(await page.page.$$eval('#skipped li', (ls) => ls.length), 0);
      assert.deepEqual(
          await page.page.$$eval('#bad-lines button', (bs) => bs.map((b) => b.textContent)),
          cliBadLines('bad.a', []));
    });
  });

  // A line keeps its file number until it is edited; a line typed in goes by its pane line.
  test('an edited pane names its new lines by the pane', async () => {
    write('good.a', lists.caretNames(11));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'good.a'));
      await page.focusPane();
      await page.chord('Control', 'End');
      await page.page.keyboard.type('=TYPED EQU #XYZ');
      const lines = (await page.paneText()).split('\n').length;
      await page.build();
      assert.deepEqual(
          await page.page.$$eval('#bad-lines button', (bs) => bs.map((b) => b.textContent)),
          [`good.a: pane line ${lines}: XYZ is Not an hex value`]);
    });
  });
});

describe('the pane\'s line numbers', () => {
  // The core's numbers: a line keeps its line of the file until it is edited, as the window
  // names it; an edited or added line goes by its place in the pane.
  test('number the lines as the messages do, and Ctrl+G goes by them', async () => {
    // Lines 1, 3 and 5 of the file are entries; the others are notes the pane leaves out.
    write('numbered.a', Buffer.from('=ONE EQU #00001\n* note\n=TWO EQU #0000X\n\n' +
        '=THREE EQU #00003\n'));
    await withPage(async (page) => {
      // The gutter's numbers, the empty line after the last line break's with them.
      const gutter = () => page.page.$$eval('#pane .CodeMirror-code .CodeMirror-linenumber',
          (ns) => ns.map((n) => n.textContent.trim()));
      const badLine = async () => {
        await page.build();
        return page.page.$$eval('#bad-lines button', (bs) => bs.map((b) => b.textContent));
      };
      // The gutter once the core's numbers of the pane's new text have come, if they do.
      const gutterBecomes = async (expected) => {
        await page.page.waitForFunction((e) => Array.from(
            document.querySelectorAll('#pane .CodeMirror-code .CodeMirror-linenumber'),
            (n) => n.textContent.trim()).join('|') === e, {timeout: 10000}, expected.join('|'))
            .catch(() => {});
        return gutter();
      };
      // Ctrl+G with a number typed: the question, the pane line it leads to, the status line.
      const goTo = async (typed) => {
        await page.focusPane();
        await page.chord('Control', 'g');
        await page.page.waitForFunction(() => /\(1 to \d+\):$/.test(
            document.querySelector('#pane .CodeMirror-dialog label')?.textContent.trim() ?? ''));
        const asked = await page.page.$eval('#pane .CodeMirror-dialog label',
            (l) => l.textContent.trim());
        await page.page.keyboard.type(typed);
        await page.after('jumps', () => page.page.keyboard.press('Enter'));
        const line = await page.page.$eval('#pane .CodeMirror',
            (e) => e.CodeMirror.getCursor().line + 1);
        return {asked, line, status: await page.text('#pane-status')};
      };
      await page.openList(path.join(work, 'numbered.a'));
      assert.deepEqual(await gutter(), ['1', '3', '5', '']);
      // As the window goes to a line of the file: the one that holds it, or the next one.
      // The question names its range as the window's does (tst_tform1_check's same list).
      const asked = 'Line of numbered.a (1 to 5):';
      assert.deepEqual(await goTo('5'), {asked, line: 3, status: 'line 5'});
      assert.deepEqual(await goTo('2'),
          {asked, line: 2, status: 'line 2 is not in the pane: line 3 shown'});
      assert.deepEqual(await goTo('9'), {asked, line: 2, status: 'there is no line 9'});
      assert.deepEqual(await goTo('x'), {asked, line: 2, status: '"x" is no line number'});
      assert.deepEqual(await badLine(), ['numbered.a:3: 0000X is Not an hex value']);
      await page.page.click('#bad-lines button');
      assert.equal(await page.text('#pane-position'), '3 lines, cursor on line 3 of numbered.a');

      // A line typed at the top: the lines under it keep their numbers of the file, in the
      // gutter, for Ctrl+G and in the messages; the new line has none.
      await page.page.$eval('#pane .CodeMirror', (e) =>
        e.CodeMirror.replaceRange('=NEW EQU #00009\n', {line: 0, ch: 0}, undefined, '+input'));
      const topEdited = ['+', '1', '3', '5', ''];
      assert.deepEqual(await gutterBecomes(topEdited), topEdited);
      assert.deepEqual(await goTo('3'), {asked, line: 3, status: 'line 3'});
      assert.equal(await page.text('#pane-position'), '4 lines, cursor on line 3 of numbered.a');
      assert.deepEqual(await goTo('5'), {asked, line: 4, status: 'line 5'});
      assert.deepEqual(await goTo('2'),
          {asked, line: 3, status: 'line 2 is not in the pane: line 3 shown'});
      assert.deepEqual(await badLine(), ['numbered.a:3: 0000X is Not an hex value']);
      await page.page.$eval('#pane .CodeMirror', (e) => e.CodeMirror.setCursor(0, 0));
      assert.equal(await page.text('#pane-position'), '4 lines, cursor on pane line 1');

      // Typed at the end of a line: that line is edited, the others keep their numbers.
      await goTo('3');
      await page.page.keyboard.press('End');
      await page.page.keyboard.type(' typed');
      const lineEdited = ['+', '1', '+', '5', ''];
      assert.deepEqual(await gutterBecomes(lineEdited), lineEdited);
      assert.equal(await page.text('#pane-position'), '4 lines, cursor on pane line 3');
      assert.deepEqual(await badLine(), ['numbered.a: pane line 3: 0000X is Not an hex value']);
      assert.deepEqual(await goTo('3'),
          {asked, line: 4, status: 'line 3 is not in the pane: line 5 shown'});

      // Undone, the list is as opened again.
      await page.focusPane();
      await page.chord('Control', 'z');
      await page.chord('Control', 'z');
      assert.equal(await page.paneText(), '=ONE EQU #00001\n=TWO EQU #0000X\n=THREE EQU #00003\n');
      assert.deepEqual(await gutter(), ['1', '3', '5', '']);
      assert.deepEqual(await badLine(), ['numbered.a:3: 0000X is Not an hex value']);
    });
  });
});

// The downloads take their names by the rule eptable build names its table by.
describe('the names of the downloads', () => {
  test('are those eptable gives the files it writes by default', async () => {
    await withPage(async (page) => {
      // (Not ".a": the browser takes the dot off the front of a download's name.)
      for (const name of ['rom.v2.a', 'ROM', 'x.', 'LIST.A']) {
        const dir = fs.mkdtempSync(path.join(work, 'names-'));
        fs.writeFileSync(path.join(dir, name), '=DUP EQU #03188\r\n');
        const cli = h.eptableCommand(['build', name, '-q'], dir);
        assert.equal(cli.status, 0, h.latin(cli.stderr));
        const written = fs.readdirSync(dir).filter((f) => f !== name);
        await page.openList(path.join(dir, name));
        await page.build();
        assert.deepEqual([(await page.downloadTable()).name], written, name);
      }
    });
  });
});

// The cases that the core's and the window's tests hold to as well: a face that words one of
// them otherwise fails.
describe('what every face says of a file opened as a list', () => {
  const cases = readConformanceCases(path.join(h.root, 'tests', 'conformance',
      'opened_files.txt'));
  test('the page says what the cases say', async () => {
    await withPage(async (page) => {
      for (const c of cases) {
        const file = write(c.file, c.bytes);
        const opened = () => page.page.evaluate(() =>
          Number(document.body.dataset.loads || 0) + Number(document.body.dataset.refusals || 0));
        const before = await opened();
        await (await page.page.$('#list-file')).uploadFile(file);
        await page.page.waitForFunction((b) => Number(document.body.dataset.loads || 0) +
            Number(document.body.dataset.refusals || 0) > b, {timeout: 60000}, before);
        const said = [];
        // The page says above the pane, after the file's name, its notices and then what the
        // conversion made, in one line: "bom.tsv: the byte order mark ...; converted from ...".
        const converted = c.says.length > 0 && c.says[0].startsWith(`${c.file}: converted from `);
        const above = [...c.notices, ...(converted ? [c.says[0]] : [])];
        const name = `${c.file}: `;
        for (const text of above) assert.ok(text.startsWith(name), text);
        const expected = above.length ? [`${name}${above.map((t) => t.slice(name.length))
            .join('; ')}`, ...c.says.slice(converted ? 1 : 0)] : c.says;
        if (await page.visible('#list-notice')) {
          said.push(await page.text('#list-notice'));
        } else {
          if (await page.visible('#list-converted')) said.push(await page.text('#list-converted'));
          if (c.editTop !== null) {
            await page.page.$eval('#pane .CodeMirror', (e, t) =>
              e.CodeMirror.replaceRange(t + '\n', {line: 0, ch: 0}, undefined, '+input'),
            c.editTop);
          }
          await page.build();
          said.push(...await page.page.$$eval('#bad-lines button',
              (bs) => bs.map((b) => b.textContent)));
        }
        assert.deepEqual(said, expected, c.file);
      }
    });
  });
});

describe('opening a list', () => {
  test('the load filter keeps the entry lines, bytes unchanged, by picker and by drop',
      async () => {
        const bytes = Buffer.concat([
          Buffer.from('=ONE EQU #00001\r=TWO\tEQU\t#00002   trailing note  \n'),
          Buffer.from('\n  =NOT EQU #3\n* comment\r\n=CTRL EQU #4 \x01note\r\n'),
          Buffer.from([0x3d, 0x80, 0x81, 0x8d, 0xa0, 0xff, 0x20, 0x45, 0x20, 0x23, 0x35, 0x0a]),
          Buffer.from('=LAST EQU #6\x00=AFTER EQU #7\n'),
        ]);
        const kept = Buffer.concat([
          Buffer.from('=ONE EQU #00001\r\n=TWO\tEQU\t#00002   trailing note  \r\n'),
          Buffer.from('=CTRL EQU #4 \x01note\r\n'),
          Buffer.from([0x3d, 0x80, 0x81, 0x8d, 0xa0, 0xff, 0x20, 0x45, 0x20, 0x23, 0x35, 0x0d,
            0x0a]),
          Buffer.from('=LAST EQU #6\r\n'),
        ]);
        write('filter.a', bytes);
        write('kept.a', kept);
        await withPage(async (page) => {
          await page.openList(path.join(work, 'filter.a'));
          const expected = h.latin(kept).replace(/\r\n/g, '\n');
          assert.equal(await page.paneText(), expected);
          // The pane's glyphs give back the bytes: the table is that of the kept lines.
          await page.build();
          const table = (await page.downloadTable()).bytes;
          assert.equal(h.eptableCommand(['build', 'kept.a', '-o', 'kept.hp', '-q'], work).status,
              0);
          assert.ok(table.equals(fs.readFileSync(path.join(work, 'kept.hp'))));

          await page.setPaneText('');
          await page.after('loads', () => page.page.evaluate((data) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([Uint8Array.from(data)], 'dropped.a'));
            document.getElementById('list-drop').dispatchEvent(
                new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
          }, Array.from(bytes)));
          assert.equal(await page.paneText(), expected);
          assert.equal(await page.text('#list-name'), 'dropped.a');

          // Dropped on the pane, a file opens as a list too: its bytes, not its text as UTF-8.
          await page.setPaneText('=EDITED EQU #1\n');
          await page.after('loads', () => page.page.evaluate((data) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([Uint8Array.from(data)], 'on-pane.a'));
            const lines = document.querySelector('#pane .CodeMirror-lines');
            const box = lines.getBoundingClientRect();
            lines.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
              cancelable: true, clientX: box.left + 5, clientY: box.top + 5}));
          }, Array.from(bytes)));
          assert.equal(await page.paneText(), expected);
          assert.equal(await page.text('#list-name'), 'on-pane.a');
        });
      });
});

describe('a tab-separated table and the symbol file', () => {
  test('a tab-separated table is converted as eptable converts it, and its symbols download',
      async () => {
        const tsv = '# ADDR\tNAME\tFLAGS\r\n03188\tDUP\t\t( ob -> ob ob )\r\n' +
          '01E0E8\t~INTEMPOB?\r\n1E0E8\txCENTR\r\n1E0E8\tCENTR2\r\n03223\tSW AP\r\n';
        write('rom.tsv', Buffer.from(tsv, 'latin1'));
        await withPage(async (page) => {
          await page.openList(path.join(work, 'rom.tsv'));
          assert.equal(await page.paneText(),
              '=DUP EQU #03188\n=xCENTR EQU #1E0E8\n=CENTR2 EQU #1E0E8\n');
          const cli = h.eptableCommand(['symbols', 'rom.tsv', '-o', 'cli.o'], work);
          assert.equal(cli.status, 0, h.latin(cli.stderr));
          const cliLines = h.latin(cli.stderr).split('\n').filter((l) => l);
          assert.equal(`eptable: ${await page.text('#list-converted')}`, cliLines.at(-1));
          assert.equal(`eptable: ${await page.text('#list-notes')}`, cliLines[0]);
          await page.build();
          await page.page.waitForSelector('#symbols-download:not([hidden])');
          assert.equal(await page.text('#symbols-download'), 'Download symbols (.o)');
          const symbols = await page.download(() => page.page.click('#symbols-download'));
          assert.equal(symbols.name, 'rom.o');
          assert.ok(symbols.bytes.equals(fs.readFileSync(path.join(work, 'cli.o'))),
              'the symbol files differ');
        });
      });
});

describe('ROM data without traps', () => {
  test('a byte order mark loses no entry, and the page says it was skipped as eptable does',
      async () => {
        write('bom.a', Buffer.from('\xef\xbb\xbf=DUP EQU #03188\r\n=SWAP EQU #03223\r\n',
            'latin1'));
        await withPage(async (page) => {
          await page.openList(path.join(work, 'bom.a'));
          assert.equal(await page.paneText(), '=DUP EQU #03188\n=SWAP EQU #03223\n');
          const cli = h.eptableCommand(['build', 'bom.a', '-o', 'bom.hp', '-q'], work);
          assert.equal(cli.status, 0, h.latin(cli.stderr));
          assert.equal(`eptable: warning: ${await page.text('#list-converted')}`,
              h.latin(cli.stderr).trim());
          // A preference file with a mark: its first name still counts, and the build says so.
          write('shared.a', '=A EQU #00100\r\n=B EQU #00100\r\n');
          write('p.txt', Buffer.from('\xef\xbb\xbfB\r\n', 'latin1'));
          await page.openList(path.join(work, 'shared.a'));
          await page.setOptions({prefer: path.join(work, 'p.txt')});
          await page.build();
          const prefer = h.eptableCommand(
              ['build', 'shared.a', '-o', 'shared.hp', '-q', '--prefer', 'p.txt'], work);
          assert.equal(`eptable: ${await page.text('#build-warnings')}`,
              h.latin(prefer.stderr).trim());
          assert.ok((await page.downloadTable()).bytes.equals(
              fs.readFileSync(path.join(work, 'shared.hp'))), 'the tables differ');
        });
      });

  test('a symbol file opens as its list, and one with code is refused in eptable\'s words',
      async () => {
        write('s.a', '=DUP EQU #03188\r\n=^C EQU #12005\r\n=SWAP EQU #03223\r\n');
        assert.equal(h.eptableCommand(['symbols', 's.a', '-o', 's.o'], work).status, 0);
        const good = fs.readFileSync(path.join(work, 's.o'));
        const code = Buffer.from(good);
        code[12] = 4;
        write('code.o', code);
        await withPage(async (page) => {
          await page.openList(path.join(work, 's.o'));
          const cli = h.eptableCommand(['import', 's.o'], work);
          assert.equal(await page.paneText(), h.latin(cli.stdout).replace(/\r\n/g, '\n'));
          const build = h.eptableCommand(['build', 's.o', '-o', 'x.hp', '-q'], work);
          assert.equal(`eptable: ${await page.text('#list-converted')}`,
              h.latin(build.stderr).trim());
          await page.after('refusals', async () =>
            (await page.page.$('#list-file')).uploadFile(path.join(work, 'code.o')));
          const refused = h.eptableCommand(['build', 'code.o', '-o', 'y.hp'], work);
          assert.equal(refused.status, 1);
          assert.equal(await page.text('#list-notice'), cliMessage(refused.stderr));
          assert.equal(await page.paneText(), h.latin(cli.stdout).replace(/\r\n/g, '\n'));
        });
      });

  test('kept pointers: the build warns once, and the option leaves them out as eptable does',
      async () => {
        write('k.a', '=~DoMsgBox EQU #0000B1\r\n=DUP EQU #03188\r\n=~INTEMPOB? EQU #01E0E8\r\n' +
            '=xCENTR EQU #1E0E8\r\n');
        await withPage(async (page) => {
          await page.openList(path.join(work, 'k.a'));
          await page.setOptions({});
          await page.build();
          const cli = h.eptableCommand(['build', 'k.a', '-o', 'k.hp', '-q'], work);
          assert.equal(`eptable: ${await page.text('#build-warnings')}`, h.latin(cli.stderr)
              .trim().replace('; --skip-pointers leaves them out',
                  '; "Leave out the lines whose address word holds 6 or more digits" leaves ' +
                  'them out'));
          assert.ok((await page.downloadTable()).bytes.equals(
              fs.readFileSync(path.join(work, 'k.hp'))), 'the tables differ');

          await page.setOptions({skipPointers: true});
          await page.build();
          const skipped = h.eptableCommand(['build', 'k.a', '-o', 's.hp', '-q', '--skip-pointers'],
              work);
          const warnings = await page.page.$$eval('#skipped li', (ls) => ls.map((l) => l.textContent));
          assert.deepEqual(warnings, h.latin(skipped.stderr).split('\n').filter((l) => l)
              .map((l) => l.replace(/^eptable: /, '')));
          assert.equal(await page.visible('#build-warnings'), false);
          assert.ok((await page.downloadTable()).bytes.equals(
              fs.readFileSync(path.join(work, 's.hp'))), 'the tables differ');
        });
      });
});

describe('opening a table', () => {
  test('a broken table names the rule eptable check names', async () => {
    const listBytes = lists.highBytes(21);
    write('t.a', listBytes);
    assert.equal(h.eptableCommand(['build', 't.a', '-o', 't.hp', '-q'], work).status, 0);
    const good = fs.readFileSync(path.join(work, 't.hp'));
    const variants = [['sound.hp', good], ['short.hp', good.subarray(0, good.length - 1)],
      ['empty.hp', Buffer.alloc(0)], ['long.hp', Buffer.concat([good, Buffer.from([0])])]];
    const r = lists.random(99);
    for (const offset of [0, 5, 8, 9, 11, 13, 14, 20, 300, 330, 700, good.length - 40,
      good.length - 2, good.length - 1]) {
      const bytes = Buffer.from(good);
      bytes[offset] ^= 1 + Math.floor(r() * 255);
      variants.push([`flip${offset}.hp`, bytes]);
    }
    const swapped = Buffer.from(good);  // two records' bytes exchanged
    swapped.copy(swapped, good.length - 30, good.length - 60, good.length - 50);
    variants.push(['swapped.hp', swapped]);
    const rules = new Set();
    await withPage(async (page) => {
      for (const [name, bytes] of variants) {
        write(name, bytes);
        await page.openTable(path.join(work, name));
        const cli = h.eptableCommand(['check', name], work);
        const expected = cli.status === 0 ? h.latin(cli.stdout).replace(/\n$/, '')
                                          : cliMessage(cli.stderr);
        assert.equal(await page.text('#check'), expected, name);
        const rule = /\(rule ([a-z-]+)\)/.exec(expected);
        if (rule) rules.add(rule[1]);
        assert.equal(await page.visible('#lookup-box'), cli.status === 0, name);
      }
    });
    assert.ok(rules.size >= 5, `only the rules ${[...rules]}`);
  });

  test('look-ups, the list and the summary answer as getnam, getadr, names, dump, stats',
      async () => {
        const listBytes = Buffer.concat([lists.highBytes(31), lists.caretNames(32)]);
        write('look.a', listBytes);
        assert.equal(h.eptableCommand(['build', 'look.a', '-o', 'look.hp', '-q'], work).status,
            0);
        const dump = h.eptableCommand(['dump', 'look.hp'], work).stdout;
        const records = h.latin(dump).split('\r\n').filter((l) => l).map((l) => l.split(' '));
        const queries = [
          '', '0', 'A', '^', '#', '#3', '12345', '#FFFFF', '0000A', '123456', 'XYZ', 'DUP',
          'ZZZZZZZZZZ', '\u00e9', '\u20ac', '\u0081', 'Q'.repeat(300),
          ...records.filter((_, i) => i % 23 === 0).map((r) => r[0].slice(1)),
          ...records.filter((_, i) => i % 29 === 0).map((r) => r[2].slice(2)),
          ...records.filter((_, i) => i % 31 === 0).map((r) => r[0].slice(1, 3)),
        ];
        await withPage(async (page) => {
          await page.openTable(path.join(work, 'look.hp'));
          const check = h.eptableCommand(['check', 'look.hp'], work);
          assert.equal(await page.text('#check'), h.latin(check.stdout).replace(/\n$/, ''));
          const stats = h.eptableCommand(['stats', 'look.hp'], work);
          assert.equal(`${await page.text('#table-summary')}\n`, h.latin(stats.stdout));

          for (const [i, query] of queries.entries()) {
            const typed = i < 4;  // the first few typed key by key, the rest pasted
            await page.after('lookups', async () => {
              if (typed) {
                await page.page.click('#query', {clickCount: 3});
                await page.page.keyboard.press('Backspace');
                if (query) await page.page.type('#query', query);
                else await page.page.$eval('#query', (q) => q.dispatchEvent(new Event('input')));
              } else {
                await page.page.$eval('#query', (q, v) => {
                  q.value = v;
                  q.dispatchEvent(new Event('input'));
                }, query);
              }
            });
            await page.page.waitForFunction((v) => document.getElementById('query').value === v,
                {}, query);
            await page.page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
            const bytes = Buffer.from(windows1252Bytes(query));
            const answers = (cmd) => {
              const cli = h.eptableCommand([cmd, 'look.hp', '--', bytes], work);
              return cli.status === 0 ? h.latin(cli.stdout).replace(/\n$/, '')
                                      : cliMessage(cli.stderr);
            };
            if (query !== '') {
              assert.equal(await page.text('#getnam'), answers('getnam'), `getnam ${query}`);
              assert.equal(await page.text('#getadr'), answers('getadr'), `getadr ${query}`);
            } else {
              // Nothing typed asks for no name and no address.
              assert.equal(await page.text('#getnam'), '', 'getnam of nothing');
              assert.equal(await page.text('#getadr'), '', 'getadr of nothing');
            }
            const names = h.eptableCommand(['names', 'look.hp', '--', bytes], work);
            const expected = names.status === 0 ? h.latin(names.stdout) : cliMessage(names.stderr);
            assert.equal(await page.text('#names'), expected, `names ${query}`);
          }

          const list = await page.download(() => page.page.click('#dump-download'));
          assert.equal(list.name, 'look.a');
          assert.ok(list.bytes.equals(dump));
        });
      });
});

describe('charts and the crc browser', () => {
  // The classic desktop colours that stand in for the system colours 0..16.
  const system = [[192, 192, 192], [0, 128, 128], [0, 0, 128], [128, 128, 128], [192, 192, 192],
    [255, 255, 255], [0, 0, 0], [0, 0, 0], [0, 0, 0], [255, 255, 255], [192, 192, 192],
    [192, 192, 192], [128, 128, 128], [0, 0, 128], [255, 255, 255], [192, 192, 192],
    [128, 128, 128]];

  function expectedImages(reference) {
    const scatter = Buffer.alloc(449 * 183 * 4, 255);
    for (const [x, y] of reference.scatter) scatter.fill(0, (y * 449 + x) * 4, (y * 449 + x) * 4 + 3);
    const histogram = Buffer.alloc(449 * 137 * 4, 255);
    for (const [x1, y1, x2, y2, c] of reference.rects) {
      const [s, ...rgb] = reference.colors[c];
      const color = s >= 0 ? system[s] : rgb;
      for (let y = Math.min(y1, y2); y < Math.max(y1, y2); ++y) {
        for (let x = Math.min(x1, x2); x < Math.max(x1, x2); ++x) {
          histogram.set(color, (y * 449 + x) * 4);
        }
      }
    }
    return {scatter, histogram};
  }

  async function canvas(page, id) {
    return Buffer.from(await page.page.$eval(`#${id}`, (c) => {
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let text = '';
      for (let i = 0; i < data.length; ++i) text += String.fromCharCode(data[i]);
      return btoa(text);
    }), 'base64');
  }

  for (const [name, make] of [['charts1.a', () => lists.sharedAddresses(41)],
    ['charts2.a', () => Buffer.concat([lists.highBytes(42), lists.caretNames(43)])]]) {
    test(`the canvases hold the core's pixels (${name})`, async () => {
      write(name, make());
      const reference = JSON.parse(
          h.runEptable([h.chartReference, path.join(work, name)], work).stdout);
      assert.ok(reference.scatter.length > 100);
      const expected = expectedImages(reference);
      await withPage(async (page) => {
        await page.openList(path.join(work, name));
        await page.build();
        assert.ok((await canvas(page, 'scatter')).equals(expected.scatter), 'scatter');
        assert.ok((await canvas(page, 'histogram')).equals(expected.histogram), 'histogram');

        // The browser lists the names under a hash value as the build filed them.
        for (const crc of [0, 1, 17, 64, 65, 100, 127]) {
          await page.after('browses', () =>
            page.page.select('#crc-values', String(crc)));
          const shown = await page.value('#crc-names');
          const names = reference.crc[crc].map((n) => h.latin(Buffer.from(n, 'hex')));
          assert.equal(shown, names.join('\n'), `hash ${crc}`);
        }
      });
    });
  }
});

describe('served on 127.0.0.1', () => {
  test('scripts/serve-web serves the page, which asks for its own files only', async () => {
    const {url, stop} = await h.serveWeb();
    try {
      write('served.a', lists.repeatedNames(51));
      await withPage(async (page) => {
        await page.openList(path.join(work, 'served.a'));
        await page.build();
        const table = (await page.downloadTable()).bytes;
        h.eptableCommand(['build', 'served.a', '-o', 'served.hp', '-q'], work);
        assert.ok(table.equals(fs.readFileSync(path.join(work, 'served.hp'))));
        const own = page.requests.filter((u) => u.startsWith(url)).map((u) => u.slice(url.length));
        assert.deepEqual([...new Set(own)].sort(), ['app.js', 'codemirror.css',
          'codemirror.js', 'eptable.js', 'example.js', 'icon.svg',
          'index.html', 'manifest.webmanifest', 'style.css', 'worker.js']);
      }, url + 'index.html');
    } finally {
      await stop();
    }
  });
});

// Every row of a list of lines after its "show all", read by scrolling through its box, which
// lays out only the rows in sight.
async function allFaultRows(page, box) {
  await page.after('showAll', () => page.page.click(`${box} .more button`));
  const rows = new Map();
  for (;;) {
    const seen = await page.page.$eval(`${box} .fault-scroll`, (scroller) =>
      Array.from(scroller.querySelectorAll('.fault-row'), (r) => ({
        at: Number(r.getAttribute('aria-posinset')), of: Number(r.getAttribute('aria-setsize')),
        text: r.textContent})));
    for (const row of seen) rows.set(row.at, row.text);
    const of = seen[0].of;
    if (rows.size === of) break;
    const moved = await page.page.$eval(`${box} .fault-scroll`, (scroller) => {
      const before = scroller.scrollTop;
      scroller.scrollTop += scroller.clientHeight;
      return scroller.scrollTop !== before;
    });
    assert.ok(moved, `${rows.size} of ${of} rows seen at the end of the box`);
    // The box lays its rows out at the next frame after it scrolls.
    await page.page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => requestAnimationFrame(resolve))));
  }
  return [...rows.keys()].sort((a, b) => a - b).map((k) => rows.get(k));
}

describe('the real list', () => {
  const real = path.join(sharedData, 'SUPROM39.A');
  test('SUPROM39.A without its wide lines, and a screenshot',
      {skip: fs.existsSync(real) ? false : `${real} is not there`}, async () => {
        const copy = write('SUPROM39.A', fs.readFileSync(real));
        await withPage(async (page) => {
          await page.page.setViewport({width: 1240, height: 900});
          await page.openList(copy);
          await page.setOptions({skip: true});
          await page.build();
          const table = await page.downloadTable();
          const cli = h.eptableCommand(
              ['build', 'SUPROM39.A', '-o', 'suprom.hp', '--skip-out-of-range'], work);
          assert.equal(cli.status, 0);
          assert.equal(table.name, 'SUPROM39.hp');
          assert.ok(table.bytes.equals(fs.readFileSync(path.join(work, 'suprom.hp'))));
          const cliWarnings = h.latin(cli.stderr).split('\n').filter((l) => l)
              .map((l) => l.replace(/^eptable: /, ''));
          // The first 20 at once, then the count of the rest, and all of them on request.
          const warnings = await page.page.$$eval('#skipped li', (ls) => ls.map((l) => l.textContent));
          // The lines left out, then the one warning of the values read as addresses.
          const pointerWarning = cliWarnings.pop();
          assert.deepEqual(warnings, cliWarnings.slice(0, 20));
          assert.equal((await page.text('#skipped-box .more')).replace(/\s+/g, ' ').trim(),
              `and ${cliWarnings.length - 20} more lines left out show all`);
          assert.deepEqual(await allFaultRows(page, '#skipped-box'), cliWarnings);
          assert.equal(await page.text('#build-warnings'), pointerWarning.replace(
              '; --skip-pointers leaves them out',
              '; "Leave out the lines whose address word holds 6 or more digits" leaves them out'));
          assert.match(await page.text('#build-warnings'), /: 1377 values of 6 or more digits/);
          await page.page.select('#crc-values', '41');
          await page.page.waitForFunction(() => document.getElementById('crc-names').value !== '');
          await screenshot(page, 'web');
        });
      });
});

// What a build shows: the download, the summary, the charts, the hash browser, the rows.
const kBuildShows = ['#table-download', '#summary-box', '#charts', '#browser', '#shared-box'];

async function shownOfBuild(page) {
  const shown = {};
  for (const selector of kBuildShows) shown[selector] = await page.visible(selector);
  return shown;
}

function allShown(value) {
  return Object.fromEntries(kBuildShows.map((s) => [s, value]));
}

async function editPane(page, edit) {
  await page.setPaneText(edit(await page.paneText()));
}

describe('never a stale table', () => {
  test('what a build shows goes with any change of the list or the options', async () => {
    write('fresh.a', lists.sharedAddresses(61));
    write('other.a', lists.caretNames(62));
    await withPage(async (page) => {
      assert.deepEqual(await shownOfBuild(page), allShown(false), 'at start');
      await page.openList(path.join(work, 'fresh.a'));
      await page.build();
      assert.deepEqual(await shownOfBuild(page), allShown(true), 'built');

      const changes = [
        ['an edit', () => editPane(page, (t) => t + '=MORE EQU #00042\n')],
        ['another pick', () => page.setOptions({pick: 'last'})],
        ['another header', () => page.setOptions({pick: 'last', header: 49})],
        ['leaving lines out', () => page.setOptions({pick: 'last', header: 49, skip: true})],
        ['a preference file', async () => {
          write('fresh.prefer', preferFileOf(lists.sharedAddresses(61)));
          await page.setOptions({pick: 'last', header: 49, skip: true,
            prefer: path.join(work, 'fresh.prefer')});
        }],
      ];
      for (const [what, change] of changes) {
        await change();
        assert.deepEqual(await shownOfBuild(page), allShown(false), what);
        assert.notEqual(await page.text('#build-step'), 'built', what);
        await page.build();
        assert.deepEqual(await shownOfBuild(page), allShown(true), `${what}, built again`);
      }

      // A build that stops offers no table, the last one's neither.
      await editPane(page, (t) => t + '=BAD EQU #XYZ\n');
      await page.build();
      assert.equal(await page.visible('#table-download'), false);
      assert.equal(await page.visible('#summary-box'), false);
      assert.equal(await page.text('#build-step'), 'stopped: a line cannot be read');
      assert.equal(await page.visible('#bad-lines-box'), true);

      // Another list: nothing of the last one stays, its messages neither.
      await page.openList(path.join(work, 'other.a'));
      assert.deepEqual(await shownOfBuild(page), allShown(false), 'another list');
      assert.equal(await page.visible('#bad-lines-box'), false);
      assert.equal(await page.visible('#build-error'), false);
      await page.setOptions({});
      await page.build();
      const cli = h.eptableCommand(['build', 'other.a', '-o', 'other.hp', '-q'], work);
      assert.equal(cli.status, 0);
      assert.ok((await page.downloadTable()).bytes.equals(
          fs.readFileSync(path.join(work, 'other.hp'))));
    });
  });

  test('each build, again, after an edit and after its undo, is of the text the pane shows',
      async () => {
        write('again.a', lists.sharedAddresses(67));
        await withPage(async (page) => {
          await page.openList(path.join(work, 'again.a'));
          // The table the page builds, and the one eptable builds of the pane as it stands.
          const tables = async (what) => {
            await page.build();
            const built = await page.downloadTable();
            write('pane.a', h.windows1252Bytes((await page.paneText()).replace(/\n/g, '\r\n')));
            const cli = h.eptableCommand(['build', 'pane.a', '-o', 'pane.hp', '-q'], work);
            assert.equal(cli.status, 0, `${what}: ${cli.stderr}`);
            assert.ok(built.bytes.equals(fs.readFileSync(path.join(work, 'pane.hp'))),
                `${what}: the tables differ`);
            return built.bytes;
          };
          const opened = await tables('as opened');
          assert.ok(opened.equals(await tables('built again')), 'built again');
          await editPane(page, (t) => t.replace(/^=(\S+)/m, '=EDITED'));
          const edited = await tables('edited');
          assert.ok(!edited.equals(opened), 'the edit is in the table');
          assert.ok(edited.equals(await tables('edited, built again')), 'edited, built again');
          await page.focusPane();
          await page.chord('Control', 'z');
          assert.ok((await page.paneText()).indexOf('=EDITED') < 0, 'the edit is undone');
          assert.ok(opened.equals(await tables('undone')), 'undone');
        });
      });

  test('a build whose list was replaced while it ran is not shown', async () => {
    write('slow.a', lists.atSizeCap());
    write('quick.a', lists.repeatedNames(63));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'slow.a'));
      const builds = await page.counter('builds');
      await page.page.click('#build');
      await page.openList(path.join(work, 'quick.a'));
      await page.page.waitForFunction((b) => Number(document.body.dataset.builds) > b, {},
          builds);
      assert.deepEqual(await shownOfBuild(page), allShown(false));
      assert.equal(await page.text('#list-name'), 'quick.a');
      assert.notEqual(await page.text('#build-step'), 'built');
      // The last list's rows, made a part at a time, stopped where the list was replaced.
      assert.equal(await page.page.$$eval('#shared tbody tr', (rows) => rows.length), 0,
          'rows of the list replaced');

      await page.build();
      h.eptableCommand(['build', 'quick.a', '-o', 'quick.hp', '-q'], work);
      const table = await page.downloadTable();
      assert.equal(table.name, 'quick.hp');
      assert.ok(table.bytes.equals(fs.readFileSync(path.join(work, 'quick.hp'))));
    });
  });
});

describe('keyboard', () => {
  test('arrowing through a row\'s names builds once and keeps the focus on the row',
      async () => {
        write('keys.a', lists.sharedAddresses(71));
        await withPage(async (page) => {
          await page.openList(path.join(work, 'keys.a'));
          await page.setOptions({});
          await page.build();
          const target = '#shared tbody tr:nth-child(4) select';
          const label = await page.page.$eval(target, (s) => s.getAttribute('aria-label'));
          const count = await page.page.$eval(target, (s) => s.options.length);
          assert.ok(count >= 2);
          const builds = await page.counter('builds');
          await page.page.focus(target);
          await page.after('builds', async () => {
            for (let k = 0; k < count - 1; ++k) await page.page.keyboard.press('ArrowDown');
          });
          // A while longer: no further build comes.
          await page.page.evaluate(() => new Promise((r) => setTimeout(r, 700)));
          assert.equal(await page.counter('builds'), builds + 1);
          assert.equal(await page.page.evaluate(() =>
            document.activeElement.getAttribute('aria-label')), label);
          assert.equal(await page.page.$eval(target, (s) => s.value), String(count - 1));

          const choices = await page.download(() => page.page.click('#choices-download'));
          write('keys.choices', choices.bytes);
          const cli = h.eptableCommand(
              ['build', 'keys.a', '-o', 'keys.hp', '--prefer', 'keys.choices', '-q'], work);
          assert.equal(cli.status, 0, h.latin(cli.stderr));
          assert.ok((await page.downloadTable()).bytes.equals(
              fs.readFileSync(path.join(work, 'keys.hp'))));
        });
      });
});

describe('files that are no list', () => {
  const utf16 = (text, bom) => {
    const bytes = Buffer.from(text, 'utf16le');
    return bom ? Buffer.concat([Buffer.from([0xff, 0xfe]), bytes]) : bytes;
  };
  const example = fs.readFileSync(path.join(h.root, 'examples', 'example.a'), 'latin1');

  test('a file with no entry line gets a notice with a hint; the pane stays', async () => {
    write('listed.a', lists.caretNames(81));
    const table = h.eptableCommand(['build', 'listed.a', '-o', 'listed.hp', '-q'], work);
    assert.equal(table.status, 0);
    const cases = [
      ['empty.a', Buffer.alloc(0), /^empty\.a: the file is empty$/],
      ['notes.a', Buffer.from('* only notes\n  =indented\n'), /no line begins with "="/],
      ['utf16.a', utf16(example, true), /looks like UTF-16 text/],
      ['utf16-nomark.a', utf16(example, false), /looks like UTF-16 text/],
      ['listed.hp', fs.readFileSync(path.join(work, 'listed.hp')),
        /no line begins with "=": this looks like an entry point table/],
      ['program.bin', Buffer.from(Array.from({length: 3000}, (_, i) => (i * 7919) % 256 & 0x1f)),
        /no line begins with "=": this looks like a binary file/],
    ];
    await withPage(async (page) => {
      // A fresh page: Build stays off.
      write(cases[2][0], cases[2][1]);
      await page.after('refusals', async () =>
        (await page.page.$('#list-file')).uploadFile(path.join(work, cases[2][0])));
      assert.equal(await page.page.$eval('#build', (b) => b.disabled), true);
      assert.equal(await page.visible('#list-notice'), true);

      // With a list in the pane and a message of its last build.
      await page.openList(path.join(work, 'listed.a'));
      await editPane(page, (t) => t + '=BAD EQU #XYZ\n');
      await page.build();
      const pane = await page.paneText();
      for (const [name, bytes, notice] of cases) {
        write(name, bytes);
        await page.after('refusals', async () =>
          (await page.page.$('#list-file')).uploadFile(path.join(work, name)));
        assert.match(await page.text('#list-notice'), new RegExp(`^${name.replace('.', '\\.')}: `));
        assert.match(await page.text('#list-notice'), notice, name);
        assert.equal(await page.visible('#list-notice'), true, name);
        assert.equal(await page.visible('#bad-lines-box'), false, `${name}: the old message`);
        assert.equal(await page.paneText(), pane, name);
        assert.equal(await page.text('#list-name'), 'listed.a', name);
      }
      // A list again: the notice goes.
      await page.openList(path.join(work, 'listed.a'));
      assert.equal(await page.visible('#list-notice'), false);
    });
  });

  test('a list longer than any table is refused on opening, in the build\'s words',
      async () => {
        const lines = Array.from({length: 61605}, (_, i) => `=N${i} EQU #${i % 4096}\n`);
        write('toolong.a', Buffer.from(lines.join('')));
        const cli = h.eptableCommand(['build', 'toolong.a', '-o', 'toolong.hp'], work);
        assert.equal(cli.status, 1);
        write('fits.a', Buffer.from(lines.slice(0, 200).join('')));
        await withPage(async (page) => {
          await page.openList(path.join(work, 'fits.a'));
          const pane = await page.paneText();
          const builds = await page.counter('builds');
          await page.after('refusals', async () =>
            (await page.page.$('#list-file')).uploadFile(path.join(work, 'toolong.a')));
          assert.equal(await page.text('#list-notice'), cliMessage(cli.stderr));
          assert.equal(await page.paneText(), pane);
          assert.equal(await page.counter('builds'), builds);
        });
      });
});

describe('saving the pane', () => {
  test('"Download list" gives the pane\'s bytes under the list\'s name', async () => {
    const bytes = Buffer.concat([
      Buffer.from('* notes go\n=ONE EQU #00001\r\n=TWO\tEQU\t#2 note \xe9\n', 'latin1'),
      Buffer.from([0x3d, 0x80, 0x81, 0x8d, 0xff, 0x20, 0x45, 0x20, 0x23, 0x35, 0x0a]),
    ]);
    write('Fixed.A', bytes);
    await withPage(async (page) => {
      assert.equal(await page.page.$eval('#pane-download', (b) => b.disabled), true);
      await page.openList(path.join(work, 'Fixed.A'));
      // Every line ends as the file's first line does (LF here).
      const kept = Buffer.concat([
        Buffer.from('=ONE EQU #00001\n=TWO\tEQU\t#2 note \xe9\n', 'latin1'),
        Buffer.from([0x3d, 0x80, 0x81, 0x8d, 0xff, 0x20, 0x45, 0x20, 0x23, 0x35, 0x0a]),
      ]);
      let saved = await page.download(() => page.page.click('#pane-download'));
      assert.equal(saved.name, 'Fixed.A');
      assert.ok(saved.bytes.equals(kept), h.latin(saved.bytes));

      // A fixed line: the file builds as the pane does.
      await editPane(page, (t) => t.replace('#2 note', '#00002 note'));
      saved = await page.download(() => page.page.click('#pane-download'));
      assert.ok(saved.bytes.equals(
          h.windows1252Bytes(h.latin(kept).replace('#2 note', '#00002 note'))));
      write('saved.a', saved.bytes);
      await page.build();
      assert.equal(h.eptableCommand(['build', 'saved.a', '-o', 'saved.hp', '-q'], work).status,
          0);
      assert.ok((await page.downloadTable()).bytes.equals(
          fs.readFileSync(path.join(work, 'saved.hp'))));
    });
  });
});

describe('what users expect', () => {
  test('the options are remembered across reloads, in local storage', async () => {
    await withPage(async (page) => {
      await page.setOptions({pick: 'last', header: 49, skip: true});
      await page.page.reload();
      await page.page.waitForFunction(() => document.body.dataset.ready === '1');
      const set = await page.page.evaluate(() => ({
        pick: document.querySelector('input[name="pick"]:checked').value,
        header: document.querySelector('input[name="header"]:checked').value,
        skip: document.getElementById('skip-range').checked,
        cookies: document.cookie,
      }));
      assert.deepEqual(set, {pick: 'last', header: '49', skip: true, cookies: ''});
      await page.setOptions({});
      await page.page.reload();
      await page.page.waitForFunction(() => document.body.dataset.ready === '1');
      assert.equal(await page.page.$eval('input[name="pick"]:checked', (i) => i.value), 'first');
    });
  });

  test('"Try the example" opens the project\'s example list', async () => {
    const example = path.join(h.root, 'examples', 'example.a');
    await withPage(async (page) => {
      await page.after('loads', () => page.page.click('#example'));
      assert.equal(await page.text('#list-name'), 'example.a');
      const kept = h.latin(fs.readFileSync(example)).split(/\r?\n/).filter((l) => l.startsWith('='));
      assert.equal(await page.paneText(), kept.join('\n') + '\n');
      await page.build();
      h.eptableCommand(['build', example, '-o', path.join(work, 'example.hp'), '-q'], work);
      const table = await page.downloadTable();
      assert.equal(table.name, 'example.hp');
      assert.ok(table.bytes.equals(fs.readFileSync(path.join(work, 'example.hp'))));
    });
  });

  test('each figure of the summary has its help, open by keyboard', async () => {
    write('help.a', lists.repeatedNames(91));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'help.a'));
      await page.build();
      const fields = (await page.text('#summary')).split('\n').map((l) => l.split(' : ')[1]);
      const helped = await page.page.$$eval('#summary-help dt', (ds) => ds.map((d) => d.textContent));
      assert.deepEqual(helped, fields);
      // Tab from the download reaches the help, Enter opens it.
      await page.page.focus('#table-download');
      let reached = false;
      for (let k = 0; k < 10 && !reached; ++k) {
        await page.page.keyboard.press('Tab');
        reached = await page.page.evaluate(() =>
          document.activeElement === document.querySelector('#summary-help summary'));
      }
      assert.ok(reached, 'the help is not reached by Tab');
      assert.equal(await page.visible('#summary-help dd'), false);
      await page.page.keyboard.press('Enter');
      assert.equal(await page.visible('#summary-help dd'), true);
    });
  });
});

describe('the page on every screen', () => {
  async function canvasBytes(page, id) {
    return page.page.$eval(`#${id}`, (c) =>
      Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data).join(','));
  }

  test('from 360 px wide up, nothing is cut at the right; the charts keep their pixels',
      async () => {
        write('narrow.a', lists.sharedAddresses(101));
        await withPage(async (page) => {
          await page.page.setViewport({width: 1100, height: 900});
          await page.openList(path.join(work, 'narrow.a'));
          await page.build();
          const wide = {scatter: await canvasBytes(page, 'scatter'),
            histogram: await canvasBytes(page, 'histogram')};
          for (const [width, height] of [[390, 844], [360, 740]]) {
            await page.page.setViewport({width, height});
            const layout = await page.page.evaluate(() => {
              const boxes = ['#pane', '#options', '#summary-box', '#summary', '#shared-box',
                '.table-scroll', '#scatter', '#histogram', '#browser', '#crc-names',
                '#open-section', '.actions'];
              return {
                scrollWidth: document.documentElement.scrollWidth,
                width: innerWidth,
                right: Object.fromEntries(boxes.map((s) =>
                  [s, document.querySelector(s).getBoundingClientRect().right])),
              };
            });
            assert.ok(layout.scrollWidth <= layout.width, `${width}: ${layout.scrollWidth} wide`);
            for (const [box, right] of Object.entries(layout.right)) {
              assert.ok(right <= width, `${width}: ${box} reaches ${right}`);
            }
            assert.equal(await canvasBytes(page, 'scatter'), wide.scatter);
            assert.equal(await canvasBytes(page, 'histogram'), wide.histogram);
            assert.equal(await page.page.$eval('#scatter', (c) => c.width), 449);
            if (width === 390) await screenshot(page, 'web-phone');
          }
        });
      });

  // The rows of a long list come in groups laid out only while in sight: every group, seen or
  // not, stays as wide as the box around it, and the last row shows once scrolled to.
  test('the rows of 250 shared addresses stay within their box', async () => {
    const lines = [];
    for (let k = 0; k < 250; ++k) {
      const adr = (0x100 + 16 * k).toString(16).toUpperCase().padStart(5, '0');
      lines.push(`=A${k} EQU #${adr}\r\n=LONGER_NAME_${k} EQU #${adr}\r\n`);
    }
    write('rows.a', Buffer.from(lines.join('')));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'rows.a'));
      await page.build();
      const widths = () => page.page.evaluate(() => {
        const box = document.querySelector('#shared-box .table-scroll');
        const table = document.getElementById('shared');
        return {box: box.clientWidth, table: table.offsetWidth, rows: table.rows.length - 1,
          groups: Array.from(table.tBodies, (g) => g.offsetWidth)};
      });
      const before = await widths();
      assert.equal(before.rows, 250);
      assert.ok(before.groups.length > 1);
      for (const width of [before.table, ...before.groups]) assert.ok(width <= before.box, width);
      await page.page.$eval('#shared tbody:last-of-type tr:last-child', (tr) => tr.scrollIntoView());
      assert.deepEqual(await page.page.$eval('#shared tbody:last-of-type tr:last-child',
          (tr) => [tr.cells[0].textContent, tr.getBoundingClientRect().height > 0]),
      ['01090', true]);
      const after = await widths();
      for (const width of [after.table, ...after.groups]) assert.ok(width <= after.box, width);
    });
  });

  test('dark mode follows the system; the charts keep their classic colours', async () => {
    write('dark.a', lists.highBytes(102));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'dark.a'));
      await page.build();
      const light = await canvasBytes(page, 'histogram');
      const luminance = () => page.page.evaluate(() => {
        const [r, g, b] = getComputedStyle(document.documentElement).backgroundColor
            .match(/\d+/g).map(Number);
        return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
      });
      assert.ok(await luminance() > 0.9);
      await page.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
      assert.ok(await luminance() < 0.2);
      await page.build();
      await screenshot(page, 'web-dark');
      assert.equal(await canvasBytes(page, 'histogram'), light);
      assert.equal(await page.page.$eval('#scatter', (c) =>
        Array.from(c.getContext('2d').getImageData(0, 0, 1, 1).data).join(',')), '255,255,255,255');
    });
  });
});

describe('installable and offline when served', () => {
  test('a reload with the server gone opens the page from its kept files', async () => {
    const {url, stop} = await h.serveWeb();
    try {
      write('offline.a', lists.caretNames(111));
      await withPage(async (page) => {
        const manifest = await page.page.evaluate(async () => {
          const link = document.querySelector('link[rel="manifest"]');
          return (await fetch(link.href)).json();
        });
        assert.equal(manifest.name, 'entry point table creator');
        assert.equal(manifest.start_url, 'index.html');
        // Every file is kept once the worker has taken over.
        await page.page.evaluate(() => navigator.serviceWorker.ready);
        await page.page.waitForFunction(async () => {
          const cache = await caches.open('eptable-page-v4');
          return (await cache.keys()).length >= 12 && navigator.serviceWorker.controller !== null;
        });
        await stop();
        await page.page.reload();
        await page.page.waitForFunction(() => document.body.dataset.ready === '1');
        await page.openList(path.join(work, 'offline.a'));
        await page.build();
        h.eptableCommand(['build', 'offline.a', '-o', 'offline.hp', '-q'], work);
        assert.ok((await page.downloadTable()).bytes.equals(
            fs.readFileSync(path.join(work, 'offline.hp'))));
      }, url + 'index.html');
    } finally {
      await stop();
    }
  });
});

describe('an opened table\'s charts and hash browser', () => {
  async function canvasBytes(page, id) {
    return page.page.$eval(`#${id}`, (c) =>
      Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data).join(','));
  }

  test('show the table as its build showed it, with the charts told in words', async () => {
    const listBytes = Buffer.concat([lists.sharedAddresses(121), lists.caretNames(122)]);
    write('shown.a', listBytes);
    assert.equal(h.eptableCommand(['build', 'shown.a', '-o', 'shown.hp', '-q'], work).status, 0);
    await withPage(async (page) => {
      await page.openTable(path.join(work, 'shown.hp'));
      assert.equal(await page.visible('#table-charts'), true);
      assert.equal(await page.visible('#table-browser'), true);
      await screenshot(page, 'web-table', '#open-section');
      await page.openList(path.join(work, 'shown.a'));
      await page.setOptions({});
      await page.build();
      for (const chart of ['scatter', 'histogram']) {
        assert.equal(await canvasBytes(page, `table-${chart}`), await canvasBytes(page, chart),
            chart);
        assert.equal(await page.text(`#table-${chart}-text`), await page.text(`#${chart}-text`));
      }
      const summary = (await page.text('#summary')).split('\n').map((l) => l.split(' : ')[0]);
      assert.equal(await page.text('#scatter-text'),
          `One point for each of the ${summary[0]} address index slots, from left to right, ` +
          `at its address: from ${summary[3]} at the left to ${summary[4]} at the right.`);
      assert.match(await page.text('#histogram-text'),
          new RegExp(`^The 128 crc lists hold ${summary[0]} entries; the fullest, list [0-7][0-9A-F], holds \\d+ entr`));
      assert.equal(await page.page.$eval('#histogram', (c) =>
        document.getElementById(c.getAttribute('aria-describedby')).id), 'histogram-text');

      for (const crc of [0, 17, 64, 100, 127]) {
        await page.after('browses', () => page.page.select('#crc-values', String(crc)));
        await page.after('tableBrowses', () =>
          page.page.select('#table-crc-values', String(crc)));
        assert.equal(await page.value('#table-crc-names'), await page.value('#crc-names'),
            `hash ${crc}`);
      }
    });
  });
});

describe('a line of a 24,000-line list', () => {
  const bad = [1, 3864, 12000, 23990, 24000];
  const lines = Array.from({length: 24000}, (_, i) =>
    (bad.includes(i + 1) ? `=BAD${i} EQU #XY${i}\n` : `=N${i} EQU #${lists.hex(i * 41 % 0xfffff)}\n`));

  // What the pane shows of the lines with `text`: whether one is drawn inside its visible box.
  const inSight = (page, text) => page.page.$eval('#pane .CodeMirror', (e, t) => {
    const view = e.querySelector('.CodeMirror-scroll').getBoundingClientRect();
    return Array.from(e.querySelectorAll('.CodeMirror-line')).some((l) => {
      const box = l.getBoundingClientRect();
      return l.textContent === t && box.top >= view.top && box.bottom <= view.bottom;
    });
  }, text);

  test('is found by Ctrl+F and F3, far below the lines in sight', async () => {
    write('long-find.a', Buffer.from(lines.join('')));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'long-find.a'));
      await page.focusPane();
      await page.chord('Control', 'f');
      await page.page.keyboard.type('=BAD');
      await page.page.keyboard.press('Enter');
      const found = () => page.page.$eval('#pane .CodeMirror', (e) =>
        ({line: e.CodeMirror.getCursor('from').line + 1, text: e.CodeMirror.getSelection()}));
      // From the cursor on the first line: that line's own, then the next ones.
      assert.deepEqual(await found(), {line: 1, text: '=BAD'});
      await page.page.keyboard.press('F3');
      assert.deepEqual(await found(), {line: 3864, text: '=BAD'});
      assert.ok(await inSight(page, lines[3863].slice(0, -1)));
      await page.page.keyboard.press('F3');
      assert.deepEqual(await found(), {line: 12000, text: '=BAD'});
      assert.ok(await inSight(page, lines[11999].slice(0, -1)));
      await page.chord('Shift', 'F3');
      assert.deepEqual(await found(), {line: 3864, text: '=BAD'});
    });
  });

  test('chosen as a bad line is scrolled into sight and selected, wherever it is', async () => {
    write('long-bad.a', Buffer.from(lines.join('')));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'long-bad.a'));
      await page.build();
      assert.equal((await page.page.$$('#bad-lines button')).length, bad.length);
      // The page's own line height, and others that fonts and zooms give.
      for (const lineHeight of ['', '17.01px', '1.21']) {
        await page.page.$eval('#pane .CodeMirror', (e, v) => {
          e.style.lineHeight = v;
          e.CodeMirror.refresh();
        }, lineHeight);
        for (const [k, line] of bad.entries()) {
          await page.page.click(`#bad-lines li:nth-child(${k + 1}) button`);
          const text = lines[line - 1].slice(0, -1);
          // Where the line is drawn, found by its text, against the pane's visible box.
          const at = await page.page.$eval('#pane .CodeMirror', (e, t) => {
            const view = e.querySelector('.CodeMirror-scroll').getBoundingClientRect();
            const drawn = Array.from(e.querySelectorAll('.CodeMirror-line'))
                .find((l) => l.textContent === t);
            const box = drawn ? drawn.getBoundingClientRect() : null;
            // The pane draws the selection itself, or the browser does (where the lines take
            // the keys themselves).
            const native = window.getSelection();
            const marks = Array.from(e.querySelectorAll('.CodeMirror-selected'), (m) =>
              m.getBoundingClientRect()).concat(native.rangeCount && !native.isCollapsed
              ? Array.from(native.getRangeAt(0).getClientRects()) : []);
            const number = drawn && drawn.parentElement.querySelector('.CodeMirror-linenumber');
            // The extent of the glyphs themselves: a number wider than its box spills over.
            const glyphs = (element) => {
              const range = document.createRange();
              range.selectNodeContents(element);
              return range.getBoundingClientRect();
            };
            const numberBox = number && glyphs(number);
            return {
              view: {top: view.top, bottom: view.bottom},
              line: box && {top: box.top, bottom: box.bottom},
              number: number && number.textContent,
              // The gutter's number ends before the line's text begins.
              apart: !!numberBox && numberBox.right <= glyphs(drawn).left,
              marked: !!box && marks.some((m) => m.top < box.bottom && m.bottom > box.top &&
                  m.width > 0),
              selected: e.CodeMirror.getSelection(),
            };
          }, text);
          const what = `line ${line}, line height ${lineHeight || 'the page\'s'}`;
          assert.ok(at.line && at.line.top >= at.view.top && at.line.bottom <= at.view.bottom,
              `${what}: ${JSON.stringify(at)}`);
          assert.equal(at.selected, text, what);
          assert.ok(at.marked, `${what}: the line is not highlighted`);
          assert.equal(at.number, String(line), what);
          assert.ok(at.apart, `${what}: the gutter covers the line`);
          if (line === 12000 && !lineHeight) await screenshot(page, 'web-bad-line', '.pane-box');
        }
      }
    });
  });
});
