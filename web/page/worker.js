// The core runs in a worker, so that long work leaves the page responsive: reading a file,
// turning the pane's text into bytes and back, building and opening tables. The page makes the
// worker from the source text of this function and of the module's factory (a blob: worker):
// a page opened from a file:// address may not start a worker from a file.
//
// Every text of a list or a table is bytes; the page shows each byte with its Western
// (Windows-1252) glyph, as the desktop program does, and turns the glyphs back into the same
// bytes. The decoder maps the five bytes that Windows-1252 leaves undefined to the control
// characters of the same value, so the mapping is one-to-one.
function eptWorkerMain(scope, createEptModule) {
  const ready = Promise.resolve(createEptModule()).then((module) => ({
    module,
    ept: new module.Eptable(),
  }));

  const decoder = new TextDecoder('windows-1252');
  const byteOfChar = (() => {
    const table = new Int16Array(65536).fill(-1);
    const all = new Uint8Array(256);
    for (let b = 0; b < 256; ++b) all[b] = b;
    const text = decoder.decode(all);
    for (let b = 0; b < 256; ++b) table[text.charCodeAt(b)] = b;
    return table;
  })();
  const kNoByte = 0x3f;  // "?" for a character that no byte shows

  // The pane shows LF between lines; its bytes have CR LF.
  function paneText(bytes) {
    return decoder.decode(bytes).replace(/\r\n/g, '\n');
  }

  // The bytes of `text`; with a `lineEnd`, each line break (LF) becomes that line end.
  function textToBytes(text, lineEnd) {
    // A line end of one or two bytes, written by hand rather than by a loop for each line.
    const end0 = lineEnd ? lineEnd.charCodeAt(0) : 10;
    const end1 = lineEnd && lineEnd.length > 1 ? lineEnd.charCodeAt(1) : -1;
    const out = new Uint8Array(text.length * 2);
    let n = 0;
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      if (c === 10) {
        out[n++] = end0;
        if (end1 >= 0) out[n++] = end1;
        continue;
      }
      if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.length) {
        const next = text.charCodeAt(i + 1);
        if (next >= 0xdc00 && next < 0xe000) {
          out[n++] = kNoByte;
          ++i;
          continue;
        }
      }
      const b = byteOfChar[c];
      out[n++] = b < 0 ? kNoByte : b;
    }
    return out.slice(0, n);
  }

  // The pane's text and its bytes as last turned one into the other, so that a pane built
  // again, or built as it was loaded, is not turned into bytes anew.
  let known = {text: null, bytes: null};

  // The bytes of the pane text that the last build was sent, under the page's key for that text
  // (its list and its edit): a build of the same key leaves the text out.
  let built = {key: null, bytes: null};
  // Whether textToBytes(paneText(bytes), '\r\n') gives `bytes` back: every LF follows a CR.
  function roundTrips(bytes) {
    for (let i = bytes.indexOf(10); i >= 0; i = bytes.indexOf(10, i + 1)) {
      if (i === 0 || bytes[i - 1] !== 13) return false;
    }
    return true;
  }

  // The bytes of the list that the core's session holds now (the pane a build or
  // paneFileLines gave it, the list restoreList or loadList made), or null when no bytes here
  // are that list: a build of these very bytes lets the core build the list it holds, which
  // it reads no more.
  let sessionPane = null;

  // Runs `use()`, which gives the session the list `bytes`, and notes that it holds them.
  function givingSession(bytes, use) {
    sessionPane = null;
    const result = use();
    sessionPane = bytes;
    return result;
  }

  // The bytes a build takes of the pane's text, its lines ended by CR LF.
  function paneBytes(text) {
    if (text !== known.text) known = {text, bytes: textToBytes(text, '\r\n')};
    return known.bytes;
  }

  // The bytes of the list opened last, under the key the page names them by while its pane
  // holds that list unedited: its first build sends no text either.
  let opened = {key: null, bytes: null};
  let openedSerial = 0;

  // The bytes a build takes: of the pane's text, or for none (null) of the text sent with `key`
  // to the last build, or of the list opened under `key`.
  function builtBytes(text, key) {
    if (text !== null) {
      built = {key, bytes: paneBytes(text)};
    } else if (key !== undefined && key === opened.key && key !== built.key) {
      built = {key, bytes: opened.bytes};
    } else if (key === undefined || key !== built.key) {
      throw new Error('the page named a pane text that the worker does not hold');
    }
    return built.bytes;
  }

  // The serial of the last build that made a table, whose bytes the module keeps until the
  // next one: the page asks for its download and its symbols by it.
  let tableSerial = 0;
  let buildSerial = 0;

  // What a build tells the page as it goes: every step, and a share of one at most once a
  // frame, which still moves a long build's bar smoothly; a build of a few milliseconds sends
  // its steps alone, and leaves the page's thread free for its answer.
  function buildProgress() {
    let shareSent = -Infinity;
    return (step, done, total) => {
      if (total) {
        const now = performance.now();
        if (now - shareSent < 16) return;
        shareSent = now;
      }
      scope.postMessage({progress: {step, done, total}});
    };
  }

  // The buffers of a build's result that go back to the page moved rather than copied: each
  // is its own (the binding hands out copies).
  function buildTransfers(result) {
    return [result.shared.rows].map((a) => a.buffer);
  }

  // The same of the charts' points and rectangles.
  function chartTransfers(charts) {
    return charts ? [charts.scatter.buffer, charts.histogram.buffer] : [];
  }

  async function run(module, ept, op, args) {
    switch (op) {
      case 'init':
        return {
          colors: module.Eptable.colors(),
          linesNamed: module.linesNamed,
          scatter: [module.scatterWidth, module.scatterHeight],
          histogram: [module.histogramWidth, module.histogramHeight],
        };
      case 'loadList': {
        // A File is read here, off the page's thread, whatever its size.
        const bytes = args.file ? new Uint8Array(await args.file.arrayBuffer()) : args.bytes;
        const loaded = ept.loadList(bytes);
        const pane = paneText(loaded.pane);
        known = roundTrips(loaded.pane) ? {text: pane, bytes: loaded.pane}
                                        : {text: null, bytes: null};
        // A refused file leaves the session's list as it was.
        let paneKey = null;
        if (loaded.refusal.length === 0) {
          sessionPane = known.bytes;
          if (known.bytes) {
            paneKey = 'opened ' + ++openedSerial;
            opened = {key: paneKey, bytes: known.bytes};
          }
        }
        return {
          pane,
          paneKey,
          fileLines: loaded.fileLines,
          refusal: decoder.decode(loaded.refusal),
          lineEnd: loaded.lineEnd,
          byFile: loaded.byFile,
          converted: decoder.decode(loaded.converted),
          notice: decoder.decode(loaded.notice),
          notes: loaded.notes.map((note) => ({fileLine: note.fileLine,
            reason: decoder.decode(note.reason), leftOut: note.leftOut})),
        };
      }
      // {pane: the text, or null for the one of the same paneKey sent last, paneKey, options,
      //  name: the list's, which the downloads are named after}
      case 'build': {
        const bytes = builtBytes(args.pane, args.paneKey);
        const given = bytes === sessionPane ? null : bytes;
        const result = givingSession(bytes, () => ept.build(given, args.options, buildProgress()));
        // Texts cross to the page faster than as many byte arrays as there are lines.
        for (const key of ['badLines', 'skipped']) {
          result[key] = result[key].map((fault) => ({paneLine: fault.paneLine,
            text: decoder.decode(fault.text), outOfRange: fault.outOfRange}));
          result[key + 'More'] = decoder.decode(result[key + 'More']);
        }
        // The shared addresses as the binding packs them, their names as one text; the
        // page reads the rows it makes anew, and compares the rest as they come.
        result.shared = {rows: result.shared.rows, names: decoder.decode(result.shared.names)};
        // The table stays in the module, for its download and its symbols: the page is told
        // its serial.
        result.serial = ++buildSerial;
        if (result.table) tableSerial = result.serial;
        result.names = {table: module.Eptable.defaultName(args.name, 'table'),
          symbols: module.Eptable.defaultName(args.name, 'symbols')};
        return result;
      }
      // The download of the table of the build just before: a Blob of its bytes (null for
      // none), made here while the page shows the build (0.8 ms of 24,000 entries on the
      // page's thread).
      case 'tableBlob':
        return tableSerial === buildSerial
          ? new Blob([ept.table()], {type: 'application/octet-stream'})
          : null;
      // The charts of the build just before (null for one that made no table), which the
      // page draws once it offers the table.
      case 'charts':
        return tableSerial === buildSerial ? ept.charts() : null;
      // The debugger's symbol file of the table of the build `serial`; null when another
      // build came since.
      case 'symbols':
        return args.serial === tableSerial ? ept.tableSymbols() : null;
      case 'paneFileLines': {
        const bytes = paneBytes(args.pane);
        return givingSession(bytes, () => ept.paneFileLines(bytes));
      }
      case 'restoreList': {
        const bytes = textToBytes(args.pane, '\r\n');
        known = {text: args.pane, bytes};
        return givingSession(bytes, () => ept.restoreList(bytes, args.fileLines));
      }
      case 'paneBytes':
        return textToBytes(args.pane, args.lineEnd || '\r\n');
      case 'textBytes':
        return textToBytes(args.text, null);
      case 'choicesFile':
        return ept.choicesFile(args.choices);
      case 'crcNames':
        return ept.crcNames(args.crc);
      case 'tableCrcNames':
        return ept.tableCrcNames(args.crc);
      case 'openTable':
        return ept.openTable(args.file ? new Uint8Array(await args.file.arrayBuffer())
                                       : args.bytes);
      case 'lookup':
        return ept.lookup(textToBytes(args.query, null), args.limit);
      case 'dumpList':
        return ept.dumpList();
      case 'defaultName':
        return module.Eptable.defaultName(args.name, args.kind);
      case 'lastJumpLine':
        return module.Eptable.lastJumpLine(args.byFile, args.fileLines, args.paneLines);
      case 'jumpToLine':
        return module.Eptable.jumpToLine(textToBytes(args.typed, null), args.byFile,
            args.fileLines, args.paneLines);
      default:
        throw new Error('unknown request ' + op);
    }
  }

  // One request at a time, in the order they came: a file being read holds back the next.
  let queue = ready;
  scope.onmessage = (event) => {
    const {id, op, args} = event.data;
    queue = queue.then(async ({module, ept}) => {
      try {
        const result = await run(module, ept, op, args || {});
        const transfers = op === 'build' ? buildTransfers(result)
                        : op === 'charts' ? chartTransfers(result) : [];
        scope.postMessage({id, result}, transfers);
      } catch (e) {
        scope.postMessage({id, error: String(e && e.stack ? e.stack : e)});
      }
      return {module, ept};
    });
  };
}
