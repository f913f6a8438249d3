// The page's worker: the converter, the lister and the renumberer, compiled
// to WebAssembly (createQuilletModule, just before this script), run here,
// off the page's thread. It moves bytes in and out of the module and posts what came out.
'use strict';

const quilletModule = createQuilletModule();
const part = {messages: 0, name: 1, bytes: 2};
const textEncoder = new TextEncoder();
const textDecoder = new TextDecoder();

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

// A source: first what quillet says and writes, then the image listed.
function convert(quillet, job) {
    const converted = run(quillet, quillet._quillet_convert, job.name, job.bytes);
    const image = converted.bytes;
    // The page takes a copy; this one is listed next.
    const copy = image && image.slice();
    post({kind: 'converted', job: job.job, ...converted, bytes: copy}, [copy]);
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

// A source renumbered, or only checked: the options go in as the text typed,
// and the renumberer's own command line judges them.
function renumber(quillet, job) {
    const words = [job.start, job.step, job.from].map((w) => copyIn(quillet, textEncoder.encode(w + '\0')));
    try {
        const renumbered = run(quillet, quillet._quillet_renum, job.name, job.bytes, ...words, job.check ? 1 : 0);
        post({kind: 'renumbered', job: job.job, ...renumbered}, [renumbered.bytes]);
    } finally {
        for (const at of words) quillet._free(at);
    }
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
        else listImage(quillet, job);
    } catch (error) {
        postMessage({kind: 'failed', job: job.job, error: String(error)});
    }
};
