// Writes the copy of TypeScript's lib/typescript.js that the compile service runs: the
// pinned file with one change to its text writer, checked by hash before and after.
//   node patch_typescript.mjs <typescript.js> <out.js>
//
// The change: TypeScript's createTextWriter keeps the emitted text in one closure
// variable and appends with `output += s`. QuickJS appends in place only to a string held
// by a single reference, and a closure variable is read onto the stack (a second one)
// before the append, so every append copies all the output so far: a transpile grew with
// the square of the file. The patched writer keeps the pieces written in a list, with
// their total length and the last character code, and joins them once when its text is
// asked for. What it answers (text, position, column, line, trailing whitespace) is the
// same, so the output is the same byte for byte. Nothing else in the file changes.
import fs from 'node:fs';
import crypto from 'node:crypto';

const [input, out] = process.argv.slice(2);
const pristine = '3ae902c92cc44dace175c0e69e13a4b0899f6983c6121d76b9ab8dd5795e7675';
const patched = 'ca2db1938a8c91d7c44ce3c2616cb6968174abc0da873078d071a57c6f3e6584';
const sha256 = (text) => crypto.createHash('sha256').update(text).digest('hex');

const text = fs.readFileSync(input, 'utf8');
if (sha256(text) !== pristine)
  throw new Error(`patch_typescript: ${input} is not the pinned TypeScript 5.9.3 (sha256 ${sha256(text)})`);

const start = text.indexOf('function createTextWriter(newLine) {\n');
const end = text.indexOf('function getTrailingSemicolonDeferringWriter(writer) {\n', start);
if (start < 0 || end < 0) throw new Error('patch_typescript: createTextWriter not found');

// Each edit replaces one text that occurs exactly once inside createTextWriter.
const edits = [
  ['  var output;\n',
   '  var chunks;\n  var size;\n  var lastCharCode;\n'],
  ['      linePos = output.length - s.length + last(lineStartsOfS);\n      lineStart = linePos - output.length === 0;\n',
   '      linePos = size - s.length + last(lineStartsOfS);\n      lineStart = linePos - size === 0;\n'],
  ['  function writeText(s) {\n',
   '  function append(s) {\n' +
   '    if (typeof s !== "string") s = "" + s;\n' +
   '    if (s.length) {\n' +
   '      chunks.push(s);\n' +
   '      size += s.length;\n' +
   '      lastCharCode = s.charCodeAt(s.length - 1);\n' +
   '    }\n' +
   '  }\n' +
   '  function getText() {\n' +
   '    if (chunks.length > 1) chunks = [chunks.join("")];\n' +
   '    return chunks.length ? chunks[0] : "";\n' +
   '  }\n' +
   '  function writeText(s) {\n'],
  ['        lineStart = false;\n      }\n      output += s;\n',
   '        lineStart = false;\n      }\n      append(s);\n'],
  ['    output = "";\n',
   '    chunks = [];\n    size = 0;\n    lastCharCode = 0;\n'],
  ['    if (s !== void 0) {\n      output += s;\n',
   '    if (s !== void 0) {\n      append(s);\n'],
  ['      output += newLine;\n      lineCount++;\n      linePos = output.length;\n',
   '      append(newLine);\n      lineCount++;\n      linePos = size;\n'],
  ['    getTextPos: () => output.length,\n',
   '    getTextPos: () => size,\n'],
  ['    getColumn: () => lineStart ? indent3 * getIndentSize() : output.length - linePos,\n    getText: () => output,\n',
   '    getColumn: () => lineStart ? indent3 * getIndentSize() : size - linePos,\n    getText,\n'],
  ['    hasTrailingWhitespace: () => !!output.length && isWhiteSpaceLike(output.charCodeAt(output.length - 1)),\n',
   '    hasTrailingWhitespace: () => !!size && isWhiteSpaceLike(lastCharCode),\n'],
];
let writer = text.slice(start, end);
for (const [from, to] of edits) {
  const at = writer.indexOf(from);
  if (at < 0 || writer.indexOf(from, at + 1) >= 0)
    throw new Error(`patch_typescript: the text writer does not hold this once:\n${from}`);
  writer = writer.slice(0, at) + to + writer.slice(at + from.length);
}
if (/\boutput\b/.test(writer)) throw new Error('patch_typescript: the text writer still names its old output');

const result = text.slice(0, start) + writer + text.slice(end);
if (sha256(result) !== patched)
  throw new Error(`patch_typescript: the patched file is not the expected one (sha256 ${sha256(result)})`);
const partial = out + '.partial';
const fd = fs.openSync(partial, 'w');
fs.writeSync(fd, result);
fs.fsyncSync(fd);
fs.closeSync(fd);
fs.renameSync(partial, out);
