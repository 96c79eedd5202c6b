'use strict';

// What a screen reader and a keyboard meet in the page: axe-core (pinned in package-lock.json)
// finds no violation at start, after a build, after a failed build (its first bad lines and
// all of them) and with a table opened.

const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const h = require('./harness.js');
const lists = require('./lists.js');

if (!h.findChromium()) {
  test('the page in a browser', {skip: 'no chromium on PATH (scripts/setup installs it)'},
      () => {});
  return;
}

const work = h.tempDir('ept-web-axe-');
let browser;

before(async () => {
  browser = await h.launchBrowser();
});

after(async () => {
  if (browser) await h.closeBrowser(browser);
  fs.rmSync(work, {recursive: true, force: true});
});

// axe-core's violations on the page as it stands: each rule's id and the elements it names.
async function violations(page) {
  if (!(await page.page.evaluate(() => typeof window.axe === 'object'))) {
    await page.page.addScriptTag({path: require.resolve('axe-core/axe.min.js')});
  }
  // preload off: axe would fetch the style sheets again, which a file:// page may not.
  return page.page.evaluate(async () => {
    const results = await window.axe.run(document, {resultTypes: ['violations'], preload: false});
    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' '))
        .join(', ')}`);
  });
}

test('axe-core finds no violation in any state of the page', async () => {
  const good = path.join(work, 'good.a');
  fs.writeFileSync(good, lists.sharedAddresses(5));
  const bad = path.join(work, 'bad.a');
  fs.writeFileSync(bad, Buffer.from('=GOOD EQU #00001\n=WIDE EQU #1000000\n=NOTHEX EQU #XYZ\n'));
  const many = path.join(work, 'many.a');
  fs.writeFileSync(many, Buffer.from(Array.from({length: 30}, (_, i) =>
    `=W${i} EQU #${(0x100000 + i).toString(16)}\n`).join('')));
  const table = path.join(work, 'good.hp');
  assert.equal(h.eptableCommand(['build', good, '-o', table, '-q'], work).status, 0);

  const page = await h.PageDriver.open(browser);
  try {
    for (const scheme of ['light', 'dark']) {
      await page.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
      const states = [
        ['at start', async () => {}],
        ['after a build', async () => {
          await page.openList(good);
          await page.build();
          assert.equal(await page.visible('#table-download'), true);
        }],
        ['after a failed build', async () => {
          await page.openList(bad);
          await page.build();
          assert.equal(await page.visible('#bad-lines-box'), true);
        }],
        ['with every bad line shown', async () => {
          await page.openList(many);
          await page.build();
          await page.after('showAll', () => page.page.click('#bad-lines-box .more button'));
        }],
        ['with a table opened', async () => {
          await page.openTable(table);
          assert.equal(await page.visible('#lookup-box'), true);
        }],
      ];
      for (const [state, reach] of states) {
        await reach();
        assert.deepEqual(await violations(page), [], `${state}, ${scheme}`);
      }
      await page.page.reload();
      await page.page.waitForFunction(() => document.body.dataset.ready === '1');
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});
