'use strict';

// Made-up entry point lists of the shapes the browser tests build, as bytes. The same seed
// always gives the same list.

function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const kNameBytes = Buffer.from('ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!*+-<>?%&$_.#');

function randomName(r, length, alphabet = kNameBytes) {
  const bytes = Buffer.alloc(length);
  for (let i = 0; i < length; ++i) bytes[i] = alphabet[Math.floor(r() * alphabet.length)];
  return bytes;
}

function hex(value, digits = 5) {
  return value.toString(16).toUpperCase().padStart(digits, '0');
}

// "=NAME<sep>EQU<sep>#ADDR[ note]" with the line end `eol`.
function entryLine(name, addressWord, {sep = '\t', note = null, eol = '\n'} = {}) {
  const parts = [Buffer.from('='), name, Buffer.from(`${sep}EQU${sep}${addressWord}`)];
  if (note) parts.push(Buffer.from(' '), note);
  parts.push(Buffer.from(eol));
  return Buffer.concat(parts);
}

const kHeader = Buffer.from('* made up for the browser tests\n*\n');

// Many addresses shared by several names, the highest one too.
function sharedAddresses(seed = 1) {
  const r = random(seed);
  const pool = Array.from({length: 60}, () => Math.floor(r() * 0xffffe));
  const lines = [kHeader];
  for (let i = 0; i < 400; ++i) {
    const adr = i % 50 === 7 ? 0xfffff : pool[Math.floor(r() * pool.length)];
    lines.push(entryLine(randomName(r, 1 + Math.floor(r() * 12)), '#' + hex(adr)));
  }
  return Buffer.concat(lines);
}

// Names that repeat, at one address and at several.
function repeatedNames(seed = 2) {
  const r = random(seed);
  const names = Array.from({length: 40}, () => randomName(r, 2 + Math.floor(r() * 8)));
  const lines = [kHeader];
  for (let i = 0; i < 300; ++i) {
    const name = names[Math.floor(r() * names.length)];
    const adr = i % 3 === 0 ? 0x10000 + (name[0] << 4) : Math.floor(r() * 0x100000);
    lines.push(entryLine(name, '#' + hex(adr), {eol: i % 2 ? '\r\n' : '\n'}));
  }
  return Buffer.concat(lines);
}

// Names that begin with "^", whose address words the caret rule rearranges (one to seven
// digits), among plain ones.
function caretNames(seed = 3) {
  const r = random(seed);
  const lines = [kHeader];
  for (let i = 0; i < 250; ++i) {
    const caret = i % 3 !== 0;
    const name = caret ? Buffer.concat([Buffer.from('^'), randomName(r, 1 + Math.floor(r() * 10))])
                       : randomName(r, 1 + Math.floor(r() * 10));
    const digits = caret ? 1 + Math.floor(r() * 7) : 5;
    const adr = Math.floor(r() * 16 ** digits);
    lines.push(entryLine(name, (i % 5 === 0 ? '$' : '#') + hex(adr, digits)));
  }
  return Buffer.concat(lines);
}

// Names and notes with bytes above 0x7F, the five that Windows-1252 leaves undefined among
// them, tabs and other blanks between the words.
function highBytes(seed = 4) {
  const r = random(seed);
  const alphabet = Buffer.from([...kNameBytes, 0x80, 0x81, 0x8d, 0x8f, 0x90, 0x9d, 0x9f, 0xa0,
    0xa9, 0xc4, 0xe9, 0xf6, 0xff, 0x7f]);
  const lines = [kHeader];
  for (let i = 0; i < 300; ++i) {
    const name = randomName(r, 1 + Math.floor(r() * 14), alphabet);
    const note = i % 4 === 0 ? randomName(r, 6, alphabet) : null;
    const sep = i % 7 === 0 ? ' \x0b ' : '\t';
    lines.push(entryLine(name, '#' + hex(Math.floor(r() * 0x100000)), {sep, note}));
    if (i % 50 === 0) lines.push(Buffer.from(' =indented lines are dropped\n'));
  }
  return Buffer.concat(lines);
}

// A list whose table takes `objectNibbles` nibbles: 17N + 2 * (name bytes) + 1307.
function ofObjectSize(objectNibbles, entries, seed = 5) {
  const nameBytes = (objectNibbles - 1307 - 17 * entries) / 2;
  if (!Number.isInteger(nameBytes)) throw new Error('no such list');
  const r = random(seed);
  const base = Math.floor(nameBytes / entries);
  const longer = nameBytes - base * entries;
  const lines = [];
  for (let i = 0; i < entries; ++i) {
    lines.push(entryLine(randomName(r, base + (i < longer ? 1 : 0)),
        '#' + hex(Math.floor(r() * 0x100000))));
  }
  return Buffer.concat(lines);
}

// The largest table there is: one nibble below the cap of 1048576.
function atSizeCap() {
  return ofObjectSize(1048575, 30000);
}

// One nibble more: the table the build refuses.
function overSizeCap() {
  return ofObjectSize(1048576, 30001);
}

module.exports = {
  atSizeCap, caretNames, entryLine, hex, highBytes, overSizeCap, random, randomName,
  repeatedNames, sharedAddresses,
};
