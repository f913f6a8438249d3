// The page's script: the program's editor, the worker that holds quillet's
// own code (the converter, the lister, the renumberer and the language
// server's analysis), and what comes back drawn. What a source or an image
// becomes is decided in the worker; this script moves bytes and draws.
import {createEditor, drawColouring, drawProblems, replaceText} from './editor.js';
import {Result, copyText, saveFile} from './results.js';
import {byteOfColumn, columnOfByte, fitsForm, newProgram, openBytes, pieceBytes, savedBytes} from './text_bytes.js';
import {listingWords, renumberWords} from './words.js';
import {convertStatus, renumOptions, severities} from 'quillet-shared';

// The largest image whose table is made: 64 KB, more than the machine can
// hold, already gives a table of some megabytes.
const largestDumpedImage = 1 << 16;
const shownProblems = 200;

const byId = (id) => document.getElementById(id);

// ---- the worker -----------------------------------------------------------

const worker = startWorker();
let lastJob = 0;
const answers = new Map();  // job -> what to do with its replies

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
}

function ask(job, bytes, answer) {
    job.job = ++lastJob;
    answers.set(job.job, answer);
    worker.postMessage({...job, bytes}, [bytes.buffer]);
}

function receive(message) {
    switch (message.kind) {
        case 'ready':
            byId('page-state').textContent = 'Ready: open, drop, paste or type a program.';
            document.body.dataset.ready = 'yes';
            return;
        case 'failed':
            showFailure(message.error);
            return;
        case 'problems':
            if (!isCurrent(message)) return;
            showProblems(message.problems);
            byId('problems').dataset.version = versionName(message);
            return;
        case 'tokens':
            if (isCurrent(message)) showColouring(message);
            return;
        case 'formatted':
            applyFormatting(message);
            return;
    }
    const answer = answers.get(message.job);
    if (answer) answer(message);
}

// ---- the editor and its analysis ------------------------------------------

let form = newProgram('PROGRAM.BAS');
const analysis = {doc: 0, version: 0};
let opening = false;
let shownLines = {first: 0, last: 1};

const view = createEditor({
    parent: byId('editor'),
    labelledBy: 'editor-label',
    accepts,
    changed: sendChanges,
    scrolled: (first, last) => {
        shownLines = {first, last};
        askColouring();
    },
});

function accepts(transaction) {
    if (!transaction.docChanged || opening) return true;
    let fits = true;
    transaction.changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
        fits &&= fitsForm(inserted.toString(), form);
    });
    if (!fits) {
        byId('program-state').textContent = `${form.name} is kept byte for byte, as it is not UTF-8 text: ` +
            'only characters up to U+00FF can be written in it.';
    }
    return fits;
}

// The version of the text last judged stands on the list of problems, the
// version in the editor on the editor: the same once the list is up to date.
const versionName = (message) => `${message.doc}.${message.version}`;
const markVersion = () => { byId('editor').dataset.version = versionName(analysis); };
const isCurrent = (message) => message.doc === analysis.doc && message.version === analysis.version;
const editorLines = (state) => state.doc.toJSON();
const programBytes = () => savedBytes(editorLines(view.state), form);

function openAnalysis() {
    analysis.doc += 1;
    analysis.version = 0;
    markVersion();
    const bytes = programBytes();
    worker.postMessage({kind: 'open', doc: analysis.doc, version: 0, encoding: form.encoding, bytes},
                       [bytes.buffer]);
    askColouring();
}

// A place of the text before the change, as the worker counts it.
function placeOf(state, position) {
    const line = state.doc.lineAt(position);
    return {line: line.number - 1, byte: byteOfColumn(line.text, position - line.from, form)};
}

// Each change goes to the worker in its places in the text before it, the
// last first, so that the places of the others stay true.
function sendChanges(update) {
    if (opening) return;
    const changes = [];
    update.changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
        changes.push({from: placeOf(update.startState, fromA), to: placeOf(update.startState, toA),
                      bytes: pieceBytes(inserted.toString(), form)});
    });
    changes.reverse();
    analysis.version += 1;
    markVersion();
    worker.postMessage({kind: 'edit', doc: analysis.doc, version: analysis.version, changes},
                       changes.map((change) => change.bytes.buffer));
}

function askColouring() {
    worker.postMessage({kind: 'tokens', doc: analysis.doc, version: analysis.version, ...shownLines});
}

// A place the worker gave, at the editor's position: a byte inside a
// character stands for the whole character.
function positionOf(doc, place, toEnd) {
    if (place.line >= doc.lines) return doc.length;
    const line = doc.line(place.line + 1);
    return line.from + columnOfByte(line.text, place.byte, form, toEnd);
}

function showColouring(message) {
    const doc = view.state.doc;
    const tokens = [];
    const flat = message.tokens;
    for (let i = 0; i + 3 < flat.length; i += 4) {
        const place = {line: flat[i], byte: flat[i + 1]};
        const from = positionOf(doc, place, false);
        const to = positionOf(doc, {line: place.line, byte: place.byte + flat[i + 2]}, true);
        tokens.push({from, to, kind: flat[i + 3]});
    }
    drawColouring(view, tokens);
}

const severityNames = {error: 'error', warning: 'warning', information: 'note'};
const lintSeverities = {error: 'error', warning: 'warning', information: 'info'};
let shownProblemsText = null;

function showProblems(problems) {
    const doc = view.state.doc;
    const placed = problems.map((problem) => {
        const from = positionOf(doc, problem.from, false);
        const to = Math.max(from, positionOf(doc, problem.to, true));
        const line = doc.lineAt(from);
        return {...problem, from, to, line: line.number, column: from - line.from + 1};
    });
    drawProblems(view, placed.map((p) => ({from: p.from, to: p.to, severity: lintSeverities[p.severity],
                                           message: p.message, source: 'quillet'})));
    listProblems(placed);
}

function problemsSummary(placed) {
    if (placed.length === 0) return 'No problems.';
    const counts = severities.map((severity) => {
        const count = placed.filter((p) => p.severity === severity).length;
        const name = severityNames[severity];
        return count === 0 ? '' : `${count} ${name}${count === 1 ? '' : 's'}`;
    }).filter((part) => part !== '');
    return `${placed.length} problem${placed.length === 1 ? '' : 's'}: ${counts.join(', ')}.`;
}

// The list under the editor, each problem a link to its place. It is drawn
// again only when it says something new, so that a screen reader hears a
// change once.
function listProblems(placed) {
    const items = placed.slice(0, shownProblems).map((p) =>
        ({p, text: `Line ${p.line}, column ${p.column}: ${severityNames[p.severity]}: ${p.message}`}));
    let summary = problemsSummary(placed);
    if (placed.length > shownProblems) summary += ` The first ${shownProblems} are listed.`;
    const text = summary + '\n' + items.map((item) => item.text).join('\n');
    if (text === shownProblemsText) {
        relinkProblems(items);
        return;
    }
    shownProblemsText = text;
    byId('problems-summary').textContent = summary;
    const list = byId('problems-list');
    list.replaceChildren(...items.map(({p, text}) => {
        const item = document.createElement('li');
        item.className = 'problem ' + p.severity;
        item.dataset.code = p.code;
        const link = document.createElement('a');
        link.href = '#editor';
        link.textContent = text;
        link.addEventListener('click', (event) => {
            event.preventDefault();
            goTo(link.range);
        });
        link.range = {from: p.from, to: p.to};
        item.append(link);
        return item;
    }));
}

// The same problems, moved by an edit elsewhere: only their places change.
function relinkProblems(items) {
    const links = byId('problems-list').querySelectorAll('a');
    items.forEach(({p}, i) => { links[i].range = {from: p.from, to: p.to}; });
}

function goTo(range) {
    view.dispatch({selection: {anchor: range.from, head: range.to}, scrollIntoView: true});
    view.focus();
}

// A new text in place of the editor's, in one change that Undo takes
// back, judged afresh.
function putText(text) {
    opening = true;
    try {
        replaceText(view, text);
    } finally {
        opening = false;
    }
    openAnalysis();
}

/// Opens a file's bytes in the editor, in place of its text.
function openInEditor(name, bytes) {
    const opened = openBytes(name, bytes);
    form = opened.form;
    putText(opened.text);
    byId('program-name').textContent = `${name}` + (form.encoding === 'latin1'
        ? ': not UTF-8 text, so each byte is one character and it is saved byte for byte.'
        : '');
    byId('program-state').textContent = '';
    byId('save-program').textContent = 'Save ' + name;
}

function applyFormatting(message) {
    if (!isCurrent(message)) {
        byId('program-state').textContent = 'The text changed while it was being laid out; press Format again.';
        return;
    }
    const doc = view.state.doc;
    const changes = message.edits.map((edit) => ({
        from: positionOf(doc, edit.from, false),
        to: positionOf(doc, edit.to, true),
        insert: new TextDecoder().decode(edit.bytes),
    }));
    if (changes.length === 0) {
        byId('program-state').textContent = 'The program is already in the machine\'s layout.';
        return;
    }
    view.dispatch({changes});
    byId('program-state').textContent = `Laid out ${changes.length} line${changes.length === 1 ? '' : 's'} ` +
        'in the machine\'s layout. Undo takes it back.';
}

// ---- converting, listing, renumbering ---------------------------------------

// A later pick or drop wins over an earlier one still at work.
const rounds = {convert: 0, list: 0, program: 0};

function startRound(area) {
    rounds[area] += 1;
    const container = byId(area + '-results');
    if (container) {
        for (const element of container.children) element.result?.forget();
        container.replaceChildren();
    }
    return rounds[area];
}

function newResult(area, heading) {
    const result = new Result(byId(area + '-results'), heading);
    result.element.result = result;
    return result;
}

function convertBytes(round, name, bytes) {
    const result = newResult('convert', name);
    ask({kind: 'convert', name}, bytes, (message) => {
        if (round !== rounds.convert) return;
        if (message.kind === 'converted') {
            drawConversion(result, message);
            if (!message.bytes) result.finish();
        } else {
            result.showListing(message.name, message.bytes, openInEditor, byId('convert-state'));
            result.finish();
        }
    });
}

// The worker's words for the run, and what it counted: the records the
// image took, the lines left out, and the line of the text the run stopped at.
function drawConversion(result, message) {
    const {words, records, leftOut, stoppedAt} = message.outcome;
    const failed = message.status !== convertStatus.done;
    result.say(words, failed);
    Object.assign(result.element.dataset, {records, leftOut}, stoppedAt === null ? {} : {stoppedAt});
    if (message.bytes) {
        const label = failed ? 'Save the partial image ' + message.name : 'Save ' + message.name;
        result.addAction(label, () => saveFile(message.name, message.bytes));
        result.showHex(message.bytes);
    }
    result.showMessages('What quillet says', message.messages, failed);
}

function listBytes(round, name, bytes) {
    const result = newResult('list', name);
    const dump = bytes.length <= largestDumpedImage;
    ask({kind: 'list', name, dump}, bytes, (message) => {
        if (round !== rounds.list) return;
        const words = listingWords(message.status, name);
        result.say(words.text, words.failed);
        result.showListing(message.name, message.bytes, openInEditor, byId('list-state'));
        if (message.dump) result.showDump(message.name.replace(/\.BAS$/, '.TXT'), message.dump.bytes);
        else if (!dump) result.say(words.text + ' The table of every byte is not made for an image this large; ' +
                                   'quillet-list --dump makes it.', words.failed);
        result.showMessages('What quillet-list says', message.messages, words.failed);
        result.finish();
    });
}

// A box for each of the renumberer's options, after the legend of its
// fieldset: `renum-NAME`, with its problem beside it in `renum-NAME-problem`.
function addOptionBoxes() {
    const boxes = renumOptions.map(({name, label, placeholder}) => {
        const option = document.createElement('div');
        option.className = 'option';
        const caption = document.createElement('label');
        caption.htmlFor = 'renum-' + name;
        caption.textContent = label;
        const box = document.createElement('input');
        Object.assign(box, {type: 'text', id: 'renum-' + name, inputMode: 'numeric', autocomplete: 'off',
                            placeholder});
        box.setAttribute('aria-describedby', `renum-${name}-problem`);
        const problem = document.createElement('span');
        problem.className = 'option-problem';
        problem.id = `renum-${name}-problem`;
        option.append(caption, '\n', box, '\n', problem);
        return option;
    });
    byId('renum-options').replaceWith(...boxes.flatMap((box) => [box, '\n']));
}

function renumber() {
    const version = {doc: analysis.doc, version: analysis.version};
    const options = Object.fromEntries(renumOptions.map(({name}) => [name, byId('renum-' + name).value.trim()]));
    const check = byId('renum-check').checked;
    for (const {name} of renumOptions) showOptionProblem(name, '');
    byId('renum-result').hidden = true;
    byId('renum-result').dataset.state = 'working';
    ask({kind: 'renum', name: form.name, ...options, check}, programBytes(), (message) => {
        if (message.kind === 'renum-options') {
            for (const problem of message.problems) showOptionProblem(problem.option, problem.message);
            showRenumbered({text: 'Not renumbered: an option is wrong; what is wrong stands beside it.',
                            failed: true}, '');
            return;
        }
        const words = renumberWords(message.status, check);
        if (message.bytes && !check) {
            if (version.doc !== analysis.doc || version.version !== analysis.version) {
                showRenumbered({text: 'Not renumbered: the text changed meanwhile; press Renumber again.',
                                failed: true}, message.messages);
                return;
            }
            putText(openBytes(form.name, message.bytes).text);
        }
        showRenumbered(words, message.messages);
    });
}

function showOptionProblem(name, text) {
    byId(`renum-${name}-problem`).textContent = text;
    const box = byId('renum-' + name);
    if (text) box.setAttribute('aria-invalid', 'true');
    else box.removeAttribute('aria-invalid');
}

function showRenumbered(words, messages) {
    byId('renum-result').hidden = false;
    byId('renum-result').dataset.state = 'done';
    const outcome = byId('renum-outcome');
    outcome.textContent = words.text;
    outcome.classList.toggle('failed', words.failed);
    const box = byId('renum-messages-box');
    box.hidden = messages === '';
    box.open = words.failed;
    byId('renum-messages').textContent = messages;
}

// ---- files: picked, dropped -----------------------------------------------

const isImage = (file) => /\.img$/i.test(file.name);

// Reads the files of one pick or drop in turn; stops when a later one has
// started in the same area. A file the browser cannot read is said so.
async function takeFiles(area, files, each, stateElement) {
    const round = startRound(area);
    stateElement.textContent = '';
    for (const file of files) {
        let bytes;
        try {
            bytes = new Uint8Array(await file.arrayBuffer());
        } catch (error) {
            if (round !== rounds[area]) return;
            stateElement.textContent += `The browser cannot read ${file.name} (${file.size} bytes): ` +
                `${error.message || error.name} `;
            continue;
        }
        if (round !== rounds[area]) return;
        each(round, file.name, bytes);
    }
}

// Images go to the lister, wherever they are dropped; of the programs, the
// area's own handling, or the first opens in the editor.
function route(files, programs) {
    files = Array.from(files);
    const images = files.filter(isImage);
    const sources = files.filter((file) => !isImage(file));
    if (images.length) takeFiles('list', images, listBytes, byId('list-state'));
    if (!sources.length) return;
    if (programs === 'convert') {
        takeFiles('convert', sources, convertBytes, byId('convert-state'));
    } else {
        takeFiles('program', sources.slice(0, 1), (round, name, bytes) => openInEditor(name, bytes),
                  byId('program-state'));
    }
}

const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');

function acceptDrops(zone, programs) {
    zone.addEventListener('dragover', (event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    // Taken before the editor's own handling sees it, which would put a
    // file's text in as it is, not as quillet reads it.
    zone.addEventListener('drop', (event) => {
        zone.classList.remove('over');
        if (!carriesFiles(event)) return;
        event.preventDefault();
        event.stopPropagation();
        route(event.dataTransfer.files, programs);
    }, true);
}

// Picking the same file again, after editing it, takes it again; the
// picker still names the file picked last.
function acceptPicks(input, programs) {
    input.addEventListener('click', () => { input.value = ''; });
    input.addEventListener('change', () => route(input.files, programs));
}

// A file dropped beside a zone does not open in place of the page; a text
// dragged about the page is left to the page.
for (const kind of ['dragover', 'drop']) {
    window.addEventListener(kind, (event) => {
        if (carriesFiles(event)) event.preventDefault();
    });
}

acceptDrops(byId('program'), 'editor');
acceptDrops(byId('convert-drop'), 'convert');
acceptDrops(byId('list-drop'), 'editor');
acceptPicks(byId('program-file'), 'editor');
acceptPicks(byId('convert-files'), 'convert');
acceptPicks(byId('list-files'), 'editor');

byId('convert-go').addEventListener('click', () => {
    const round = startRound('convert');
    byId('convert-state').textContent = '';
    convertBytes(round, form.name, programBytes());
});
byId('format-go').addEventListener('click', () => {
    worker.postMessage({kind: 'format', doc: analysis.doc, version: analysis.version});
});
byId('save-program').addEventListener('click', () => saveFile(form.name, programBytes()));
byId('copy-program').addEventListener('click', () => copyText(view.state.doc.toString(), 'The program',
                                                               byId('program-state')));
addOptionBoxes();
byId('renum-go').addEventListener('click', renumber);
byId('save-program').textContent = 'Save ' + form.name;

openAnalysis();
