'use strict';

// Drives the page in Debian's chromium, headless, as a user would: files go in through the
// file inputs, buttons are pressed, downloads are read from the folder the browser saves them
// in. Every request the page makes is recorded.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');
const {spawn, spawnSync} = require('node:child_process');

const root = path.resolve(__dirname, '..', '..');
const pageDir = path.resolve(process.env.EPT_PAGE_DIR || path.join(root, 'build-web', 'page'));
const eptable = path.resolve(process.env.EPT_EPTABLE || path.join(root, 'build', 'cli', 'eptable'));
const chartReference = path.resolve(
    process.env.EPT_CHART_REFERENCE || path.join(root, 'build', 'web', 'ept_chart_reference'));

// The browser: $EPT_CHROMIUM, or the first of Debian's names for it found on PATH.
function findChromium() {
  if (process.env.EPT_CHROMIUM) return process.env.EPT_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

async function launchBrowser() {
  const puppeteer = require('puppeteer-core');
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = tempDir('ept-chromium-');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir,
    args,
  });
  browser.eptUserDataDir = userDataDir;
  return browser;
}

// Saves a picture of the whole page at `file`. The page lays out long lists only where they are
// in sight, so the window is first made as tall as the page (and given two frames to lay it out),
// as a window that shows the whole page would be; then it is set back.
async function wholePageScreenshot(page, file) {
  const viewport = page.viewport();
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  await page.setViewport({...viewport, height: Math.max(viewport.height, height)});
  await page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(done))));
  await page.screenshot({path: file, fullPage: true});
  await page.setViewport(viewport);
}

async function closeBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.eptUserDataDir, {recursive: true, force: true});
}

const pageUrl = pathToFileURL(path.join(pageDir, 'index.html')).href;

// One tab with the page. `requests` collects the address of every request it makes.
class PageDriver {
  static async open(browser, url = pageUrl) {
    const page = await browser.newPage();
    const driver = new PageDriver(page);
    page.on('request', (request) => driver.requests.push(request.url()));
    page.on('pageerror', (error) => driver.errors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') driver.errors.push(message.text());
    });
    driver.downloadDir = tempDir('ept-downloads-');
    driver.cdp = await page.createCDPSession();
    await driver.cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allowAndName',
      downloadPath: driver.downloadDir,
      eventsEnabled: true,
    });
    driver.cdp.on('Browser.downloadWillBegin', (event) => {
      driver.downloadNames.set(event.guid, event.suggestedFilename);
    });
    driver.cdp.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed' || event.state === 'canceled') {
        const waiter = driver.downloadWaiters.shift();
        if (waiter) waiter(event);
      }
    });
    // Each tab starts with no pane kept from another test's (the tab's own reloads keep it).
    const {identifier} = await page.evaluateOnNewDocument(() => {
      indexedDB.deleteDatabase('eptable');
    });
    await page.goto(url);
    await page.removeScriptToEvaluateOnNewDocument(identifier);
    await page.waitForFunction(() => document.body.dataset.ready === '1');
    return driver;
  }

  constructor(page) {
    this.page = page;
    this.requests = [];
    this.errors = [];
    this.downloadNames = new Map();
    this.downloadWaiters = [];
  }

  async close() {
    await this.page.close();
    fs.rmSync(this.downloadDir, {recursive: true, force: true});
  }

  async counter(name) {
    return this.page.evaluate((n) => Number(document.body.dataset[n] || 0), name);
  }

  // Runs `action` and waits until the page's counter `name` has gone up.
  async after(name, action) {
    const before = await this.counter(name);
    await action();
    await this.page.waitForFunction(
        (n, b) => Number(document.body.dataset[n] || 0) > b, {timeout: 60000}, name, before);
  }

  async openList(file) {
    const input = await this.page.$('#list-file');
    await this.after('loads', () => input.uploadFile(file));
  }

  async openTable(file) {
    const input = await this.page.$('#table-file');
    await this.after('opens', () => input.uploadFile(file));
  }

  // options: {pick: 'first'|'last', prefer: FILE or null, header: 48|49, skip: bool,
  // skipPointers: bool}
  async setOptions({pick = 'first', prefer = null, header = 48, skip = false,
    skipPointers = false}) {
    await this.page.click(`input[name="pick"][value="${pick}"]`);
    await this.page.click(`input[name="header"][value="${header}"]`);
    for (const [id, on] of [['skip-range', skip], ['skip-pointers', skipPointers]]) {
      const box = await this.page.$(`#${id}`);
      if ((await box.evaluate((e) => e.checked)) !== on) await box.click();
    }
    if (prefer) {
      const input = await this.page.$('#prefer-file');
      await input.uploadFile(prefer);
      await this.page.waitForFunction(
          (name) => document.getElementById('prefer-name').textContent === name, {},
          path.basename(prefer));
    } else if (!(await this.page.$eval('#prefer-clear', (b) => b.disabled))) {
      await this.page.click('#prefer-clear');
    }
  }

  async build() {
    await this.after('builds', () => this.page.click('#build'));
  }

  // Runs `action` (which makes the page download a file) and returns {name, bytes}.
  async download(action) {
    const done = new Promise((resolve) => this.downloadWaiters.push(resolve));
    await action();
    const event = await done;
    if (event.state !== 'completed') throw new Error('download ' + event.state);
    const file = path.join(this.downloadDir, event.guid);
    const bytes = fs.readFileSync(file);
    fs.rmSync(file);
    return {name: this.downloadNames.get(event.guid), bytes};
  }

  async downloadTable() {
    if (!(await this.visible('#table-download'))) {
      throw new Error('no table to download: ' + (await this.text('#build-error')) + ' ' +
          (await this.text('#bad-lines')));
    }
    return this.download(() => this.page.click('#table-download'));
  }

  async text(selector) {
    return this.page.$eval(selector, (e) => e.textContent);
  }

  // The list pane's text, LF between lines, as the page builds it.
  async paneText() {
    return this.page.$eval('#pane .CodeMirror', (e) => e.CodeMirror.getValue());
  }

  // Puts `text` in the pane as an edit of the user's (one that can be undone).
  async setPaneText(text) {
    await this.page.$eval('#pane .CodeMirror', (e, t) => {
      const editor = e.CodeMirror;
      editor.replaceRange(t, {line: 0, ch: 0}, {line: editor.lineCount(), ch: 0}, '+input');
    }, text);
  }

  // Gives the pane the keyboard's focus, its cursor where it was.
  async focusPane() {
    await this.page.$eval('#pane .CodeMirror', (e) => e.CodeMirror.focus());
  }

  // Presses `key` with `modifier` held, as Ctrl+F is typed.
  async chord(modifier, key) {
    await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(key);
    await this.page.keyboard.up(modifier);
  }

  async value(selector) {
    return this.page.$eval(selector, (e) => e.value);
  }

  // Whether the element is shown: not hidden, and laid out with some size (a style that
  // overrides the hidden attribute would show a hidden element).
  async visible(selector) {
    return this.page.$eval(selector, (e) => e.getClientRects().length > 0 &&
        e.checkVisibility({contentVisibilityAuto: true, visibilityProperty: true}));
  }
}

// Runs the native eptable; arguments may be Buffers (bytes that are not UTF-8), passed
// through bash's $'\xHH' quoting. Returns {status, stdout, stderr} as Buffers.
function runEptable(args, cwd) {
  const quoted = args.map((a) => {
    const bytes = Buffer.isBuffer(a) ? a : Buffer.from(a, 'utf8');
    return "$'" + Array.from(bytes, (b) => '\\x' + b.toString(16).padStart(2, '0')).join('') +
        "'";
  });
  const result = spawnSync('bash', ['-c', `exec ${quoted.join(' ')}`],
      {cwd, env: {...process.env, LC_ALL: 'C'}, maxBuffer: 64 << 20});
  if (result.error) throw result.error;
  return {status: result.status, stdout: result.stdout, stderr: result.stderr};
}

function eptableCommand(args, cwd) {
  return runEptable([eptable, ...args], cwd);
}

// The glyphs of bytes as the page (and the desktop program) shows them: Windows-1252, the
// five codes it leaves undefined as the control characters of the same value. Written out
// here: node's own decoder of that name reads ISO-8859-1.
const kHighGlyphs = [0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030,
  0x160, 0x2039, 0x152, 0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013,
  0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178];
const glyphOf = Array.from({length: 256},
    (_, b) => String.fromCharCode(b >= 0x80 && b < 0xa0 ? kHighGlyphs[b - 0x80] : b));
const byteOfGlyph = new Map(glyphOf.map((g, b) => [g, b]));

function latin(bytes) {
  let text = '';
  for (const b of bytes) text += glyphOf[b];
  return text;
}

/// The bytes of a text of such glyphs.
function windows1252Bytes(text) {
  return Buffer.from(Array.from(text, (c) => {
    if (!byteOfGlyph.has(c)) throw new Error(`no byte shows ${c}`);
    return byteOfGlyph.get(c);
  }));
}

// Whether every request went to the page's own files (or to the blob: and data: addresses
// the page makes itself). Returns the requests that did not.
function foreignRequests(requests, ownPrefix) {
  return requests.filter((url) =>
    !(url.startsWith(ownPrefix) || url.startsWith('blob:') || url.startsWith('data:')));
}

// Starts scripts/serve-web on a free port of 127.0.0.1, with `env` added to the environment.
// Returns its address and `stop`, which ends the server (if it still runs) and waits for its end.
async function serveWeb(env = {}) {
  const server = spawn(path.join(root, 'scripts', 'serve-web'), ['0'],
      {stdio: ['ignore', 'pipe', 'ignore'], env: {...process.env, ...env}});
  let running = true;
  const ended = new Promise((resolve) => server.on('exit', () => {
    running = false;
    resolve();
  }));
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const found = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (found) resolve(found[1]);
    });
    ended.then(() => reject(new Error('serve-web ended: ' + text)));
  });
  const stop = async () => {
    if (running) server.kill();
    await ended;
  };
  return {url, stop};
}

module.exports = {
  PageDriver, closeBrowser, eptableCommand, findChromium, foreignRequests, latin,
  launchBrowser, pageDir, pageUrl, eptable, chartReference, root, runEptable, serveWeb, tempDir,
  wholePageScreenshot, windows1252Bytes,
};
