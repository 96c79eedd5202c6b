'use strict';

// What the page owes a user's work: every build of a good list gives its table, the keyboard
// is never caught in the pane, edits come back after a reload, a list is saved with its own
// line ends, and a list of many bad lines stays usable.

const {describe, test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const h = require('./harness.js');
const lists = require('./lists.js');

const chromium = h.findChromium();
if (!chromium) {
  test('the page in a browser', {skip: 'no chromium on PATH (scripts/setup installs it)'},
      () => {});
  return;
}

const work = h.tempDir('ept-web-work-');
let browser;

function write(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

async function withPage(body) {
  const driver = await h.PageDriver.open(browser);
  try {
    await body(driver);
    assert.deepEqual(driver.errors, [], 'the page reported errors');
  } finally {
    await driver.close();
  }
}

// The texts of the bad-line buttons the page shows.
function badLines(page) {
  return page.page.$$eval('#bad-lines button', (bs) => bs.map((b) => b.textContent));
}

// The table eptable builds of `file`.
function cliTable(file) {
  const out = path.join(work, path.basename(file) + '.hp');
  const cli = h.eptableCommand(['build', file, '-o', out, '-q'], work);
  assert.equal(cli.status, 0, h.latin(cli.stderr));
  return fs.readFileSync(out);
}

before(async () => {
  browser = await h.launchBrowser();
});

after(async () => {
  if (browser) await h.closeBrowser(browser);
  fs.rmSync(work, {recursive: true, force: true});
});

describe('building again', () => {
  test('every build of a good list gives its table, whatever was built before', async () => {
    const example = path.join(h.root, 'examples', 'example.a');
    const lf = lists.sharedAddresses(7);
    const crlf = Buffer.from(h.latin(lf).replace(/\n/g, '\r\n'), 'latin1');
    write('shared.a', lf);
    const expected = cliTable(path.join(work, 'shared.a'));
    await withPage(async (page) => {
      const builtTable = async (what) => {
        await page.build();
        assert.equal(await page.visible('#build-error'), false,
            `${what}: ${await page.text('#build-error')}`);
        return (await page.downloadTable()).bytes;
      };
      for (let k = 0; k < 2; ++k) {
        await page.after('loads', () => page.page.click('#example'));
        assert.ok((await builtTable(`example, build ${k + 1}`)).equals(cliTable(example)));
      }
      // The same shared addresses, from a file saved with LF and then with CR LF.
      for (const [name, bytes] of [['shared.a', lf], ['shared-crlf.a', crlf], ['shared.a', lf]]) {
        await page.openList(write(name, bytes));
        assert.ok((await builtTable(name)).equals(expected), name);
      }
      // A row chosen before the list is opened again is no choice of the new list's.
      await page.page.select('#shared tbody tr:first-child select', '1');
      await page.build();
      await page.openList(path.join(work, 'shared.a'));
      assert.ok((await builtTable('reopened after a choice')).equals(expected));
    });
  });
});

describe('the keyboard in the pane', () => {
  test('Tab, Shift+Tab and Escape leave the pane and put nothing in it', async () => {
    write('keys.a', lists.caretNames(3));
    await withPage(async (page) => {
      await page.openList(path.join(work, 'keys.a'));
      const text = await page.paneText();
      const focus = () => page.page.evaluate(() => {
        const e = document.activeElement;
        return {inPane: document.getElementById('pane').contains(e), id: e.id,
          name: e.name || '', value: e.value || ''};
      });
      const cases = [
        {keys: ['Tab'], at: {inPane: false, id: '', name: 'pick', value: 'first'}},
        {keys: ['Escape'], at: {inPane: false, id: '', name: 'pick', value: 'first'}},
        {keys: ['Shift', 'Tab'], at: {inPane: false, id: 'pane-download', name: '', value: ''}},
      ];
      for (const {keys, at} of cases) {
        await page.focusPane();
        assert.equal((await focus()).inPane, true);
        if (keys.length === 2) await page.chord(keys[0], keys[1]);
        else await page.page.keyboard.press(keys[0]);
        assert.deepEqual(await focus(), at, keys.join('+'));
        assert.equal(await page.paneText(), text, `${keys.join('+')} changed the pane`);
      }
      // Forward from the pane, Tab reaches Build.
      await page.focusPane();
      let reached = false;
      for (let k = 0; k < 12 && !reached; ++k) {
        await page.page.keyboard.press('Tab');
        reached = await page.page.evaluate(() => document.activeElement.id === 'build');
      }
      assert.ok(reached, 'Build is not reached by Tab from the pane');
    });
  });
});

describe('"Download list" and line ends', () => {
  test('a list comes back with its own line ends; a typed one with CR LF', async () => {
    const lines = ['=ONE EQU #00001', '=TWO EQU #00002', '=THREE EQU #00003'];
    const cases = [
      {name: 'lf.a', end: '\n'},
      {name: 'cr.a', end: '\r'},
      {name: 'crlf.a', end: '\r\n'},
    ];
    await withPage(async (page) => {
      for (const {name, end} of cases) {
        const bytes = Buffer.from(lines.join(end) + end);
        await page.openList(write(name, bytes));
        const saved = await page.download(() => page.page.click('#pane-download'));
        assert.equal(saved.name, name);
        assert.ok(saved.bytes.equals(bytes), `${name}: ${JSON.stringify(h.latin(saved.bytes))}`);
        // An edit keeps the line end too.
        await page.setPaneText(lines.slice(1).join('\n') + '\n');
        const edited = await page.download(() => page.page.click('#pane-download'));
        assert.ok(edited.bytes.equals(Buffer.from(lines.slice(1).join(end) + end)), name);
      }
    });
    await withPage(async (page) => {
      await page.focusPane();
      await page.page.keyboard.type(lines.join('\n'));
      const saved = await page.download(() => page.page.click('#pane-download'));
      assert.equal(saved.name, 'untitled.a');
      assert.ok(saved.bytes.equals(Buffer.from(lines.join('\r\n'))));
    });
  });
});

describe('edits kept in the browser', () => {
  // Reloads the tab and waits until the page has put back what it kept.
  async function reload(page) {
    await page.after('restores', () => page.page.reload());
    await page.page.waitForFunction(() => document.body.dataset.ready === '1');
  }

  test('typed edits come back after a reload, with a notice and a way to discard them',
      async () => {
        // A bad line of the file, which keeps its file's number after the edit.
        write('SUPROM39.A', Buffer.concat([Buffer.from('* head\n\n=FILEBAD EQU #0G\n'),
          lists.caretNames(5)]));
        await withPage(async (page) => {
          page.page.on('dialog', (dialog) => dialog.accept());
          await page.openList(path.join(work, 'SUPROM39.A'));
          await page.focusPane();
          await page.chord('Control', 'End');
          await page.after('drafts', () => page.page.keyboard.type('=TYPED EQU #XYZ'));
          const typed = await page.paneText();
          await page.build();
          const named = await badLines(page);
          assert.equal(named.length, 2);
          assert.equal(named[0], 'SUPROM39.A:3: 0G is Not an hex value');
          await reload(page);
          assert.equal(await page.paneText(), typed);
          assert.equal(await page.text('#list-name'), 'SUPROM39.A');
          assert.match((await page.text('#draft-notice')).replace(/\s+/g, ' ').trim(),
              /^restored SUPROM39\.A as you left it, \d\d:\d\d — discard$/);
          // The restored pane names its lines as before the reload: by the file where a line is
          // as it was opened, by the pane where it was typed.
          await page.build();
          assert.deepEqual(await badLines(page), named);

          // Discarded, it is gone for good.
          await page.after('drafts', () => page.page.click('#draft-discard'));
          assert.equal(await page.paneText(), '');
          assert.equal(await page.visible('#draft-notice'), false);
          await page.page.reload();
          await page.page.waitForFunction(() => document.body.dataset.ready === '1');
          assert.equal(await page.paneText(), '');
          assert.equal(await page.counter('restores'), 0);
        });
      });

  test('a list opened and not edited comes back as opened, numbered by its file', async () => {
    const bytes = Buffer.from('* head\n=ONE EQU #00001\n\n=TWO EQU #0000X\n');
    write('opened.a', bytes);
    await withPage(async (page) => {
      await page.after('drafts', () => page.openList(path.join(work, 'opened.a')));
      await reload(page);
      assert.equal(await page.paneText(), '=ONE EQU #00001\n=TWO EQU #0000X\n');
      await page.build();
      assert.deepEqual(
          await page.page.$$eval('#bad-lines button', (bs) => bs.map((b) => b.textContent)),
          ['opened.a:4: 0000X is Not an hex value']);
      // Its own line end goes with it.
      const saved = await page.download(() => page.page.click('#pane-download'));
      assert.ok(saved.bytes.equals(Buffer.from('=ONE EQU #00001\n=TWO EQU #0000X\n')));
    });
  });

  // Each draft holds the pane alone, and the list opened is kept beside it once; a draft kept
  // by the page before, which held the list opened itself, comes back as it always did.
  test('an edited pane comes back numbered against its list, in either way it was kept',
      async () => {
        write('kept.a', Buffer.from('* head\n=A EQU #00001\n\n=B EQU #0000X\n'));
        const expected = ['kept.a:4: 0000X is Not an hex value',
          'kept.a: pane line 3: Q is Not an hex value'];
        await withPage(async (page) => {
          page.page.on('dialog', (dialog) => dialog.accept());
          await page.openList(path.join(work, 'kept.a'));
          await page.focusPane();
          await page.chord('Control', 'End');
          await page.after('drafts', () => page.page.keyboard.type('=NEW EQU #Q'));
          await page.after('drafts', () => page.page.keyboard.type('\n=MORE EQU #2'));
          await page.build();
          assert.deepEqual(await badLines(page), expected);
          const kept = await page.page.evaluate(() => new Promise((resolve) => {
            indexedDB.open('eptable').onsuccess = (event) => {
              const request = event.target.result.transaction('pane').objectStore('pane')
                  .get('draft');
              request.onsuccess = () => resolve(request.result);
            };
          }));
          assert.equal(kept.opened, undefined, 'the draft holds no list opened');
          assert.equal(kept.fileLines, undefined);
          await reload(page);
          await page.build();
          assert.deepEqual(await badLines(page), expected);

          // As a draft was kept before: the list opened and its file lines inside it.
          await page.page.evaluate(() => new Promise((resolve) => {
            indexedDB.open('eptable').onsuccess = (event) => {
              const transaction = event.target.result.transaction('pane', 'readwrite');
              const store = transaction.objectStore('pane');
              store.delete('opened');
              store.put({name: 'kept.a', text: '=A EQU #00001\n=B EQU #0000X\n=NEW EQU #Q\n',
                fileLines: [2, 4], lineEnd: '\n', edited: true,
                opened: '=A EQU #00001\n=B EQU #0000X\n', saved: false, at: Date.now()},
              'draft');
              transaction.oncomplete = resolve;
            };
          }));
          // Each document counts its own restores.
          await page.page.reload();
          await page.page.waitForFunction(() => document.body.dataset.restores === '1');
          assert.equal(await page.text('#list-name'), 'kept.a');
          await page.build();
          assert.deepEqual(await badLines(page), expected);
        });
      });

  test('closing the tab asks first where the pane has edits in no file', async () => {
    write('close.a', lists.caretNames(6));
    // Closes the tab as a user does, and says whether the page asked before it went.
    async function closeAsks(prepare) {
      const page = await h.PageDriver.open(browser);
      try {
        await page.openList(path.join(work, 'close.a'));
        await prepare(page);
        const asked = [];
        page.page.on('dialog', (dialog) => {
          asked.push(dialog.type());
          dialog.accept();
        });
        const closed = new Promise((resolve) => page.page.once('close', resolve));
        await page.page.close({runBeforeUnload: true});
        await closed;
        assert.deepEqual(page.errors, []);
        return asked;
      } finally {
        fs.rmSync(page.downloadDir, {recursive: true, force: true});
      }
    }
    const typeLine = async (page) => {
      await page.focusPane();
      await page.chord('Control', 'End');
      await page.page.keyboard.type('=MORE EQU #00009\n');
    };
    const cases = [
      {what: 'opened, not edited', prepare: async (page) => page.focusPane(), asks: []},
      {what: 'edited', prepare: typeLine, asks: ['beforeunload']},
      {what: 'edited, then downloaded', asks: [], prepare: async (page) => {
        await typeLine(page);
        await page.download(() => page.page.click('#pane-download'));
      }},
      {what: 'edited, then undone', asks: [], prepare: async (page) => {
        await typeLine(page);
        await page.chord('Control', 'z');
      }},
    ];
    for (const {what, prepare, asks} of cases) {
      assert.deepEqual(await closeAsks(prepare), asks, what);
    }
  });
});

describe('lines out of range', () => {
  const good = ['=ONE EQU #00001', '=TWO EQU #00002', '=THREE EQU #00003'];
  const wide = ['=W1 EQU #100000', '=W2 EQU #FFFFFFF', '=W3 EQU #123456'];

  test('the message says which way to take; Remove takes them out in one undoable edit',
      async () => {
        const cases = [
          {name: 'mixed.a', lines: [good[0], wide[0], '=NOTHEX EQU #12G45', good[1], wide[1],
            wide[2], good[2]], left: ['mixed.a:3: 12G45 is Not an hex value']},
          {name: 'wide.a', lines: [wide[0], good[0], good[1], wide[1], good[2], wide[2]],
            left: []},
        ];
        await withPage(async (page) => {
          for (const {name, lines, left} of cases) {
            const file = write(name, Buffer.from(lines.join('\r\n') + '\r\n'));
            await page.openList(file);
            const opened = await page.paneText();
            await page.build();
            assert.equal(await page.visible('#out-of-range-box'), true, name);
            assert.equal(await page.text('#remove-out-of-range'), 'Remove the 3 lines out of range');
            const note = await page.text('#out-of-range-note');
            assert.match(note, /remove them from the pane/, name);
            assert.match(note, /Leave out the lines/, name);

            await page.after('builds', () => page.page.click('#remove-out-of-range'));
            assert.equal(await page.paneText(),
                lines.filter((l) => !wide.includes(l)).join('\n') + '\n', name);
            assert.match(await page.text('#pane-status'),
                /^3 lines out of range taken out of the pane \(Ctrl\+Z puts them back\)$/);
            assert.deepEqual(await badLines(page), left, name);
            if (left.length === 0) {
              // What is left builds the table that eptable builds, leaving them out.
              const cli = h.eptableCommand(['build', name, '-o', 'left.hp', '-q',
                '--skip-out-of-range'], work);
              assert.equal(cli.status, 0, h.latin(cli.stderr));
              assert.ok((await page.downloadTable()).bytes.equals(
                  fs.readFileSync(path.join(work, 'left.hp'))));
            }
            // One Ctrl+Z in the pane puts every one back.
            await page.focusPane();
            await page.chord('Control', 'z');
            assert.equal(await page.paneText(), opened, name);
          }
          // Lines that cannot be read, none of them out of range: nothing to remove.
          await page.openList(write('nothex.a', Buffer.from('=A EQU #XYZ\n=B EQU #1\n')));
          await page.build();
          assert.equal(await page.visible('#bad-lines-box'), true);
          assert.equal(await page.visible('#out-of-range-box'), false);
        });
      });

  test('24,000 of them: the first 20, the count of the rest, and all on request', async () => {
    const n = 24000;
    const lines = Array.from({length: n}, (_, i) =>
      `=N${i} EQU #${(0x100000 + i * 37).toString(16).toUpperCase()}\n`);
    write('allwide.a', Buffer.from(lines.join('')));
    // eptable names the first 20 as it refuses the list, and every one as it leaves it out.
    const refused = h.eptableCommand(['build', 'allwide.a', '-o', 'x.hp', '-q'], work);
    const cliBad = h.latin(refused.stderr).split('\n').filter((l) => l.startsWith('eptable: '))
        .map((l) => l.slice('eptable: '.length));
    const skipped = h.eptableCommand(['build', 'allwide.a', '-o', 'x.hp', '-q',
      '--skip-out-of-range'], work);
    const cliSkipped = h.latin(skipped.stderr).split('\n')
        .filter((l) => l.startsWith('eptable: warning: ')).map((l) => l.slice(9));
    assert.equal(cliSkipped.length, n);
    await withPage(async (page) => {
      await page.openList(path.join(work, 'allwide.a'));
      await page.build();
      assert.deepEqual(await badLines(page), cliBad.slice(0, 20));
      assert.equal(cliBad[20], 'and 23980 more lines that cannot be read');
      assert.equal((await page.text('#bad-lines-box .more')).replace(/\s+/g, ' ').trim(),
          'and 23980 more lines that cannot be read show all');
      assert.equal(await page.text('#remove-out-of-range'), 'Remove the 24000 lines out of range');

      // All of them, in a box that lays out only the rows in sight.
      await page.after('showAll', () => page.page.click('#bad-lines-box .more button'));
      const rows = () => page.page.$$eval('#bad-lines-box .fault-row', (rs) => rs.map((r) => ({
        text: r.textContent, at: Number(r.getAttribute('aria-posinset')),
        of: Number(r.getAttribute('aria-setsize')),
      })));
      let drawn = await rows();
      assert.ok(drawn.length > 0 && drawn.length < 200, `${drawn.length} rows laid out`);
      assert.deepEqual(drawn[0], {text: cliBad[0], at: 1, of: n});
      await page.page.$eval('#bad-lines-box .fault-scroll', (box) => {
        box.scrollTop = box.scrollHeight;
      });
      await page.page.waitForFunction(() => Array.from(
          document.querySelectorAll('#bad-lines-box .fault-row'),
          (r) => r.getAttribute('aria-posinset')).includes('24000'));
      drawn = await rows();
      assert.ok(drawn.length < 200, `${drawn.length} rows laid out`);
      const last = drawn.find((r) => r.at === n);
      assert.equal(last.text, cliSkipped[n - 1].replace(/^warning: /, '')
          .replace(/; line left out$/, ''));
      // A row chosen there puts the cursor on its line.
      await page.page.click('#bad-lines-box .fault-row[aria-posinset="24000"] button');
      assert.equal(await page.page.$eval('#pane .CodeMirror',
          (e) => e.CodeMirror.getCursor('from').line + 1), n);

      // Every line left out: the page says so, and lists them as it lists bad lines.
      await page.setOptions({skip: true});
      await page.build();
      assert.equal(await page.text('#build-error'),
          'allwide.a: all 24000 lines were left out: there is no entry to put in a table');
      assert.deepEqual(await page.page.$$eval('#skipped li', (ls) => ls.map((l) => l.textContent)),
          cliSkipped.slice(0, 20));
      assert.equal((await page.text('#skipped-box .more')).replace(/\s+/g, ' ').trim(),
          'and 23980 more lines left out show all');
      await page.setOptions({});
    });
  });
});

describe('what a user notices on any screen', () => {
  test('the focus ring of a file input is drawn on its button, not on the name beside it',
      async () => {
        await withPage(async (page) => {
          for (const id of ['list-file', 'prefer-file', 'table-file']) {
            // Reached by the keyboard, as a user reaches it.
            await page.page.focus(`#${id}`);
            await page.chord('Shift', 'Tab');
            await page.page.keyboard.press('Tab');
            const rings = await page.page.evaluate((i) => {
              const input = document.getElementById(i);
              const ring = (e) => getComputedStyle(e).outlineStyle;
              return {focused: document.activeElement === input,
                button: ring(document.querySelector(`label[for="${i}"]`)),
                name: ring(input.nextElementSibling)};
            }, id);
            assert.deepEqual(rings, {focused: true, button: 'solid', name: 'none'}, id);
          }
        });
      });

  test('at 200 % zoom every choice of an option stands beside its title', async () => {
    await withPage(async (page) => {
      // A 1100 px window at 200 %: 550 px of the page's own, each two pixels wide.
      await page.page.setViewport({width: 550, height: 900, deviceScaleFactor: 2});
      const rows = await page.page.$$eval('#options .option-row', (rs) => rs.map((r) => {
        const title = r.querySelector(':scope > span:first-child');
        const titleRight = title ? title.getBoundingClientRect().right : -Infinity;
        return {
          title: title ? title.textContent : '',
          under: Array.from(r.querySelectorAll('label, button'))
              .filter((c) => c.getClientRects().length > 0 &&
                  c.getBoundingClientRect().left < titleRight)
              .map((c) => c.textContent.trim()),
          cut: r.scrollWidth > r.clientWidth,
        };
      }));
      // The choices of a shared address, the preferred names, the header and the two kinds of
      // lines to leave out.
      assert.equal(rows.length, 5);
      for (const row of rows) assert.deepEqual(row, {title: row.title, under: [], cut: false});
    });
  });

  test('in dark mode the charts\' frames are the page\'s, the charts the same pixels', async () => {
    await withPage(async (page) => {
      await page.after('loads', () => page.page.click('#example'));
      await page.build();
      const look = () => page.page.evaluate(() => {
        const panel = getComputedStyle(document.documentElement).getPropertyValue('--panel');
        const probe = document.createElement('div');
        probe.style.background = panel;
        document.body.append(probe);
        const pageFrame = getComputedStyle(probe).backgroundColor;
        probe.remove();
        return {
          frames: Array.from(document.querySelectorAll('#charts figure'),
              (f) => getComputedStyle(f).backgroundColor === pageFrame),
          pixels: Array.from(document.querySelectorAll('#charts canvas'), (c) =>
            Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data).join()),
          pageFrame,
        };
      });
      await page.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'light'}]);
      const light = await look();
      await page.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
      const dark = await look();
      assert.notEqual(light.pageFrame, dark.pageFrame);
      assert.deepEqual(light.frames, [true, true]);
      assert.deepEqual(dark.frames, [true, true]);
      assert.deepEqual(dark.pixels, light.pixels);
      const shots = path.join(h.root, 'build', 'screenshots');
      fs.mkdirSync(shots, {recursive: true});
      await (await page.page.$('#charts')).screenshot({path: path.join(shots, 'web-dark-charts.png')});
    });
  });

  test('on a phone every radio button and the checkbox is a target of 24 px at least',
      async () => {
        await withPage(async (page) => {
          await page.page.setViewport({width: 360, height: 740, deviceScaleFactor: 2,
            isMobile: true, hasTouch: true});
          const small = await page.page.$$eval('input[type="radio"], input[type="checkbox"]',
              (inputs) => inputs.map((i) => ({what: i.name || i.id, box: i.getBoundingClientRect()}))
                  .filter(({box}) => box.width < 24 || box.height < 24)
                  .map(({what, box}) => `${what}: ${box.width} x ${box.height}`));
          assert.deepEqual(small, []);
        });
      });

  test('a new version of a served page says it is ready, and a reload shows it', async () => {
    // The page served from a copy of its folder, which the test then changes.
    const site = h.tempDir('ept-web-site-');
    fs.cpSync(h.pageDir, path.join(site, 'page'), {recursive: true});
    const {url, stop} = await h.serveWeb({EPT_WEB_BUILD_DIR: site});
    try {
      const page = await h.PageDriver.open(browser, url + 'index.html');
      try {
        await page.page.evaluate(() => navigator.serviceWorker.ready);
        await page.page.waitForFunction(async () => navigator.serviceWorker.controller !== null &&
            (await (await caches.open('eptable-page-v4')).keys()).length >= 12);
        // The same files again: nothing new.
        await page.page.reload();
        await page.page.waitForFunction(() => document.body.dataset.ready === '1');
        await page.page.evaluate(() => navigator.serviceWorker.ready);
        assert.equal(await page.visible('#update-notice'), false);

        // A new version on the server: the kept page shows, and says a new one is ready.
        const app = path.join(site, 'page', 'app.js');
        fs.appendFileSync(app, '\ndocument.body.dataset.version = "new";\n');
        fs.utimesSync(app, new Date(), new Date(Date.now() + 5000));
        await page.after('updates', () => page.page.reload());
        assert.equal((await page.text('#update-notice')).replace(/\s+/g, ' ').trim(),
            'a new version is ready — reload');
        assert.equal(await page.page.evaluate(() => document.body.dataset.version), undefined);
        await page.page.click('#update-reload');
        await page.page.waitForFunction(() => document.body.dataset.version === 'new');
        await page.page.waitForFunction(() => document.body.dataset.ready === '1');
        assert.equal(await page.visible('#update-notice'), false);
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    } finally {
      await stop();
      fs.rmSync(site, {recursive: true, force: true});
    }
  });
});
