// The page's script: hands each picked, dropped or pasted file to the worker,
// which holds the converter, the lister and the renumberer, and draws what
// comes back. What
// a source or an image becomes is decided in the worker, by the programs'
// own code; this script only moves bytes and draws.
'use strict';

// How much of a text or an image is drawn; the saved file holds all of it.
const shownCharacters = 1 << 18;
const shownImageBytes = 1 << 16;
// The largest image whose table is made: 64 KB, more than the machine can
// hold, already gives a table of some megabytes.
const largestDumpedImage = 1 << 16;
const pastedName = 'PROGRAM.BAS';

const byId = (id) => document.getElementById(id);
const textDecoder = new TextDecoder();
const worker = startWorker();
let lastJob = 0;
const latest = {convert: 0, list: 0, renum: 0};  // the job whose result each section waits for
const started = new Map();             // job -> the time the user asked for it

function startWorker() {
    const source = byId('worker-source').textContent;
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    const created = new Worker(url);
    created.onmessage = (event) => receive(event.data);
    created.onerror = (event) => showFailure(String(event.message || 'the worker stopped'));
    return created;
}

function showFailure(text) {
    byId('page-state').textContent = 'Something went wrong inside the page: ' + text;
    for (const section of ['convert', 'list', 'renum']) setWorking(section, false);
}

function setWorking(section, working) {
    byId(section + '-progress').hidden = !working;
    if (working) byId(section).dataset.state = 'working';
}

function send(section, job, bytes) {
    job.job = ++lastJob;
    latest[section] = job.job;
    started.set(job.job, performance.now());
    setWorking(section, true);
    worker.postMessage({...job, bytes}, [bytes.buffer]);
}

function convertFile(name, bytes) {
    send('convert', {kind: 'convert', name}, bytes);
}

function listFile(name, bytes) {
    send('list', {kind: 'list', name, dump: bytes.length <= largestDumpedImage}, bytes);
}

// The options as typed, blanks around them dropped: the renumberer judges them.
function renumberFile(name, bytes) {
    const typed = (id) => byId(id).value.trim();
    send('renum', {kind: 'renum', name, start: typed('renum-start'), step: typed('renum-step'),
                   from: typed('renum-from'), check: byId('renum-check').checked}, bytes);
}

function receive(message) {
    if (message.kind === 'ready') {
        byId('page-state').textContent = 'Ready: pick, drop or paste a file.';
        document.body.dataset.ready = 'yes';
        return;
    }
    if (message.kind === 'failed') {
        showFailure(message.error);
        return;
    }
    if (message.job === latest.convert) {
        if (message.kind === 'converted') drawConversion(message);
        else drawConvertedListing(message);
    } else if (message.job === latest.list) {
        drawListing(message);
    } else if (message.job === latest.renum) {
        drawRenumbered(message);
    }
}

function elapsed(job) {
    return Math.round(performance.now() - started.get(job));
}

// A text drawn up to shownCharacters, with a note when more was left out.
function drawText(element, text, savedAs) {
    if (text.length <= shownCharacters) {
        element.textContent = text;
        return;
    }
    element.textContent = text.slice(0, shownCharacters) + '\n… the first ' + shownCharacters +
        ' of ' + text.length + ' characters are shown' + (savedAs ? '; ' + savedAs + ' holds them all.' : '.');
}

function decoded(bytes, limit) {
    return textDecoder.decode(bytes.subarray(0, limit));
}

function hexOf(bytes) {
    const rows = [];
    const shown = Math.min(bytes.length, shownImageBytes);
    for (let offset = 0; offset < shown; offset += 16) {
        const row = Array.from(bytes.subarray(offset, Math.min(offset + 16, shown)),
                               (b) => b.toString(16).toUpperCase().padStart(2, '0'));
        rows.push(offset.toString(16).toUpperCase().padStart(6, '0') + '  ' + row.join(' '));
    }
    if (shown < bytes.length)
        rows.push('… the first ' + shown + ' of ' + bytes.length + ' bytes are shown; the saved image holds them all.');
    return rows.join('\n');
}

let savedImage = null;   // {name, bytes} of the last conversion
let savedListing = null; // {name, bytes} of the last listing
let savedRenumbered = null; // {name, bytes} of the last program renumbered

// A run that writes a file or none: its status, and the button that saves
// the file, which names it, or is disabled when there is none.
function drawOutcome(section, program, message, ms, saveId, noun) {
    const file = message.bytes;
    const save = byId(saveId);
    save.disabled = file === null;
    save.textContent = file ? 'Save ' + message.name : 'Save the ' + noun;
    byId(section + '-status').textContent = 'Exit status ' + message.status + ' (' + program + '), in ' + ms +
        ' ms. ' + (file ? message.name + ': ' + file.length + ' bytes.' : 'No ' + noun + ' was written.');
}

function drawConversion(message) {
    const ms = elapsed(message.job);
    setWorking('convert', false);
    byId('convert-result').hidden = false;
    byId('convert-messages').textContent = message.messages;
    const image = message.bytes;
    savedImage = image && {name: message.name, bytes: image};
    drawOutcome('convert', 'quillet', message, ms, 'save-image', 'image');
    byId('convert-hex').textContent = image ? hexOf(image) : '';
    byId('convert-list-messages').textContent = '';
    byId('convert-listing').textContent = '';
    byId('convert-listing-progress').hidden = image === null;
    byId('convert').dataset.state = image ? 'converted' : 'done';
}

function drawConvertedListing(message) {
    byId('convert-listing-progress').hidden = true;
    byId('convert-list-messages').textContent = message.messages;
    drawText(byId('convert-listing'), decoded(message.bytes, shownCharacters + 1), '');
    byId('convert').dataset.state = 'done';
}

function drawListing(message) {
    const ms = elapsed(message.job);
    setWorking('list', false);
    byId('list-result').hidden = false;
    byId('list-messages').textContent = message.messages;
    byId('list-status').textContent = 'Exit status ' + message.status + ' (quillet-list), in ' + ms + ' ms.';
    savedListing = {name: message.name, bytes: message.bytes};
    const save = byId('save-listing');
    save.disabled = false;
    save.textContent = 'Save ' + message.name;
    drawText(byId('list-listing'), decoded(message.bytes, shownCharacters + 1), message.name);
    if (message.dump) {
        drawText(byId('list-dump'), decoded(message.dump.bytes, shownCharacters + 1), '');
    } else {
        byId('list-dump').textContent = 'The table of an image this large is not made here; ' +
            'quillet-list --dump makes it.';
    }
    byId('list').dataset.state = 'done';
}

function drawRenumbered(message) {
    const ms = elapsed(message.job);
    setWorking('renum', false);
    byId('renum-result').hidden = false;
    byId('renum-messages').textContent = message.messages;
    const program = message.bytes;
    savedRenumbered = program && {name: message.name, bytes: program};
    drawOutcome('renum', 'quillet-renum', message, ms, 'save-renumbered', 'renumbered program');
    byId('renum-program').textContent = '';
    if (program) drawText(byId('renum-program'), decoded(program, shownCharacters + 1), message.name);
    byId('renum').dataset.state = 'done';
}

function save(file) {
    const url = URL.createObjectURL(new Blob([file.bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = file.name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
}

async function takeFile(file, then) {
    then(file.name, new Uint8Array(await file.arrayBuffer()));
}

// Picking the same file again, after editing it, takes it again.
function takePicked(input, then) {
    const file = input.files[0];
    if (!file) return;
    takeFile(file, then).finally(() => { input.value = ''; });
}

// A drop zone takes the first file dropped on it.
function acceptDrops(zone, then) {
    zone.addEventListener('dragover', (event) => {
        event.preventDefault();
        zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
        event.preventDefault();
        zone.classList.remove('over');
        const file = event.dataTransfer.files[0];
        if (file) takeFile(file, then);
    });
}

// A file dropped beside a zone is not opened in place of the page.
for (const kind of ['dragover', 'drop']) window.addEventListener(kind, (event) => event.preventDefault());

byId('source-file').addEventListener('change', (event) => takePicked(event.target, convertFile));
byId('image-file').addEventListener('change', (event) => takePicked(event.target, listFile));
acceptDrops(byId('convert-drop'), convertFile);
acceptDrops(byId('list-drop'), listFile);
byId('convert-text').addEventListener('click', () => {
    convertFile(pastedName, new TextEncoder().encode(byId('source-text').value));
});
byId('save-image').addEventListener('click', () => savedImage && save(savedImage));
byId('save-listing').addEventListener('click', () => savedListing && save(savedListing));
byId('renum-file').addEventListener('change', (event) => takePicked(event.target, renumberFile));
acceptDrops(byId('renum-drop'), renumberFile);
byId('renum-go').addEventListener('click', () => {
    renumberFile(pastedName, new TextEncoder().encode(byId('renum-text').value));
});
byId('save-renumbered').addEventListener('click', () => savedRenumbered && save(savedRenumbered));
