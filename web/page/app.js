'use strict';

// The page around the core: it reads files, shows the core's answers and writes downloads.
// The core runs in the worker (worker.js), which also turns the pane's text into bytes and
// back; the page's own thread only moves the answers into the page, a little at a time.
//
// What a build shows (its download, summary, charts, hash browser and shared-address rows)
// belongs to the exact pane text, options and choices it was built from: any change hides it
// until the next build ends, and a build whose input changed while it ran is not shown.

(() => {
  const $ = (id) => document.getElementById(id);

  const decoder = new TextDecoder('windows-1252');

  function bytesToText(bytes) {
    return decoder.decode(bytes);
  }

  function hex5(value) {
    return (value >>> 0).toString(16).toUpperCase().padStart(5, '0');
  }

  // LIST with its extension replaced, as the command line names its default table.
  // The name of a download written from the file `name`: kind 'table', 'list', 'symbols' or
  // 'choices', by the core's rule.
  function defaultName(name, kind) {
    return call('defaultName', {name, kind});
  }

  function countEvent(name) {
    const body = document.body;
    body.dataset[name] = String(Number(body.dataset[name] || 0) + 1);
  }

  // Lets the page's thread run other work (input, painting) before going on.
  function yieldToPage() {
    return new Promise((resolve) => setTimeout(resolve, 0));
  }

  // ---- The worker ----

  const worker = new Worker(URL.createObjectURL(new Blob([
    'var _scriptDir;\nvar createEptModule = ' + createEptModule.toString() + ';\n(' +
        eptWorkerMain.toString() + ')(self, createEptModule);\n',
  ], {type: 'text/javascript'})));
  const pending = new Map();
  let nextId = 1;
  let onProgress = null;
  // The list and edit (inputNow's list and pane) of the pane text that the worker holds from
  // the last build, or null.
  let paneSent = null;
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.progress) {
      if (onProgress) onProgress(message.progress);
      return;
    }
    const request = pending.get(message.id);
    pending.delete(message.id);
    if (message.error !== undefined) {
      request.reject(new Error(message.error));
    } else {
      request.resolve(message.result);
    }
  };
  worker.onerror = (event) => {
    showBuildError('The page could not start its worker: ' + event.message);
  };

  function call(op, args, transfer) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      pending.set(id, {resolve, reject});
      worker.postMessage({id, op, args}, transfer || []);
    });
  }

  // ---- Downloads ----

  // `bytes`: a Uint8Array or a Blob.
  function offerDownload(link, bytes, name) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = 'Download ' + name;
    link.hidden = false;
  }

  // The debugger's symbol file of the table of build `serial` (the worker's number of it),
  // beside the table, unless the input changed or another build came meanwhile.
  async function offerSymbols(serial, name, input) {
    const symbols = await call('symbols', {serial});
    if (!symbols || !sameInput(input, inputNow())) return;
    if (symbols.error) return showBuildError(bytesToText(symbols.error));
    const link = $('symbols-download');
    offerDownload(link, symbols.file, name);
    link.textContent = 'Download symbols (.o)';
    link.title = `${name}: ${symbols.symbols} symbols` +
      symbols.leftOut.map((fault) => `\nleft out: ${bytesToText(fault)}`).join('');
  }

  function withdrawDownload(link) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.removeAttribute('href');
    link.hidden = true;
  }

  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function onDrop(zone, handle) {
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      const file = event.dataTransfer.files[0];
      if (file) handle(file);
    });
  }

  // ---- The charts: surfaces drawn pixel by pixel, never cleared, as the window's images ----

  // The histogram's colours by name length, from the core (the system colours as the classic
  // desktop has them).
  let colors = [];

  // A build's surfaces are never cleared; a table's charts show that table alone (`fresh`).
  function surface(canvas, fresh) {
    const context = canvas.getContext('2d', {willReadFrequently: true});
    if (!canvas.dataset.made || fresh) {
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, canvas.width, canvas.height);
      canvas.dataset.made = '1';
    }
    return context;
  }

  function colorOf(index) {
    return colors[index].rgb;
  }

  function drawScatter(canvas, points, fresh) {
    const context = surface(canvas, fresh);
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    // The pixels and the width read once: each read of either is a call into the browser.
    const {data, width} = image;
    for (let i = 0; i < points.length; i += 2) {
      const at = (points[i + 1] * width + points[i]) * 4;
      data[at] = 0;
      data[at + 1] = 0;
      data[at + 2] = 0;
      data[at + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  }

  // A rectangle covers the pixels from its left corner up to, not including, its right one,
  // and likewise in height; one of height 0 draws nothing (as the window draws them).
  function drawHistogram(canvas, rects, fresh) {
    const context = surface(canvas, fresh);
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    const {data, width, height} = image;
    for (let i = 0; i < rects.length; i += 5) {
      const [r, g, b] = colorOf(rects[i + 4]);
      const left = Math.max(0, Math.min(rects[i], rects[i + 2]));
      const right = Math.min(width, Math.max(rects[i], rects[i + 2]));
      const top = Math.max(0, Math.min(rects[i + 1], rects[i + 3]));
      const bottom = Math.min(height, Math.max(rects[i + 1], rects[i + 3]));
      for (let y = top; y < bottom; ++y) {
        for (let x = left; x < right; ++x) {
          const at = (y * width + x) * 4;
          data[at] = r;
          data[at + 1] = g;
          data[at + 2] = b;
          data[at + 3] = 255;
        }
      }
    }
    context.putImageData(image, 0, 0);
  }

  // ---- The list pane ----

  // The pane is an editor that lays out only the lines in sight, so that a list of any length
  // opens, scrolls and takes keys at once. Its text has LF between lines. Its state of edits
  // (CodeMirror's change generation) tells one text from another without comparing them.
  // `lineEnd` is the file's own, which "Download list" writes back (CR LF for a typed list).
  // `opened` is the pane's text as the list was opened (null for a typed list), which the core
  // numbers the lines of an edited pane against; `fileLines` the file's line of each of its
  // lines, as the core read them; `byFile` whether the core names the lines by the file's numbers.
  // openedKey: what the worker calls the list opened, which it holds, while the pane holds it
  // unedited (null: a build sends the pane's text).
  // openedId: the list opened's id in the database of drafts (null: none opened).
  const list = {name: 'untitled.a', generation: 0, fileLines: [], serial: 0, lineEnd: '\r\n',
    opened: null, openedKey: null, openedId: null, byFile: false};
  // The file's line of each pane line as the core last numbered the pane (0: a line edited or
  // added since the list was opened), while the pane comes from a file.
  let paneFileLines = [];
  let paneVersion = 0;  // counts the pane's changes
  const editor = CodeMirror($('pane'), {
    value: '',
    lineNumbers: true,
    lineNumberFormatter: gutterNumber,
    screenReaderLabel: 'List lines',
    // The lines themselves take the keys, inside the box that scrolls them: a screen reader
    // reads the line at the cursor, and the scrolled box holds what has the focus.
    inputStyle: 'contenteditable',
    placeholder: '=DUP EQU #03188',
    spellcheck: false,
    autocorrect: false,
    autocapitalize: false,
    // Find as the desktop program does: Ctrl+F asks, Enter and F3 go on, Shift+F3 back; Ctrl+G
    // goes to a line. The questions stand under the lines, where they cover none of the first.
    search: {bottom: true},
    // Tab and Shift+Tab leave the pane, as they leave the window's pane (a list needs no
    // indenting), and so does Escape: the keyboard never stays caught in it.
    extraKeys: {
      'Tab': false,
      'Shift-Tab': false,
      'Esc': () => leavePane(),
      'Ctrl-F': 'findPersistent',
      'Cmd-F': 'findPersistent',
      'F3': 'findPersistentNext',
      'Shift-F3': 'findPersistentPrev',
      'Ctrl-G': () => askLine(),
      'Cmd-G': () => askLine(),
    },
  });

  function paneText() {
    return editor.getValue();
  }

  // Escape in the pane: the focus goes to the next control after it, as Tab takes it.
  function leavePane() {
    const pane = $('pane');
    const controls = Array.from(document.querySelectorAll(
        'button, a[href], input, select, textarea, summary, [tabindex]:not([tabindex="-1"])'));
    const next = controls.find((c) => !pane.contains(c) && !c.disabled &&
        !(c.type === 'radio' && !c.checked) &&
        c.getClientRects().length > 0 &&
        (pane.compareDocumentPosition(c) & Node.DOCUMENT_POSITION_FOLLOWING));
    if (next) next.focus();
    else editor.getInputField().blur();
  }

  function paneEmpty() {
    return editor.lineCount() === 1 && editor.getLine(0) === '';
  }

  // Whether the pane holds the list as it was opened (edits undone count as none).
  function unedited() {
    return list.generation !== 0 && editor.isClean(list.generation);
  }

  // The pane's lines, a last empty line after the final line break not counted.
  function paneLines() {
    const n = editor.lineCount();
    return editor.getLine(n - 1) === '' ? n - 1 : n;
  }

  // Whether the pane's lines go by the numbers of the file it was opened from, as the core says
  // (a typed list has its own): the window's go to line asks the same.
  function fromFile() {
    return list.byFile;
  }

  // The number a line goes by, as the messages name it: the core's rule (a line keeps its line
  // of the file until it is edited; 0 for one edited or added, which the messages call by its
  // line of the pane), or its line of the pane for a typed list. The empty line after the
  // list's last line break is no line of the file: it has none (null).
  function lineNumber(paneLine) {
    if (!fromFile()) return paneLine;
    return paneLine <= paneFileLines.length ? paneFileLines[paneLine - 1] : null;
  }

  // The editor sizes the gutter by the label of the last line: the empty line's blank label is
  // as wide as the widest number (the digits are as wide as a space in the pane's font). A line
  // edited or added since the list was opened has no line of the file: "+".
  function gutterNumber(paneLine) {
    const number = lineNumber(paneLine);
    if (number === 0) return '+';
    if (number !== null) return String(number);
    return '\u00a0'.repeat(String(list.fileLines.at(-1) || '').length);
  }

  // The pane's version (paneVersion) that paneFileLines number.
  let numbersVersion = -1;

  function showFileLines(numbers) {
    paneFileLines = numbers;
    numbersVersion = paneVersion;
    editor.setOption('lineNumberFormatter', (n) => gutterNumber(n));
    showPosition();
    countEvent('numbers');
  }

  // The core numbers the edited pane: one request at a time, sent again while the pane changed
  // during the last one; what the pane no longer holds is not shown.
  let fileLinesAsked = false;
  async function askFileLines() {
    if (fileLinesAsked) return;
    fileLinesAsked = true;
    try {
      while (fromFile() && !unedited()) {
        const version = paneVersion;
        const numbers = await call('paneFileLines', {pane: paneText()});
        if (version === paneVersion) {
          showFileLines(Array.from(numbers));
          break;
        }
      }
    } finally {
      fileLinesAsked = false;
    }
  }

  // Numbers the gutter after a change: the list as opened has the numbers the core read it
  // with, an edited one the numbers the core gives its lines.
  function numberLines() {
    paneVersion += 1;
    if (!fromFile()) {
      if (paneFileLines.length) showFileLines([]);
    } else if (unedited()) {
      showFileLines(list.fileLines);
    } else {
      askFileLines();
    }
  }

  function clearListMessages() {
    $('pane-status').textContent = '';
    $('list-notice').hidden = true;
    $('list-converted').hidden = true;
    $('list-notes').hidden = true;
    $('build-error').hidden = true;
    badLines.show([]);
    $('bad-lines-box').hidden = true;
    skippedLines.show([]);
    $('skipped-box').hidden = true;
  }

  // Opens a list file (a File, or {name, bytes}): the core reads it in the worker and either
  // gives the pane its lines or says why it cannot; a refused file leaves the pane as it was.
  async function openList(file) {
    const loaded = await call('loadList', file instanceof Blob ? {file} : {bytes: file.bytes});
    clearListMessages();
    if (loaded.refusal) {
      const notice = $('list-notice');
      notice.textContent = `${file.name}: ${loaded.refusal}`;
      notice.hidden = false;
      countEvent('refusals');
      return;
    }
    list.name = file.name;
    list.serial += 1;
    list.fileLines = Array.from(loaded.fileLines);
    list.lineEnd = loaded.lineEnd;
    list.opened = loaded.pane;
    list.openedKey = loaded.paneKey;
    list.openedId = newOpenedId();
    list.byFile = loaded.byFile;
    editor.operation(() => {
      editor.setValue(loaded.pane);
      editor.clearHistory();
      list.generation = editor.changeGeneration(true);
      editor.setCursor(0, 0);
      editor.scrollTo(0, 0);
    });
    // What the core says it did to the file: a byte order mark skipped, a table converted.
    const said = [loaded.notice, loaded.converted].filter((text) => text);
    if (said.length) {
      $('list-converted').textContent = `${file.name}: ${said.join('; ')}`;
      $('list-converted').hidden = false;
    }
    if (loaded.converted) {
      listFaults($('list-notes'), loaded.notes, (note) =>
        `warning: ${file.name}:${note.fileLine}: ${note.reason}` +
        (note.leftOut ? '; line left out' : ''));
      $('list-notes').hidden = loaded.notes.length === 0;
    }
    $('list-name').textContent = file.name;
    savedGeneration = list.generation;
    $('draft-notice').hidden = true;
    // A new list starts with no choices and nothing built.
    clearRows();
    paneChanged();
    countEvent('loads');
  }

  // What messages call the list: the file while the pane holds what was loaded.
  function listLabel() {
    return unedited() ? list.name : list.name + ' (edited)';
  }

  // Puts the cursor on pane line `line`, selects it and scrolls the pane so that the line
  // stands in its middle; the editor measures where the line is.
  function goToLine(line) {
    const at = Math.min(Math.max(line, 1), editor.lineCount()) - 1;
    editor.focus();
    editor.setSelection({line: at, ch: 0}, {line: at, ch: editor.getLine(at).length});
    const top = editor.heightAtLine(at, 'local');
    const height = editor.defaultTextHeight();
    editor.scrollTo(null, Math.max(0, top - (editor.getScrollInfo().clientHeight - height) / 2));
    showPosition();
  }

  // "Go to line": asks for a number, of the file's lines while the pane comes from a file (as
  // the gutter numbers them), of the pane's own for a typed list; the core says where it
  // leads and what to say of it.
  // The file's line of each pane line as the pane stands (the gutter may not show them yet),
  // while its lines go by the file's; none for a typed list.
  async function currentFileLines(byFile) {
    if (!byFile) return [];
    if (unedited()) return list.fileLines;
    if (numbersVersion === paneVersion) return paneFileLines;
    const version = paneVersion;
    const fileLines = Array.from(await call('paneFileLines', {pane: paneText()}));
    if (version === paneVersion) showFileLines(fileLines);
    return fileLines;
  }

  function askLine() {
    const question = document.createElement('span');
    const label = document.createElement('label');
    const byFile = fromFile();
    const words = document.createElement('span');
    const of = `Line of ${byFile ? list.name : 'the pane'}`;
    words.textContent = `${of}: `;
    const input = document.createElement('input');
    input.type = 'text';
    input.inputMode = 'numeric';
    input.setAttribute('aria-label', of);
    label.append(words, input);
    question.append(label);
    // The question names the numbers it takes, as the window's does, once the core has said;
    // it opens at once, so that no key typed after Ctrl+G goes into the pane.
    currentFileLines(byFile)
        .then((fileLines) => call('lastJumpLine',
            {byFile, fileLines, paneLines: editor.lineCount()}))
        .then((last) => {
          words.textContent = `${of} (1 to ${last}): `;
          input.setAttribute('aria-label', `${of} (1 to ${last})`);
        })
        .catch(() => {});  // the question stands without its range
    editor.openDialog(question, async (typed) => {
      const fileLines = await currentFileLines(byFile);
      const jump = await call('jumpToLine', {typed, byFile, fileLines,
        paneLines: editor.lineCount()});
      if (jump.paneLine >= 0) goToLine(jump.paneLine + 1);
      else editor.focus();
      $('pane-status').textContent = bytesToText(jump.status);
      countEvent('jumps');
    }, {bottom: true});
  }

  function showPosition() {
    const lines = paneLines();
    const paneLine = editor.getCursor().line + 1;
    const line = lineNumber(paneLine);
    const of = fromFile() ? ` of ${list.name}` : '';
    const where = line === null ? 'after the last line'
                                : line === 0 ? `on pane line ${paneLine}` : `on line ${line}${of}`;
    $('pane-position').textContent =
      lines ? `${lines} line${lines === 1 ? '' : 's'}, cursor ${where}` : '';
  }

  function paneChanged() {
    if (!restoring) $('draft-notice').hidden = true;
    keepDraftSoon();
    numberLines();
    $('build').disabled = building || paneEmpty();
    $('pane-download').disabled = paneEmpty();
    showPosition();
    changed();
  }

  editor.on('changes', paneChanged);
  editor.on('cursorActivity', showPosition);

  $('pane-download').addEventListener('click', async () => {
    const generation = editor.changeGeneration();
    const bytes = await call('paneBytes', {pane: paneText(), lineEnd: list.lineEnd});
    download(bytes, list.name);
    savedGeneration = generation;
  });

  // ---- The pane kept in this browser, so that a reload or a closed tab loses no edit ----

  // The pane's text as the last "Open list" or "Download list" had it (a change generation of
  // the editor), or null while it is in no file.
  let savedGeneration = null;
  let restoring = false;

  function unsavedEdits() {
    return !paneEmpty() && (savedGeneration === null || !editor.isClean(savedGeneration));
  }

  window.addEventListener('beforeunload', (event) => {
    if (!unsavedEdits()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // Two records in the page's own IndexedDB database: the pane as the user left it (the draft),
  // and the list it was opened as, its text and file lines, which a restored pane is numbered
  // against. The list opened (1.2 MB of a list of 24,000 entries) is kept once, with the first
  // draft of it; each draft after holds only the pane, and none where the pane is that list
  // unedited. (Drafts kept before held the list opened themselves, and still come back.)
  const kDraftBase = 'eptable';
  const kDraftStore = 'pane';
  const kDraftKey = 'draft';
  const kOpenedKey = 'opened';
  let draftBase = null;
  // The id of the list opened that the database holds.
  let openedKept = null;
  let openedIds = 0;

  // An id for the list opened that no list kept before has.
  function newOpenedId() {
    return `${Date.now()}.${++openedIds}`;
  }

  function openDraftBase() {
    if (!draftBase) {
      draftBase = new Promise((resolve, reject) => {
        const request = indexedDB.open(kDraftBase, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(kDraftStore);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return draftBase;
  }

  // Runs `use(store)` in one transaction; resolves with the value of the request it returns,
  // or the values of the requests in the array it returns.
  async function withDraftStore(mode, use) {
    const base = await openDraftBase();
    return new Promise((resolve, reject) => {
      const transaction = base.transaction(kDraftStore, mode);
      const request = use(transaction.objectStore(kDraftStore));
      transaction.oncomplete = () =>
        resolve(Array.isArray(request) ? request.map((r) => r.result) : request.result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  function draftOfPane() {
    const edited = !unedited();
    return {
      name: list.name,
      // Unedited, the pane is the list as opened, which its own record holds.
      text: edited || !list.openedId ? paneText() : null,
      // The id of the list opened, or null for a pane in no file.
      openedId: list.openedId,
      lineEnd: list.lineEnd,
      edited,
      saved: !unsavedEdits(),
      at: Date.now(),
    };
  }

  // Keeps the pane a moment after the typing stops, not at every key.
  const kDraftPause = 300;
  let draftTimer = 0;

  function keepDraftSoon() {
    if (restoring) return;
    clearTimeout(draftTimer);
    draftTimer = setTimeout(keepDraft, kDraftPause);
  }

  async function keepDraft() {
    clearTimeout(draftTimer);
    try {
      if (paneEmpty()) {
        await withDraftStore('readwrite', (store) => [store.delete(kOpenedKey),
          store.delete(kDraftKey)]);
        openedKept = null;
      } else {
        const id = list.openedId;
        await withDraftStore('readwrite', (store) => {
          if (id && id !== openedKept) {
            store.put({id, text: list.opened, fileLines: list.fileLines}, kOpenedKey);
          }
          return store.put(draftOfPane(), kDraftKey);
        });
        openedKept = id;
      }
    } catch {
      // storage may be off or full; the pane then lasts as long as the page
    }
    countEvent('drafts');
  }

  // "14:02": when the draft was kept, in this computer's time.
  function clockTime(ms) {
    const at = new Date(ms);
    return String(at.getHours()).padStart(2, '0') + ':' + String(at.getMinutes()).padStart(2, '0');
  }

  // Puts back the pane of the last visit, and says so with a way to discard it.
  async function restoreDraft() {
    let draft = null;
    let kept = null;
    try {
      [draft, kept] = await withDraftStore('readonly', (store) => [store.get(kDraftKey),
        store.get(kOpenedKey)]);
    } catch {
      draft = null;
    }
    if (!draft) return;
    // The list opened that the draft goes with; a draft kept before holds it itself, as
    // `opened` (its text, null for an unedited pane) and `fileLines`.
    const opened = kept && typeof draft.openedId === 'string' && kept.id === draft.openedId &&
        typeof kept.text === 'string' ? kept : null;
    const text = typeof draft.text === 'string' ? draft.text : opened && opened.text;
    if (typeof text !== 'string' || text === '') return;
    restoring = true;
    list.name = String(draft.name || 'untitled.a');
    list.serial += 1;
    list.fileLines = Array.isArray(draft.fileLines) ? draft.fileLines
                   : opened && Array.isArray(opened.fileLines) ? opened.fileLines : [];
    list.lineEnd = ['\r\n', '\n', '\r'].includes(draft.lineEnd) ? draft.lineEnd : '\r\n';
    list.openedKey = null;
    list.opened = !draft.edited ? text
                : opened ? opened.text
                : typeof draft.opened === 'string' ? draft.opened : null;
    // The list opened goes into the database again with the next draft, unless it is there.
    list.openedId = opened ? opened.id : list.opened !== null ? newOpenedId() : null;
    openedKept = opened ? opened.id : null;
    // The core numbers the pane's lines against the list as it was opened, as before the visit.
    list.byFile = await call('restoreList',
        {pane: list.opened || '', fileLines: list.opened ? list.fileLines : []});
    editor.operation(() => {
      editor.setValue(text);
      editor.clearHistory();
      // Edited, it numbers its lines as the pane's own and is in no file yet.
      list.generation = draft.edited ? 0 : editor.changeGeneration(true);
      editor.setCursor(0, 0);
    });
    savedGeneration = draft.saved ? editor.changeGeneration(true) : null;
    $('list-name').textContent = list.name;
    paneChanged();
    restoring = false;
    $('draft-text').textContent = `restored ${list.name} as you left it, ${clockTime(draft.at)}`;
    $('draft-notice').hidden = false;
    countEvent('restores');
  }

  $('draft-discard').addEventListener('click', () => {
    call('restoreList', {pane: '', fileLines: []});
    list.name = 'untitled.a';
    list.opened = null;
    list.openedKey = null;
    list.openedId = null;
    list.byFile = false;
    list.fileLines = [];
    list.lineEnd = '\r\n';
    list.generation = 0;
    list.serial += 1;
    editor.setValue('');
    editor.clearHistory();
    savedGeneration = null;
    $('list-name').textContent = 'no list opened';
    $('draft-notice').hidden = true;
    keepDraft();
    editor.focus();
  });

  // ---- Options, remembered in this browser's local storage ----

  let prefer = null;  // {name, bytes}
  let preferSerial = 0;
  const kStored = 'eptable.options';

  function storeOptions() {
    try {
      localStorage.setItem(kStored, JSON.stringify({
        pick: document.querySelector('input[name="pick"]:checked').value,
        header: document.querySelector('input[name="header"]:checked').value,
        skip: $('skip-range').checked,
        skipPointers: $('skip-pointers').checked,
      }));
    } catch {
      // storage may be off; the options then last as long as the page
    }
  }

  function restoreOptions() {
    let stored = null;
    try {
      stored = JSON.parse(localStorage.getItem(kStored) || 'null');
    } catch {
      stored = null;
    }
    if (!stored || typeof stored !== 'object') return;
    for (const name of ['pick', 'header']) {
      const input = document.querySelector(`input[name="${name}"][value="${stored[name]}"]`);
      if (input) input.checked = true;
    }
    if (typeof stored.skip === 'boolean') $('skip-range').checked = stored.skip;
    if (typeof stored.skipPointers === 'boolean') {
      $('skip-pointers').checked = stored.skipPointers;
    }
  }

  restoreOptions();
  for (const input of $('options').querySelectorAll(
    'input[type="radio"], #skip-range, #skip-pointers')) {
    input.addEventListener('change', () => {
      storeOptions();
      changed();
    });
  }

  $('prefer-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (!file) return;
    prefer = {name: file.name, bytes: new Uint8Array(await file.arrayBuffer())};
    preferSerial += 1;
    $('prefer-name').textContent = file.name;
    $('prefer-clear').disabled = false;
    event.target.value = '';
    changed();
  });
  $('prefer-clear').addEventListener('click', () => {
    prefer = null;
    preferSerial += 1;
    $('prefer-name').textContent = 'none';
    $('prefer-clear').disabled = true;
    changed();
  });

  function options() {
    return {
      pickLast: document.querySelector('input[name="pick"]:checked').value === 'last',
      prefer: prefer ? prefer.bytes : null,
      preferName: prefer ? prefer.name : '',
      skipOutOfRange: $('skip-range').checked,
      skipPointers: $('skip-pointers').checked,
      header: Number(document.querySelector('input[name="header"]:checked').value),
    };
  }

  function optionsKey() {
    const o = options();
    return `${o.pickLast} ${o.skipOutOfRange} ${o.skipPointers} ${o.header} ${preferSerial}`;
  }

  // ---- What is shown belongs to what it was built from ----

  // The input of the build on show, or null.
  let shown = null;

  let choiceSerial = 0;  // counts the names changed in the rows

  function inputNow() {
    return {pane: editor.changeGeneration(), options: optionsKey(), choices: choiceSerial,
      list: list.serial};
  }

  function sameInput(a, b) {
    return a.pane === b.pane && a.options === b.options && a.choices === b.choices &&
        a.list === b.list;
  }

  // Hides what the last build shows; the rows stay when they are what changed.
  function hideBuild(keepRows) {
    withdrawDownload($('table-download'));
    withdrawDownload($('symbols-download'));
    $('summary-box').hidden = true;
    $('build-warnings').hidden = true;
    $('charts').hidden = true;
    $('browser').hidden = true;
    if (!keepRows) $('shared-box').hidden = true;
    $('choices-download').disabled = true;
  }

  function changed() {
    if (shown && sameInput(shown, inputNow())) return;
    if (shown) $('build-step').textContent = 'changed since the last build';
    shown = null;
    hideBuild(false);
  }

  // ---- The build ----

  let building = false;
  let again = false;  // a row changed while a build ran: build once more after it

  function showBuildError(text) {
    const box = $('build-error');
    box.textContent = text;
    box.hidden = false;
  }

  function showProgress({step, done, total}) {
    $('build-step').textContent = total ? `${step} ${Math.round((100 * done) / total)}%` : step;
    const bar = $('build-progress');
    const steps = ['load list', 'sort lists', 'write header', 'write dummy pointers',
      'write database', 'write adr index', 'write crc index'];
    const k = steps.indexOf(step);
    bar.value = k < 0 ? 0 : (k + (total ? done / total : 0)) / steps.length;
  }

  function listFaults(element, faults, text) {
    element.replaceChildren();
    for (const fault of faults) {
      const item = document.createElement('li');
      item.append(text(fault));
      element.append(item);
    }
  }

  // ---- Lists of lines: the first few at once, all of them on request ----

  // How many faults a list names one by one, as every face does: the core's answer, given at
  // start (before any build can answer).
  let linesNamed = 0;

  function countOf(n, one, many) {
    return `${n} ${n === 1 ? one : many}`;
  }

  // The faults of a build in `list` (an <ol>): the first linesNamed as items, then a line with
  // the count of the rest (the core's words, `rest`) and "show all", which puts all of them in a
  // scrolled box that lays out only the items in sight, however many there are. `item(fault,
  // label)` makes the content of one item.
  function faultList(list, item) {
    const more = document.createElement('p');
    more.className = 'hint more';
    more.hidden = true;
    const count = document.createElement('span');
    const showAll = document.createElement('button');
    showAll.type = 'button';
    showAll.className = 'small';
    showAll.textContent = 'show all';
    more.append(count, ' ', showAll);
    const all = document.createElement('div');
    all.className = 'fault-scroll';
    all.hidden = true;
    all.tabIndex = 0;
    all.setAttribute('role', 'list');
    all.setAttribute('aria-label', list.getAttribute('aria-label'));
    const spacer = document.createElement('div');
    all.append(spacer);
    list.after(more, all);

    let faults = [];
    let label = '';
    let rowHeight = 0;
    let drawn = {from: 0, to: 0};
    let frame = 0;

    function makeItem(fault, k, tag) {
      const element = document.createElement(tag);
      element.append(item(fault, label));
      if (tag !== 'li') {
        element.setAttribute('role', 'listitem');
        element.setAttribute('aria-posinset', String(k + 1));
        element.setAttribute('aria-setsize', String(faults.length));
        element.className = 'fault-row';
        element.style.top = `${k * rowHeight}px`;
      }
      return element;
    }

    // Lays out the items in sight of the box and a screenful around them.
    function drawInSight() {
      frame = 0;
      const screen = Math.ceil(all.clientHeight / rowHeight) + 1;
      const from = Math.max(0, Math.floor(all.scrollTop / rowHeight) - screen);
      const to = Math.min(faults.length, from + 3 * screen);
      if (from === drawn.from && to === drawn.to) return;
      drawn = {from, to};
      const keep = all.contains(document.activeElement) ? document.activeElement : null;
      const rows = [];
      for (let k = from; k < to; ++k) rows.push(makeItem(faults[k], k, 'div'));
      spacer.replaceChildren(...rows);
      if (keep && !spacer.contains(keep) && keep !== all) all.focus();
    }

    all.addEventListener('scroll', () => {
      if (!frame) frame = requestAnimationFrame(drawInSight);
    });

    showAll.addEventListener('click', () => {
      list.hidden = true;
      more.hidden = true;
      all.hidden = false;
      // Every row is as tall as the first one drawn.
      spacer.replaceChildren(makeItem(faults[0], 0, 'div'));
      rowHeight = Math.max(1, spacer.firstChild.getBoundingClientRect().height);
      spacer.style.height = `${faults.length * rowHeight}px`;
      drawn = {from: 0, to: 0};
      drawInSight();
      all.focus();
      countEvent('showAll');
    });

    return {
      show(newFaults, newLabel, rest) {
        faults = newFaults;
        label = newLabel || '';
        list.hidden = false;
        all.hidden = true;
        spacer.replaceChildren();
        const part = document.createDocumentFragment();
        for (const [k, fault] of faults.slice(0, linesNamed).entries()) {
          part.append(makeItem(fault, k, 'li'));
        }
        list.replaceChildren(part);
        more.hidden = faults.length <= linesNamed;
        count.textContent = more.hidden ? '' : rest;
      },
    };
  }

  const badLines = faultList($('bad-lines'), (fault, label) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.line = fault.paneLine;
    // The core numbers the line: by the file while it is unedited, by the pane once edited.
    button.textContent = label + fault.text;
    button.addEventListener('click', () => goToLine(fault.paneLine));
    return button;
  });

  const skippedLines = faultList($('skipped'), (fault, label) =>
    `warning: ${label}${fault.text}; line left out`);

  // ---- Lines out of range: taken out of the pane, or left out of the build ----

  let outOfRangeLines = [];  // pane lines, 1-based, of the last build's faults out of range

  function showOutOfRange(faults) {
    outOfRangeLines = faults.filter((f) => f.outOfRange).map((f) => f.paneLine);
    const n = outOfRangeLines.length;
    $('out-of-range-box').hidden = n === 0;
    if (n === 0) return;
    const all = n === faults.length;
    $('out-of-range-note').textContent =
      `${all ? (n === 1 ? 'Its address does' : 'Their addresses do')
        : `${countOf(n, 'of them has an address that does', 'of them have addresses that do')}`}` +
      ' not fit in 5 nibbles. To correct the list, remove ' + (n === 1 ? 'that line' : 'them') +
      ' from the pane (Ctrl+Z puts them back); to build without them and keep the list as it ' +
      'is, tick “Leave out the lines…” in the options.';
    $('remove-out-of-range').textContent = `Remove the ${countOf(n, 'line', 'lines')} out of range`;
  }

  // Takes the lines out of the pane in one edit, which one Ctrl+Z undoes, and builds again.
  $('remove-out-of-range').addEventListener('click', () => {
    const lines = outOfRangeLines;
    if (lines.length === 0) return;
    outOfRangeLines = [];
    editor.operation(() => {
      for (let k = lines.length - 1; k >= 0; --k) {
        const at = lines[k] - 1;
        const to = at + 1 < editor.lineCount() ? {line: at + 1, ch: 0}
                                                 : {line: at, ch: editor.getLine(at).length};
        const from = at + 1 < editor.lineCount() || at === 0 ? {line: at, ch: 0}
                                                               : {line: at - 1,
                                                                 ch: editor.getLine(at - 1).length};
        editor.replaceRange('', from, to, '+delete');
      }
    });
    $('out-of-range-box').hidden = true;
    $('pane-status').textContent =
      `${countOf(lines.length, 'line', 'lines')} out of range taken out of the pane ` +
      '(Ctrl+Z puts them back)';
    editor.focus();
    build();
  });

  async function build() {
    if (building) {
      again = true;
      return;
    }
    building = true;
    again = false;
    $('build').disabled = true;
    const bar = $('build-progress');
    bar.hidden = false;
    bar.value = 0;
    onProgress = showProgress;
    const input = inputNow();
    const label = listLabel();
    // The worker keeps the text it was sent last and the list opened: the same pane is named,
    // not sent again.
    const key = unedited() && list.openedKey ? list.openedKey : `${input.list}:${input.pane}`;
    const pane = key === paneSent || key === list.openedKey ? null : paneText();
    hideBuild(true);
    try {
      paneSent = null;
      const built = call('build', {pane, paneKey: key, name: list.name,
        options: {...options(), choices: currentChoices()}});
      // Asked at once: the worker makes the table's download and its charts while this thread
      // shows the build.
      const download = call('tableBlob');
      const charts = call('charts');
      const result = await built;
      paneSent = key;
      onProgress = null;
      if (sameInput(input, inputNow())) {
        await showBuild(result, label, input, result.names, download, charts);
      } else {
        // The core's rows are this build's now: the page's rows follow them, unseen where
        // the list changed, keeping the choices made meanwhile where it did not.
        if (result.table) await syncRows(result.shared, true);
        $('build-step').textContent = 'changed while it was built';
      }
    } catch (e) {
      showBuildError(String(e.message || e));
    } finally {
      onProgress = null;
      bar.hidden = true;
      building = false;
      $('build').disabled = paneEmpty();
      countEvent('builds');
      document.dispatchEvent(new CustomEvent('ept:built'));
    }
    if (again) await build();
  }

  // result.table: whether the build made a table, which `download` gives as a Blob and
  // `charts` charts.
  async function showBuild(result, label, input, names, download, charts) {
    $('build-error').hidden = true;
    $('bad-lines-box').hidden = result.badLines.length === 0;
    $('skipped-box').hidden = result.skipped.length === 0;
    badLines.show(result.badLines, list.name, result.badLinesMore);
    showOutOfRange(result.badLines);
    skippedLines.show(result.skipped, list.name, result.skippedMore);

    const error = bytesToText(result.error);
    if (error) showBuildError(result.errorNamesList ? `${label}: ${error}` : error);
    const warnings = [];
    const preferNotice = bytesToText(result.preferNotice);
    if (preferNotice) warnings.push(`warning: ${prefer ? prefer.name : ''}: ${preferNotice}`);
    const pointerWarning = bytesToText(result.pointerWarning);
    if (pointerWarning) {
      warnings.push(`warning: ${label}: ${pointerWarning}; "Leave out the lines whose address ` +
          'word holds 6 or more digits" leaves them out');
    }
    $('build-warnings').textContent = warnings.join('\n');
    $('build-warnings').hidden = warnings.length === 0;
    if (!result.table) {
      // The core's rows stay those of its last build that made a table, and so do the page's.
      $('build-step').textContent = result.badLines.length ? 'stopped: a line cannot be read'
                                                           : 'stopped';
      return;
    }
    // The table and its summary first: the rows of a list opened anew are made over some
    // turns of the page's thread (40 ms for 1,100 rows), and a change meanwhile hides them all.
    const blob = await download;
    if (!sameInput(input, inputNow())) {
      $('build-step').textContent = 'changed while it was built';
      return;
    }
    const showTable = () => {
      $('information').textContent = bytesToText(result.information);
      $('summary').textContent = bytesToText(result.summary).replace(/\r\n/g, '\n');
      offerDownload($('table-download'), blob, names.table);
      $('summary-box').hidden = false;
      offerSymbols(result.serial, names.symbols, input);
    };
    showTable();
    await syncRows(result.shared, false);
    const drawn = await charts;
    // The rows and the charts took some turns of the page's thread: the input may have changed
    // meanwhile, which hid the table, and perhaps changed back.
    if (!sameInput(input, inputNow())) {
      $('build-step').textContent = 'changed while it was built';
      return;
    }
    if ($('table-download').hidden) showTable();
    drawScatter($('scatter'), drawn.scatter, false);
    drawHistogram($('histogram'), drawn.histogram, false);
    $('scatter-text').textContent = bytesToText(drawn.scatterText);
    $('histogram-text').textContent = bytesToText(drawn.histogramText);
    $('shared-box').hidden = false;
    $('charts').hidden = false;
    $('browser').hidden = false;
    $('choices-download').disabled = rows.length === 0;
    $('build-step').textContent = 'built';
    shown = input;
    await showCrcNames();
  }

  // ---- Shared addresses ----

  // The rows are made this many at a time, each part a row group (tbody) of its own, which
  // the browser lays out and paints only while it is in sight (content-visibility): one such
  // group of 100 rows costs each frame of the page far less than 100 rows that are each so.
  const kRowsAtOnce = 100;
  // A row's height before it is laid out, in rem, as the style sheet makes it.
  const kRowHeight = 1.9;

  // Whether the rows are those of the shared addresses `shared` (as the worker packs them:
  // {rows: Int32Array of adr, rulePick, chosen and the count of names of each address, names:
  // all their names, each followed by LF}), the same addresses offering the same names.
  function sameRows(rows, shared) {
    if (rows.length * 4 !== shared.rows.length || rowsNames !== shared.names) return false;
    for (let k = 0; k < rows.length; ++k) {
      if (rows[k].adr !== shared.rows[4 * k] || rows[k].count !== shared.rows[4 * k + 3]) {
        return false;
      }
    }
    return true;
  }

  // The rows of `shared` (packed as sameRows takes it), each with the names of its address.
  function unpackRows(shared) {
    const made = [];
    let at = 0;
    for (let i = 0; i < shared.rows.length; i += 4) {
      let end = at;
      for (let k = 0; k < shared.rows[i + 3]; ++k) end = shared.names.indexOf('\n', end) + 1;
      made.push({adr: shared.rows[i], names: shared.names.slice(at, end),
        count: shared.rows[i + 3], rulePick: shared.rows[i + 1], picked: shared.rows[i + 2],
        tr: null});
      at = end;
    }
    return made;
  }

  // The rows as the page holds them, one for each shared address of the core's last build:
  // {adr, names: its names, each followed by LF, and their count; rulePick, the place
  // of the rule's name; picked, the place of the name the row keeps; and once the row is made,
  // its tr and select, and what they show (shownPick, shownRule)}. The choices sent to a build
  // are read here, not from the 1,100 selects a long list has (1.3 ms of the page's thread).
  let rows = [];
  // The names of all rows, as the worker packed them.
  let rowsNames = '';
  // The row of each select.
  let rowOfSelect = new WeakMap();

  // Writes into a made row what differs from what it shows.
  function showRow(row) {
    if (!row.tr) return;
    const select = row.select;
    if (row.shownPick !== row.picked) {
      select.selectedIndex = row.picked;
      row.shownPick = row.picked;
    }
    if (row.shownRule !== row.rulePick) {
      // The rule picks another name of the same names (another pick or preference file).
      const names = nameList(row);
      for (const k of [row.shownRule, row.rulePick]) {
        if (k >= 0) select.options[k].textContent = ruleLabel(names[k], k === row.rulePick);
      }
      row.shownRule = row.rulePick;
    }
    const changed = row.picked !== row.rulePick;
    if (row.shownChanged !== changed) {
      row.tr.classList.toggle('changed', changed);
      row.shownChanged = changed;
    }
  }

  function nameList(row) {
    const names = row.names.split('\n');
    names.pop();
    return names;
  }

  function ruleLabel(name, byRule) {
    return byRule ? `${name}  (by rule)` : name;
  }

  function makeRow(row) {
    const tr = document.createElement('tr');
    const adr = document.createElement('td');
    adr.textContent = hex5(row.adr);
    const cell = document.createElement('td');
    const select = document.createElement('select');
    select.setAttribute('aria-label', 'Name kept at ' + hex5(row.adr));
    nameList(row).forEach((name, i) => {
      const option = document.createElement('option');
      // The options' values are their places.
      option.value = i;
      option.textContent = ruleLabel(name, i === row.rulePick);
      select.append(option);
    });
    cell.append(select);
    tr.append(adr, cell);
    row.tr = tr;
    row.select = select;
    row.shownPick = select.selectedIndex;
    row.shownRule = row.rulePick;
    row.shownChanged = false;
    rowOfSelect.set(select, row);
    showRow(row);
    return tr;
  }

  // Makes the page's rows those of the core's last build. Rows of the same addresses and names
  // are kept, and with them the focus; with `keepValues` they keep the names chosen in them.
  // A build sets each kept row again, and only what differs is written (the same values
  // written again into 1,100 rows took 3 ms of the page's thread).
  async function syncRows(shared, keepValues) {
    const table = $('shared');
    const count = shared.rows.length / 4;
    $('shared-note').textContent = count
      ? `${count} address${count === 1 ? ' is' : 'es are'} shared by several ` +
        'names. Each keeps one name in the address index; change it here and the table is ' +
        'built again.'
      : 'No address is shared by several names.';
    if (sameRows(rows, shared)) {
      rows.forEach((row, k) => {
        row.rulePick = shared.rows[4 * k + 1];
        if (!keepValues) row.picked = shared.rows[4 * k + 2];
        showRow(row);
      });
      return;
    }
    removeRows();
    rowOfSelect = new WeakMap();
    rows = unpackRows(shared);
    rowsNames = shared.names;
    const made = rows;
    const serial = ++rowsSerial;
    for (let k = 0; k < made.length; k += kRowsAtOnce) {
      const part = document.createElement('tbody');
      for (const row of made.slice(k, k + kRowsAtOnce)) part.append(makeRow(row));
      part.style.containIntrinsicHeight = `auto ${part.rows.length * kRowHeight}rem`;
      table.append(part);
      if (k + kRowsAtOnce < made.length) {
        await yieldToPage();
        // The rows were cleared or made anew meanwhile (another list opened): these are stale.
        if (serial !== rowsSerial) return;
      }
    }
  }

  // Counts the times the rows were cleared or made anew, so that rows being made a part at a
  // time stop where others took their place.
  let rowsSerial = 0;

  // No rows: the next build's are made afresh, whatever addresses the last one shared.
  function removeRows() {
    for (const group of Array.from($('shared').tBodies)) group.remove();
  }

  function clearRows() {
    removeRows();
    rows = [];
    rowsNames = '';
    ++rowsSerial;
  }

  // The place each row keeps among its names; -1 where the rule's name is kept.
  function currentChoices() {
    return rows.map((row) => (row.picked === row.rulePick ? -1 : row.picked));
  }

  // Arrowing through a row's names builds once the keys rest, not at each name passed.
  const kRowPause = 400;
  let rowTimer = 0;

  $('shared').addEventListener('change', (event) => {
    const select = event.target.closest('select');
    const row = select && rowOfSelect.get(select);
    if (!row) return;
    row.picked = select.selectedIndex;
    row.shownPick = row.picked;
    showRow(row);
    choiceSerial += 1;
    $('build-step').textContent = 'a name changed: building again…';
    shown = null;
    hideBuild(true);
    clearTimeout(rowTimer);
    rowTimer = setTimeout(build, kRowPause);
  });

  $('build').addEventListener('click', () => build());
  $('choices-download').addEventListener('click', async () => {
    const bytes = await call('choicesFile', {choices: currentChoices()});
    download(bytes, await defaultName(list.name, 'choices'));
  });

  $('list-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) await openList(file);
    event.target.value = '';
  });
  onDrop($('list-drop'), openList);
  // A file dropped on the pane opens as a list too (the editor would put its text in as
  // UTF-8, which is not how a list's bytes read); dropped text is the editor's.
  editor.on('drop', (_, event) => {
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    event.preventDefault();
    openList(file);
  });

  $('example').addEventListener('click', () => {
    const hex = eptExample.hex;
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    openList({name: eptExample.name, bytes});
  });

  // ---- The crc browser ----

  const crcValues = $('crc-values');
  for (const list of [crcValues, $('table-crc-values')]) {
    for (let h = 0; h < 128; ++h) {
      const option = document.createElement('option');
      option.value = h;
      option.textContent = h.toString(16).toUpperCase().padStart(2, '0');
      list.append(option);
    }
  }

  async function showCrcNames() {
    if (crcValues.selectedIndex < 0) return;
    const names = await call('crcNames', {crc: crcValues.selectedIndex});
    $('crc-names').value = bytesToText(names).replace(/\n$/, '');
    countEvent('browses');
  }
  crcValues.addEventListener('change', showCrcNames);

  // ---- Open a table ----

  const table = {name: ''};
  const kNamesShown = 1000;

  async function openTable(file) {
    const check = await call('openTable', {file});
    table.name = file.name;
    $('table-name').textContent = file.name;
    const line = $('check');
    line.textContent = `${file.name}: ${bytesToText(check.message)}`;
    line.className = check.sound ? 'sound' : 'error';
    const summary = bytesToText(check.summary).replace(/\r\n/g, '\n');
    $('table-summary').textContent = summary;
    $('table-summary').hidden = !check.sound || summary === '';
    $('lookup-box').hidden = !check.sound;
    $('dump-error').hidden = true;
    if (check.sound) {
      drawScatter($('table-scatter'), check.scatter, true);
      drawHistogram($('table-histogram'), check.histogram, true);
      $('table-scatter-text').textContent = bytesToText(check.scatterText);
      $('table-histogram-text').textContent = bytesToText(check.histogramText);
      await showTableCrcNames();
      await lookup();
    }
    countEvent('opens');
    document.dispatchEvent(new CustomEvent('ept:opened'));
  }

  async function showTableCrcNames() {
    const values = $('table-crc-values');
    if (values.selectedIndex < 0) {
      $('table-crc-names').value = '';
      return;
    }
    const names = await call('tableCrcNames', {crc: values.selectedIndex});
    $('table-crc-names').value = bytesToText(names).replace(/\n$/, '');
    countEvent('tableBrowses');
  }
  $('table-crc-values').addEventListener('change', showTableCrcNames);

  let lookupSerial = 0;

  // A look-up's answer as the core words it, a miss after the table's name where it names one.
  function showAnswer(element, found) {
    if (!found || found.answer) {
      element.textContent = found ? bytesToText(found.answer) : '';
      element.className = '';
      return;
    }
    const miss = bytesToText(found.miss);
    element.textContent = found.missNamesTable ? `${table.name}: ${miss}` : miss;
    element.className = 'miss';
  }

  async function lookup() {
    const serial = ++lookupSerial;
    const text = $('query').value;
    const answer = await call('lookup', {query: text, limit: kNamesShown});
    if (serial !== lookupSerial) return;
    // An empty query asks no name and no address: the two answers stay blank.
    showAnswer($('getnam'), text === '' ? null : answer.getnam);
    showAnswer($('getadr'), text === '' ? null : answer.getadr);
    const names = bytesToText(answer.names);
    $('names').textContent = answer.count
      ? names + (answer.count > kNamesShown ? `… and ${answer.count - kNamesShown} more\n` : '')
      : `${table.name}: ${bytesToText(answer.namesMiss)}`;
    $('names').className = answer.count ? '' : 'miss';
    $('names-count').textContent = `(${answer.count})`;
    countEvent('lookups');
  }

  $('query').addEventListener('input', lookup);
  $('table-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) await openTable(file);
    event.target.value = '';
  });
  onDrop($('table-drop'), openTable);

  $('dump-download').addEventListener('click', async () => {
    const dump = await call('dumpList', {});
    if (dump.error) {
      $('dump-error').textContent = `${table.name}: ${bytesToText(dump.error)}`;
      $('dump-error').hidden = false;
      return;
    }
    download(dump.list, await defaultName(table.name, 'list'));
  });

  // ---- Start ----

  // The page is shown from the files it keeps while newer ones are fetched behind: when one
  // of them changed, or a new service worker took over, the page says so rather than go on as
  // the old version unnoticed.
  function watchForNewVersion(workers) {
    const hadController = workers.controller !== null;
    const ready = () => {
      $('update-notice').hidden = false;
      countEvent('updates');
    };
    workers.addEventListener('message', (event) => {
      if (event.data === 'eptable-update-ready') ready();
    });
    workers.addEventListener('controllerchange', () => {
      if (hadController) ready();
    });
    workers.register('sw.js').then(() => workers.ready).then(() => {
      if (workers.controller) workers.controller.postMessage('eptable-update-ask');
    }).catch(() => {});
  }

  $('update-reload').addEventListener('click', () => location.reload());

  // Served, the page keeps its files for use offline (from a file:// address it needs none).
  if (/^https?:$/.test(location.protocol)) {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
    if ('serviceWorker' in navigator) watchForNewVersion(navigator.serviceWorker);
  }

  call('init', {}).then((init) => {
    colors = init.colors;
    linesNamed = init.linesNamed;
    surface($('scatter'));
    surface($('histogram'));
    return restoreDraft();
  }).finally(() => {
    document.body.dataset.ready = '1';
  });
})();
