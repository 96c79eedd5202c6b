'use strict';

// The page around the core: it reads files, shows the core's answers and writes downloads.
// Every text of a list or a table is bytes; the page shows each byte with its Western
// (Windows-1252) glyph, as the desktop program does, and turns the glyphs back into the same
// bytes. The decoder maps the five bytes that Windows-1252 leaves undefined to the control
// characters of the same value, so the mapping is one-to-one.

(() => {
  const $ = (id) => document.getElementById(id);

  // ---- Bytes and text ----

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

  function bytesToText(bytes) {
    return decoder.decode(bytes);
  }

  // The bytes of `text`; with `crlf`, each line break becomes CR LF.
  function textToBytes(text, crlf) {
    const out = new Uint8Array(text.length * 2);
    let n = 0;
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      if (crlf && c === 10) {
        out[n++] = 13;
        out[n++] = 10;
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

  function hex5(value) {
    return (value >>> 0).toString(16).toUpperCase().padStart(5, '0');
  }

  // LIST with its extension replaced, as the command line names its default table.
  function withExtension(name, extension) {
    const dot = name.lastIndexOf('.');
    const slash = Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    const base = dot > slash + 1 ? name.slice(0, dot) : name;
    return base + '.' + extension;
  }

  function countEvent(name) {
    const body = document.body;
    body.dataset[name] = String(Number(body.dataset[name] || 0) + 1);
  }

  // ---- The worker ----

  const worker = new Worker(URL.createObjectURL(new Blob([
    'var _scriptDir;\nvar createEptModule = ' + createEptModule.toString() + ';\n(' +
        eptWorkerMain.toString() + ')(self, createEptModule);\n',
  ], {type: 'text/javascript'})));
  const pending = new Map();
  let nextId = 1;
  let onProgress = null;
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

  function offerDownload(link, bytes, name) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = 'Download ' + name;
    link.hidden = false;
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

  async function fileBytes(file) {
    return new Uint8Array(await file.arrayBuffer());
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

  function surface(canvas) {
    const context = canvas.getContext('2d', {willReadFrequently: true});
    if (!canvas.dataset.made) {
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, canvas.width, canvas.height);
      canvas.dataset.made = '1';
    }
    return context;
  }

  function colorOf(index) {
    return colors[index].rgb;
  }

  function drawScatter(points) {
    const canvas = $('scatter');
    const context = surface(canvas);
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    for (let i = 0; i < points.length; i += 2) {
      const at = (points[i + 1] * canvas.width + points[i]) * 4;
      image.data[at] = 0;
      image.data[at + 1] = 0;
      image.data[at + 2] = 0;
      image.data[at + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  }

  // A rectangle covers the pixels from its left corner up to, not including, its right one,
  // and likewise in height; one of height 0 draws nothing (as the window draws them).
  function drawHistogram(rects) {
    const canvas = $('histogram');
    const context = surface(canvas);
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    for (let i = 0; i < rects.length; i += 5) {
      const [r, g, b] = colorOf(rects[i + 4]);
      const left = Math.max(0, Math.min(rects[i], rects[i + 2]));
      const right = Math.min(canvas.width, Math.max(rects[i], rects[i + 2]));
      const top = Math.max(0, Math.min(rects[i + 1], rects[i + 3]));
      const bottom = Math.min(canvas.height, Math.max(rects[i + 1], rects[i + 3]));
      for (let y = top; y < bottom; ++y) {
        for (let x = left; x < right; ++x) {
          const at = (y * canvas.width + x) * 4;
          image.data[at] = r;
          image.data[at + 1] = g;
          image.data[at + 2] = b;
          image.data[at + 3] = 255;
        }
      }
    }
    context.putImageData(image, 0, 0);
  }

  // ---- The list pane ----

  const pane = $('pane');
  const list = {name: 'untitled.a', text: null, fileLines: []};

  async function openList(file) {
    const loaded = await call('loadList', {bytes: await fileBytes(file)});
    list.name = file.name;
    pane.value = bytesToText(loaded.pane).replace(/\r\n/g, '\n');
    list.text = pane.value;
    list.fileLines = Array.from(loaded.fileLines);
    pane.setSelectionRange(0, 0);
    pane.scrollTop = 0;
    $('list-name').textContent = file.name;
    $('build').disabled = building;
    showPosition();
    countEvent('loads');
  }

  // What messages call the list and its lines: the file and its line numbers while the pane
  // holds what was loaded, the pane's own line numbers once it is edited.
  function listLabel() {
    return pane.value === list.text ? list.name : list.name + ' (edited)';
  }

  function lineStart(text, line) {
    let at = 0;
    for (let k = 1; k < line && at >= 0; ++k) {
      at = text.indexOf('\n', at);
      if (at >= 0) ++at;
    }
    return at < 0 ? text.length : at;
  }

  function goToLine(line) {
    const text = pane.value;
    const start = lineStart(text, line);
    let end = text.indexOf('\n', start);
    if (end < 0) end = text.length;
    pane.focus();
    pane.setSelectionRange(start, end);
    const lineHeight = parseFloat(getComputedStyle(pane).lineHeight) || 16;
    pane.scrollTop = Math.max(0, (line - 3) * lineHeight);
    showPosition();
  }

  function showPosition() {
    const before = pane.value.slice(0, pane.selectionStart);
    const line = before.split('\n').length;
    const lines = pane.value === '' ? 0 : pane.value.replace(/\n$/, '').split('\n').length;
    $('pane-position').textContent =
      lines ? `${lines} line${lines === 1 ? '' : 's'}, cursor on line ${line}` : '';
  }

  pane.addEventListener('input', () => {
    $('build').disabled = building || pane.value === '';
    showPosition();
  });
  pane.addEventListener('keyup', showPosition);
  pane.addEventListener('click', showPosition);

  // ---- Options ----

  let prefer = null;  // {name, bytes}

  $('prefer-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (!file) return;
    prefer = {name: file.name, bytes: await fileBytes(file)};
    $('prefer-name').textContent = file.name;
    $('prefer-clear').disabled = false;
    event.target.value = '';
  });
  $('prefer-clear').addEventListener('click', () => {
    prefer = null;
    $('prefer-name').textContent = 'none';
    $('prefer-clear').disabled = true;
  });

  function options(choices) {
    return {
      pickLast: document.querySelector('input[name="pick"]:checked').value === 'last',
      prefer: prefer ? prefer.bytes : null,
      preferName: prefer ? prefer.name : '',
      skipOutOfRange: $('skip-range').checked,
      header: Number(document.querySelector('input[name="header"]:checked').value),
      choices: choices || [],
    };
  }

  // ---- The build ----

  let building = false;
  let queued = null;  // the choices of a row changed while a build ran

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

  async function build(choices) {
    if (building) {
      queued = choices;
      return;
    }
    building = true;
    $('build').disabled = true;
    const bar = $('build-progress');
    bar.hidden = false;
    bar.value = 0;
    onProgress = showProgress;
    const label = listLabel();
    const unedited = pane.value === list.text;
    try {
      const result = await call('build', {
        pane: textToBytes(pane.value, true),
        fileLines: unedited ? list.fileLines : [],
        options: options(choices),
      });
      showBuild(result, label);
    } catch (e) {
      showBuildError(String(e.message || e));
    } finally {
      onProgress = null;
      bar.hidden = true;
      building = false;
      $('build').disabled = pane.value === '';
      countEvent('builds');
      document.dispatchEvent(new CustomEvent('ept:built'));
    }
    if (queued) {
      const next = queued;
      queued = null;
      await build(next);
    }
  }

  function showBuild(result, label) {
    $('build-error').hidden = true;
    $('bad-lines-box').hidden = result.badLines.length === 0;
    $('skipped-box').hidden = result.skipped.length === 0;
    $('results').hidden = result.table === null;
    const bad = $('bad-lines');
    bad.replaceChildren();
    for (const fault of result.badLines) {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.line = fault.paneLine;
      button.textContent = `${label}:${fault.fileLine}: ${bytesToText(fault.reason)}`;
      button.addEventListener('click', () => goToLine(fault.paneLine));
      item.append(button);
      bad.append(item);
    }
    listFaults($('skipped'), result.skipped, (fault) =>
      `warning: ${label}:${fault.fileLine}: ${bytesToText(fault.reason)}; line left out`);

    const error = bytesToText(result.error);
    if (error) showBuildError(result.errorNamesList ? `${label}: ${error}` : error);
    if (result.table === null) {
      $('table-download').hidden = true;
      $('build-step').textContent = result.badLines.length ? 'stopped: a line cannot be read'
                                                           : 'stopped';
      return;
    }
    $('build-step').textContent = 'built';
    $('information').textContent = bytesToText(result.information);
    $('summary').textContent = bytesToText(result.summary).replace(/\r\n/g, '\n');
    const tableName = withExtension(list.name, 'hp');
    offerDownload($('table-download'), result.table, tableName);
    showShared(result.shared);
    drawScatter(result.scatter);
    drawHistogram(result.histogram);
    showCrcNames();
  }

  function showShared(shared) {
    const body = $('shared').querySelector('tbody');
    body.replaceChildren();
    $('shared-note').textContent = shared.length
      ? `${shared.length} address${shared.length === 1 ? ' is' : 'es are'} shared by several ` +
        'names. Each keeps one name in the address index; change it here and the table is ' +
        'built again.'
      : 'No address is shared by several names.';
    $('choices-download').disabled = shared.length === 0;
    for (const row of shared) {
      const tr = document.createElement('tr');
      const adr = document.createElement('td');
      adr.textContent = hex5(row.adr);
      const cell = document.createElement('td');
      const select = document.createElement('select');
      select.setAttribute('aria-label', 'Name kept at ' + hex5(row.adr));
      select.dataset.rule = row.rulePick;
      const names = bytesToText(row.names).split('\n');
      names.pop();
      names.forEach((name, i) => {
        const option = document.createElement('option');
        option.value = i;
        option.textContent = i === row.rulePick ? `${name}  (by rule)` : name;
        select.append(option);
      });
      select.value = row.chosen;
      tr.classList.toggle('changed', row.chosen !== row.rulePick);
      select.addEventListener('change', () => build(currentChoices()));
      cell.append(select);
      tr.append(adr, cell);
      body.append(tr);
    }
  }

  function currentChoices() {
    return Array.from($('shared').querySelectorAll('select'), (s) => Number(s.value));
  }

  $('build').addEventListener('click', () => build([]));
  $('choices-download').addEventListener('click', async () => {
    const bytes = await call('choicesFile', {choices: currentChoices()});
    download(bytes, withExtension(list.name, 'choices.txt'));
  });

  $('list-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) await openList(file);
    event.target.value = '';
  });
  onDrop($('list-drop'), openList);

  // ---- The crc browser ----

  const crcValues = $('crc-values');
  for (let h = 0; h < 128; ++h) {
    const option = document.createElement('option');
    option.value = h;
    option.textContent = h.toString(16).toUpperCase().padStart(2, '0');
    crcValues.append(option);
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
    const check = await call('openTable', {bytes: await fileBytes(file)});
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
    if (check.sound) await lookup();
    countEvent('opens');
    document.dispatchEvent(new CustomEvent('ept:opened'));
  }

  let lookupSerial = 0;

  async function lookup() {
    const serial = ++lookupSerial;
    const text = $('query').value;
    const answer = await call('lookup', {query: textToBytes(text, false), limit: kNamesShown});
    if (serial !== lookupSerial) return;
    const getnam = answer.getnam;
    const nam = $('getnam');
    if (getnam.answer) {
      nam.textContent = bytesToText(getnam.answer);
      nam.className = '';
    } else {
      const miss = bytesToText(getnam.miss);
      nam.textContent = getnam.missNamesTable ? `${table.name}: ${miss}` : miss;
      nam.className = 'miss';
    }
    const adr = $('getadr');
    adr.textContent = answer.getadr !== null ? answer.getadr
                                            : `${table.name}: no entry named ${text}`;
    adr.className = answer.getadr !== null ? '' : 'miss';
    const names = bytesToText(answer.names);
    $('names').textContent = answer.count
      ? names + (answer.count > kNamesShown ? `… and ${answer.count - kNamesShown} more\n` : '')
      : `${table.name}: no name begins with "${text}"`;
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

  $('list-download').addEventListener('click', async () => {
    const dump = await call('dumpList', {});
    if (dump.error) {
      $('dump-error').textContent = `${table.name}: ${bytesToText(dump.error)}`;
      $('dump-error').hidden = false;
      return;
    }
    download(dump.list, withExtension(table.name, 'a'));
  });

  // ---- Start ----

  call('init', {}).then((init) => {
    colors = init.colors;
    surface($('scatter'));
    surface($('histogram'));
    document.body.dataset.ready = '1';
  });
})();
