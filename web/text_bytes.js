// A program's bytes and the editor's text, both ways. quillet reads bytes;
// the editor holds characters. A file that is valid UTF-8 is read as UTF-8
// (its byte-order mark kept aside and written back); any other file is read
// with each byte as the character of the same code, so that it is written
// back byte for byte. The editor holds one line end; the file's own, the
// first one found, is written back.

import {byteOrderMark} from 'quillet-shared';

const strictUtf8 = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true});
const utf8Encoder = new TextEncoder();

export const newProgram = (name) => ({name, encoding: 'utf-8', bom: false, lineEnd: '\n'});

function startsWithMark(bytes) {
    return bytes.length >= byteOrderMark.length && byteOrderMark.every((b, i) => bytes[i] === b);
}

// Each byte as the character of the same code, in pieces: one call with
// millions of arguments would overflow the stack.
export function latin1Text(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return text;
}

function firstLineEnd(text) {
    const at = text.search(/[\r\n]/);
    if (at === -1) return '\n';
    if (text[at] === '\n') return '\n';
    return text[at + 1] === '\n' ? '\r\n' : '\r';
}

/// How a file's bytes open in the editor: the text, and how to write it back.
export function openBytes(name, bytes) {
    const bom = startsWithMark(bytes);
    try {
        const text = strictUtf8.decode(bom ? bytes.subarray(byteOrderMark.length) : bytes);
        return {text, form: {name, encoding: 'utf-8', bom, lineEnd: firstLineEnd(text)}};
    } catch {
        // Read byte for byte, a mark's three bytes are three characters
        // of the text, as they are bytes of the file to quillet.
        const text = latin1Text(bytes);
        return {text, form: {name, encoding: 'latin1', bom: false, lineEnd: firstLineEnd(text)}};
    }
}

/// True when `text` can be written in `form`'s encoding: a file kept byte
/// for byte holds no character above 0xFF.
export function fitsForm(text, form) {
    return form.encoding !== 'latin1' || !/[^\u0000-\u00ff]/.test(text);
}

/// The bytes of a piece of the editor's text, its line ends as they are.
export function pieceBytes(text, form) {
    if (form.encoding === 'utf-8') return utf8Encoder.encode(text);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
}

/// The file as it is saved: the editor's lines joined by the file's line
/// end, behind the byte-order mark it came with.
export function savedBytes(lines, form) {
    const body = pieceBytes(lines.join(form.lineEnd), form);
    if (!form.bom) return body;
    const bytes = new Uint8Array(body.length + byteOrderMark.length);
    bytes.set(byteOrderMark);
    bytes.set(body, byteOrderMark.length);
    return bytes;
}

/// How many bytes the first `column` characters (UTF-16 units) of a line
/// take in the file.
export function byteOfColumn(lineText, column, form) {
    if (form.encoding !== 'utf-8') return column;
    let bytes = 0;
    for (let i = 0; i < column; ++i) {
        const unit = lineText.charCodeAt(i);
        if (unit < 0x80) bytes += 1;
        else if (unit < 0x800) bytes += 2;
        else if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < column) {
            bytes += 4;
            ++i;
        } else bytes += 3;
    }
    return bytes;
}

/// The column (UTF-16 units) of the character that holds byte `byte` of a
/// line; with `toEnd`, the column after it. A byte past the line's end is
/// its end.
export function columnOfByte(lineText, byte, form, toEnd = false) {
    if (form.encoding !== 'utf-8') return Math.min(byte, lineText.length);
    let bytes = 0;
    for (let i = 0; i < lineText.length;) {
        const code = lineText.codePointAt(i);
        const size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        const units = code < 0x10000 ? 1 : 2;
        if (byte < bytes + size) return byte === bytes || !toEnd ? i : i + units;
        bytes += size;
        i += units;
    }
    return lineText.length;
}

/// Bytes as text for a pane: each byte below 0x80 as itself, each one
/// above as a mark with its code (‹A5›), never the replacement character.
export function shownText(bytes) {
    let text = '';
    let plainFrom = 0;
    for (let i = 0; i < bytes.length; ++i) {
        if (bytes[i] < 0x80) continue;
        text += latin1Text(bytes.subarray(plainFrom, i));
        text += '‹' + bytes[i].toString(16).toUpperCase().padStart(2, '0') + '›';
        plainFrom = i + 1;
    }
    return text + latin1Text(bytes.subarray(plainFrom));
}
