// The page's worker: the converter, the lister and the renumberer, compiled
// to WebAssembly (createQuilletModule, just before this script), run here,
// off the page's thread. It moves bytes in and out of the module and posts
// what came out. It also holds the editor's text as one document of the
// language server's analysis, edited as the editor is, and answers with its
// diagnostics, the parts of its lines and its layout.
import {noNumber, parts as part, renumOptions, severities} from 'quillet-shared';
import {latin1Text} from './text_bytes.js';

const quilletModule = createQuilletModule();
const textEncoder = new TextEncoder();
// What the module says in its own words, and the names it is given, are
// UTF-8.
const textDecoder = new TextDecoder();

// Reads back what the module packed: numbers of four bytes, the lowest
// first, and texts as their length and then their bytes.
class Unpacker {
    constructor(bytes) {
        this.bytes = bytes;
        this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        this.at = 0;
    }
    more() { return this.at < this.bytes.length; }
    number() {
        const n = this.view.getUint32(this.at, true);
        this.at += 4;
        return n;
    }
    place() { return {line: this.number(), byte: this.number()}; }
    text() {
        const size = this.number();
        this.at += size;
        return this.bytes.subarray(this.at - size, this.at);
    }
}

function copyIn(quillet, bytes) {
    const at = quillet._malloc(Math.max(bytes.length, 1));
    quillet.HEAPU8.set(bytes, at);
    return at;
}

// A copy of one part of the module's last result; null when it has none.
function resultPart(quillet, which) {
    const at = quillet._quillet_result_data(which);
    if (at === 0) return null;
    return quillet.HEAPU8.slice(at, at + quillet._quillet_result_size(which));
}

// Runs one of the module's calls on a file's name and bytes.
function run(quillet, call, name, bytes, ...more) {
    const nameAt = copyIn(quillet, textEncoder.encode(name + '\0'));
    const bytesAt = copyIn(quillet, bytes);
    try {
        const status = call(nameAt, bytesAt, bytes.length, ...more);
        return {
            status,
            messages: textDecoder.decode(resultPart(quillet, part.messages)),
            name: textDecoder.decode(resultPart(quillet, part.name)),
            bytes: resultPart(quillet, part.bytes),
        };
    } finally {
        quillet._free(nameAt);
        quillet._free(bytesAt);
    }
}

function list(quillet, name, image, dump) {
    return run(quillet, quillet._quillet_list, name, image, dump ? 1 : 0);
}

function post(message, bytes) {
    postMessage(message, bytes.filter((b) => b !== null).map((b) => b.buffer));
}

// How a conversion ended, as the converter's run left it: the page's words
// for it, the lines the image took and those left out for want of a
// number, and the line of the text a refused line stopped it at.
function outcomeOf(packed) {
    const r = new Unpacker(packed);
    const words = textDecoder.decode(r.text());
    const records = r.number();
    const leftOut = r.number();
    const stoppedAt = r.number();
    return {words, records, leftOut, stoppedAt: stoppedAt === noNumber ? null : stoppedAt};
}

// A source: first what quillet says and writes, then the image listed.
function convert(quillet, job) {
    const converted = run(quillet, quillet._quillet_convert, job.name, job.bytes);
    const outcome = outcomeOf(resultPart(quillet, part.outcome));
    const image = converted.bytes;
    // The page takes a copy; this one is listed next.
    const copy = image && image.slice();
    post({kind: 'converted', job: job.job, ...converted, bytes: copy, outcome}, [copy]);
    if (image === null) return;
    const listed = list(quillet, converted.name, image, false);
    post({kind: 'listed', job: job.job, ...listed}, [listed.bytes]);
}

// An image: its listing and, when the page asks for it, its table.
function listImage(quillet, job) {
    const listed = list(quillet, job.name, job.bytes, false);
    const dumped = job.dump ? list(quillet, job.name, job.bytes, true) : null;
    post({kind: 'listed', job: job.job, ...listed, dump: dumped}, [listed.bytes, dumped && dumped.bytes]);
}

// What is wrong with the options, by the renumberer's own rules; empty
// when nothing is.
function optionProblems(quillet, words) {
    if (quillet._quillet_renum_options(...words) === 0) return [];
    const r = new Unpacker(resultPart(quillet, part.bytes));
    const problems = [];
    while (r.more()) problems.push({option: renumOptions[r.number()].name, message: textDecoder.decode(r.text())});
    return problems;
}

// A source renumbered, or only checked: the options go in as the text typed
// (empty when not given), each judged first; nothing runs when one is wrong.
function renumber(quillet, job) {
    const typed = renumOptions.map(({name}) => (job[name] === undefined ? '' : String(job[name])));
    const words = typed.map((w) => copyIn(quillet, textEncoder.encode(w + '\0')));
    try {
        const problems = optionProblems(quillet, words);
        if (problems.length > 0) {
            postMessage({kind: 'renum-options', job: job.job, problems});
            return;
        }
        const renumbered = run(quillet, quillet._quillet_renum, job.name, job.bytes, ...words, job.check ? 1 : 0);
        post({kind: 'renumbered', job: job.job, ...renumbered}, [renumbered.bytes]);
    } finally {
        for (const at of words) quillet._free(at);
    }
}

// ---- the editor's document --------------------------------------------------

let held = null;  // {doc, version, decode} of the document the module holds

function holds(job) {
    return held !== null && job.doc === held.doc;
}

function asBytes(bytes) {
    return bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
}

// What the analysis says quotes the document's own bytes (a label, say), so
// it is read as the editor reads the text: as UTF-8, or a byte a character.
function decoderOf(encoding) {
    return encoding === 'utf-8' ? (bytes) => textDecoder.decode(bytes) : latin1Text;
}

function postProblems(quillet) {
    quillet._quillet_problems();
    const r = new Unpacker(resultPart(quillet, part.bytes));
    const problems = [];
    while (r.more()) {
        const from = r.place();
        const to = r.place();
        const severity = severities[r.number()];
        const code = held.decode(r.text());
        problems.push({from, to, severity, code, message: held.decode(r.text())});
    }
    postMessage({kind: 'problems', doc: held.doc, version: held.version, problems});
}

// The whole text goes straight into the room the module made for it, and
// the document takes it from there: one copy, however large the text.
function openDocument(quillet, job) {
    const bytes = asBytes(job.bytes);
    const at = quillet._quillet_document_text(bytes.length);
    quillet.HEAPU8.set(bytes, at);
    quillet._quillet_open();
    held = {doc: job.doc, version: job.version, decode: decoderOf(job.encoding)};
    postProblems(quillet);
}

// Each change in turn, its places in the text the one before it left.
function editDocument(quillet, job) {
    if (!holds(job)) return;
    for (const change of job.changes) {
        const bytes = asBytes(change.bytes);
        const at = copyIn(quillet, bytes);
        try {
            quillet._quillet_edit(change.from.line, change.from.byte, change.to.line, change.to.byte, at, bytes.length);
        } finally {
            quillet._free(at);
        }
    }
    held.version = job.version;
    postProblems(quillet);
}

// The parts of the lines the editor shows, four numbers each.
function documentTokens(quillet, job) {
    if (!holds(job)) return;
    quillet._quillet_tokens(job.first, job.last);
    // A copy of its own, so its buffer holds the numbers alone.
    const tokens = new Uint32Array(resultPart(quillet, part.bytes).buffer);
    postMessage({kind: 'tokens', doc: held.doc, version: held.version, first: job.first, last: job.last, tokens},
                [tokens.buffer]);
}

function formatDocument(quillet, job) {
    if (!holds(job)) return;
    quillet._quillet_format();
    const r = new Unpacker(resultPart(quillet, part.bytes));
    const edits = [];
    while (r.more()) {
        const from = r.place();
        const to = r.place();
        edits.push({from, to, bytes: r.text().slice()});
    }
    post({kind: 'formatted', doc: held.doc, version: held.version, edits}, edits.map((e) => e.bytes));
}

// A first run over a small program and its image makes the browser compile
// the module's code, so the user's first file goes as fast as the next.
function warmUp(quillet) {
    const converted = run(quillet, quillet._quillet_convert, 'FIRST.BAS',
                          textEncoder.encode('10 PRINT "FIRST":GOTO 10\n'));
    list(quillet, converted.name, converted.bytes, false);
    list(quillet, converted.name, converted.bytes, true);
}

quilletModule.then((quillet) => {
    warmUp(quillet);
    postMessage({kind: 'ready'});
}, (error) => postMessage({kind: 'failed', job: 0, error: String(error)}));

onmessage = async (event) => {
    const job = event.data;
    try {
        const quillet = await quilletModule;
        if (job.kind === 'convert') convert(quillet, job);
        else if (job.kind === 'renum') renumber(quillet, job);
        else if (job.kind === 'open') openDocument(quillet, job);
        else if (job.kind === 'edit') editDocument(quillet, job);
        else if (job.kind === 'tokens') documentTokens(quillet, job);
        else if (job.kind === 'format') formatDocument(quillet, job);
        else listImage(quillet, job);
    } catch (error) {
        postMessage({kind: 'failed', job: job.job, error: String(error)});
    }
};
