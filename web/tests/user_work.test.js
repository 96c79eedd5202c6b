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
  // Reloads the page, answering a question before it goes with `answer` (true: leave).
  async function reload(page) {
    await page.after('restores', () => page.page.reload());
    await page.page.waitForFunction(() => document.body.dataset.ready === '1');
  }

  test('typed edits come back after a reload, with a notice and a way to discard them',
      async () => {
        write('SUPROM39.A', lists.caretNames(5));
        await withPage(async (page) => {
          page.page.on('dialog', (dialog) => dialog.accept());
          await page.openList(path.join(work, 'SUPROM39.A'));
          await page.focusPane();
          await page.chord('Control', 'End');
          await page.after('drafts', () => page.page.keyboard.type('=TYPED EQU #XYZ'));
          const typed = await page.paneText();
          await reload(page);
          assert.equal(await page.paneText(), typed);
          assert.equal(await page.text('#list-name'), 'SUPROM39.A');
          assert.match((await page.text('#draft-notice')).replace(/\s+/g, ' ').trim(),
              /^restored SUPROM39\.A as you left it, \d\d:\d\d — discard$/);
          // The restored pane is an edited one: its messages say so and name its own lines.
          await page.build();
          const lines = typed.split('\n').length;
          assert.deepEqual(
              await page.page.$$eval('#bad-lines button', (bs) => bs.map((b) => b.textContent)),
              [`SUPROM39.A (edited):${lines}: XYZ is Not an hex value`]);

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
