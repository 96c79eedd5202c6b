'use strict';

// The cases of tests/conformance/opened_files.txt, as tests/support/conformance_cases.h reads
// them for the core's and the window's tests: files opened as lists, and what every face says.

const fs = require('node:fs');

function unescape(text) {
  return text.replace(/\\(x[0-9a-fA-F]{2}|.)/g, (_, c) => {
    if (c[0] === 'x' && c.length === 3) return String.fromCharCode(parseInt(c.slice(1), 16));
    return {r: '\r', n: '\n', t: '\t'}[c] ?? c;
  });
}

// `text` (one character a byte, Latin-1) in the form `form`, as a Buffer.
function encode(form, text) {
  const latin = Buffer.from(text, 'latin1');
  switch (form) {
    case 'latin1': return latin;
    case 'utf8-bom': return Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]),
      Buffer.from(text, 'utf8')]);
    case 'utf16le': return Buffer.from(text, 'utf16le');
    case 'utf16le-bom': return Buffer.concat([Buffer.from([0xff, 0xfe]),
      Buffer.from(text, 'utf16le')]);
    default: throw new Error(`unknown form of bytes: ${form}`);
  }
}

// [{file, bytes: Buffer, editTop: string|null, notices: [string], says: [string]}]
function readConformanceCases(file) {
  const cases = [];
  let lastBytes = Buffer.alloc(0);  // what the last "bytes" line added, which "repeat" repeats
  for (const raw of fs.readFileSync(file, 'latin1').split('\n')) {
    const line = raw.replace(/\r$/, '');
    if (line === '' || line.startsWith('#')) continue;
    const space = line.indexOf(' ');
    const word = space < 0 ? line : line.slice(0, space);
    const rest = space < 0 ? '' : line.slice(space + 1);
    if (word === 'case') {
      cases.push({file: rest, bytes: Buffer.alloc(0), editTop: null, notices: [], says: []});
      lastBytes = Buffer.alloc(0);
      continue;
    }
    const c = cases.at(-1);
    if (!c) throw new Error(`${file}: ${word} before the first case`);
    if (word === 'bytes') {
      const at = rest.indexOf(' ');
      lastBytes = encode(at < 0 ? rest : rest.slice(0, at),
          unescape(at < 0 ? '' : rest.slice(at + 1)));
      c.bytes = Buffer.concat([c.bytes, lastBytes]);
    } else if (word === 'repeat') {
      c.bytes = Buffer.concat([c.bytes, ...Array(Number(rest) - 1).fill(lastBytes)]);
    } else if (word === 'edit' && rest.startsWith('top ')) {
      c.editTop = unescape(rest.slice(4));
    } else if (word === 'notice') {
      c.notices.push(rest);
    } else if (word === 'says') {
      c.says.push(rest);
    } else {
      throw new Error(`${file}: unknown line: ${line}`);
    }
  }
  return cases;
}

module.exports = {readConformanceCases};
