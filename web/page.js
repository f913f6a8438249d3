// The page's script: the program's editor, the worker that holds quillet's
// own code (the converter, the lister, the renumberer and the language
// server's analysis), and what comes back drawn. What a source or an image
// becomes is decided in the worker; this script moves bytes and draws.
import {createEditor, drawColouring, drawProblems, formAfter, formOf, replaceText, restoreText,
        setsForm} from './editor.js';
import {Keeping} from './keeping.js';
import {ProblemsList, listedProblems, problemText, problemsSummary} from './problems.js';
import {Result, copyText, saveFile} from './results.js';
import {byteOfColumn, columnOfByte, fitsForm, latin1Text, newProgram, openBytes, pieceBytes,
        savedBytes} from './text_bytes.js';
import {filled, renumberWords} from './words.js';
import {convertStatus, listStatus, pageTexts, renumOptions} from 'quillet-shared';
import exampleProgram from '../examples/biorhythm.bas';

// The largest image whose table is made: 64 KB, more than the machine can
// hold, already gives a table of some megabytes.
const largestDumpedImage = 1 << 16;
const exampleName = 'BIORHYTHM.BAS';

const byId = (id) => document.getElementById(id);

// The page is ready once the worker is and the kept work is back.
const starting = new Set(['worker', 'work']);
function started(part) {
    starting.delete(part);
    if (starting.size > 0) return;
    byId('page-state').textContent = 'Ready: open, drop, paste or type a program.';
    document.body.dataset.ready = 'yes';
}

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
            started('worker');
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

const analysis = {doc: 0, version: 0};
let shownLines = {first: 0, last: 1};
// An edit that changes more than this many characters, or this many places,
// goes to the worker as the whole text, which it judges in one pass:
// Format, its Undo, a paste of a program.
const mostCharactersSent = 1 << 16;
const mostEditsSent = 64;

const view = createEditor({
    parent: byId('editor'),
    labelledBy: 'editor-label',
    text: '',
    form: newProgram('PROGRAM.BAS'),
    accepts,
    changed,
    scrolled: (first, last) => {
        shownLines = {first, last};
        askColouring();
    },
    run: () => convertEditor(),
});
const form = () => formOf(view.state);

// A file put in, or taken back by Undo, brings its own form; what is typed
// must fit the form of the text it goes into.
function accepts(transaction) {
    if (!transaction.docChanged || setsForm(transaction)) return true;
    const into = formAfter(transaction);
    let fits = true;
    transaction.changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
        fits &&= fitsForm(inserted.toString(), into);
    });
    if (!fits) {
        byId('program-state').textContent = `${into.name} is kept byte for byte, as it is not UTF-8 text: ` +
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
const programBytes = () => savedBytes(editorLines(view.state), form());

function openAnalysis() {
    analysis.doc += 1;
    analysis.version = 0;
    markVersion();
    const bytes = programBytes();
    worker.postMessage({kind: 'open', doc: analysis.doc, version: 0, encoding: form().encoding, bytes},
                       [bytes.buffer]);
    askColouring();
}

// A place of the text before the change, as the worker counts it.
function placeOf(state, position) {
    const line = state.doc.lineAt(position);
    return {line: line.number - 1, byte: byteOfColumn(line.text, position - line.from, formOf(state))};
}

function isLarge(update) {
    let count = 0;
    let characters = 0;
    update.changes.iterChanges((fromA, toA, fromB, toB) => {
        ++count;
        characters += toA - fromA + toB - fromB;
    });
    return count > mostEditsSent || characters > mostCharactersSent;
}

// After each change of the text or of its file: the worker judges it, the
// file's name and form are shown, results of the text before it are out
// of date, and the work is kept.
function changed(update) {
    const formChanged = formOf(update.startState) !== formOf(update.state);
    if (formChanged || isLarge(update)) openAnalysis();
    else sendChanges(update);
    if (formChanged) showForm();
    if (update.docChanged) markResultsStale();
    if (formChanged || update.docChanged) keepWork();
}

// Each change goes to the worker in its places in the text before it, the
// last first, so that the places of the others stay true.
function sendChanges(update) {
    const changes = [];
    update.changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
        changes.push({from: placeOf(update.startState, fromA), to: placeOf(update.startState, toA),
                      bytes: pieceBytes(inserted.toString(), form())});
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
    return line.from + columnOfByte(line.text, place.byte, form(), toEnd);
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

const lintSeverities = {error: 'error', warning: 'warning', information: 'info'};
const problemsList = new ProblemsList(byId('problems-list'), goTo);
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

// The list under the editor. It is drawn again only when it says something
// new, so that a screen reader hears a change once.
function listProblems(placed) {
    const {ordered, listed} = listedProblems(placed);
    const items = listed.map((p) => ({p, text: problemText(p)}));
    const summary = problemsSummary(ordered, listed);
    const text = summary + '\n' + items.map((item) => item.text).join('\n');
    if (text === shownProblemsText) {
        problemsList.relink(items);
        return;
    }
    shownProblemsText = text;
    byId('problems-summary').textContent = summary;
    problemsList.draw(items);
}

function goTo(range) {
    view.dispatch({selection: {anchor: range.from, head: range.to}, scrollIntoView: true});
    view.focus();
}

// ---- the file the text belongs to -------------------------------------------

const lineEndNames = {'\n': pageTexts.lf, '\r\n': pageTexts.crLf, '\r': pageTexts.cr};
let cleanDoc = view.state.doc;  // the text as last opened or saved
const isChanged = () => !view.state.doc.eq(cleanDoc);

// The file's name, how it is read and written, and the save button's words.
function showForm() {
    const {name, encoding, mixed, lineEnd} = form();
    const notes = [];
    if (encoding === 'latin1') notes.push(mixed ? pageTexts.byteACharacter : pageTexts.byteForByte);
    if (mixed) notes.push(filled(pageTexts.mixedLineEnds, lineEndNames[lineEnd]));
    byId('program-name').textContent = name + (notes.length ? ': ' + notes.join(' ') : '');
    byId('save-program').textContent = filled(pageTexts.saveText, name);
}

// A new text in place of the editor's, in one change that Undo takes
// back with the file's form.
function putText(text, newForm) {
    replaceText(view, text, newForm);
}

// Asks before text that was changed and not saved is replaced by a file.
function mayReplace(name) {
    return !isChanged() || window.confirm(filled(pageTexts.askReplace, name));
}

/// Opens a file's bytes in the editor, in place of its text.
function openInEditor(name, bytes) {
    if (!mayReplace(name)) return false;
    const opened = openBytes(name, bytes);
    putText(opened.text, opened.form);
    cleanDoc = view.state.doc;
    byId('program-state').textContent = '';
    keepWork();
    return true;
}

function saveProgram() {
    saveFile(form().name, programBytes());
    cleanDoc = view.state.doc;
    keepWork();
}

// Leaving the page with changed text that was not saved asks first.
window.addEventListener('beforeunload', (event) => {
    if (!isChanged()) return;
    event.preventDefault();
    event.returnValue = '';
});

// ---- kept in the browser ----------------------------------------------------

const keeping = new Keeping((error) => {
    byId('keep-state').textContent = filled(pageTexts.notKept, error?.message || error?.name || String(error));
});

function keepWork() {
    keeping.soon(() => ({text: view.state.doc.toString(), form: form(), changed: isChanged()}));
}

// The work of the last visit comes back; a first visit shows the example.
async function restoreWork() {
    const kept = await keeping.load();
    if (kept && typeof kept.text === 'string' && kept.form) {
        restoreText(view, kept.text, kept.form);
        if (!kept.changed) cleanDoc = view.state.doc;
        byId('keep-state').textContent = filled(pageTexts.restored, kept.form.name);
    } else if (!keeping.failed) {
        restoreText(view, exampleProgram, newProgram(exampleName));
        cleanDoc = view.state.doc;
        byId('example-note').hidden = false;
    }
    showForm();
}

byId('clear-example').addEventListener('click', () => {
    putText('', newProgram('PROGRAM.BAS'));
    cleanDoc = view.state.doc;
    byId('example-note').hidden = true;
    view.focus();
});

// The layout comes as one edit a line that changes. They are applied as one
// change of the whole text that Undo takes back: the editor takes it in one
// pass, as it takes an opened file, where it would move each mark and place
// drawn through every edit of many.
function applyFormatting(message) {
    if (!isCurrent(message)) {
        say(byId('program-state'), pageTexts.formatLate, true);
        return;
    }
    if (message.edits.length === 0) {
        say(byId('program-state'), pageTexts.formatNothing, false);
        return;
    }
    view.dispatch({changes: [spanOfEdits(view.state.doc, message.edits, message.bytes)]});
    const lines = message.edits.length === 1 ? '1 line' : `${message.edits.length} lines`;
    say(byId('program-state'), filled(pageTexts.formatDone, lines), false);
    formatSaid = true;
}

// The edits (their texts in `bytes`), at the editor's positions and in the
// order of the text, as one change of the whole text: the text between
// them kept, each edit's text put in.
function spanOfEdits(doc, edits, bytes) {
    const decode = form().encoding === 'utf-8' ? (bytes) => textDecoder.decode(bytes) : latin1Text;
    const placed = edits.map((edit) => ({from: positionOf(doc, edit.from, false), to: positionOf(doc, edit.to, true),
                                         insert: decode(bytes.subarray(edit.start, edit.end))}))
        .sort((a, b) => a.from - b.from);
    const pieces = [];
    let at = 0;
    for (const edit of placed) {
        pieces.push(doc.sliceString(at, edit.from), edit.insert);
        at = edit.to;
    }
    pieces.push(doc.sliceString(at));
    return {from: 0, to: doc.length, insert: pieces.join('')};
}
let formatSaid = false;  // the program's state tells of the last Format
const textDecoder = new TextDecoder();

// ---- where the user looks -----------------------------------------------------

// Says what came of an action in the place beside it (announced, as each
// such place is a live region) and takes the focus there, unless `quietly`;
// `more` is a link to the whole result.
function say(place, words, failed, more = null, quietly = false) {
    place.replaceChildren(words);
    place.classList.toggle('failed', failed);
    if (more) {
        const link = document.createElement('a');
        link.href = '#' + more.id;
        link.textContent = pageTexts.wholeResult;
        place.append(' ', link);
    }
    if (quietly) return;
    place.focus({preventScroll: true});
    place.scrollIntoView({block: 'nearest'});
}

// Results of the editor's text: once the text changes, each says so and
// can no longer be saved.
const editorResults = new Set();  // {mark(): void}

function markResultsStale() {
    for (const result of editorResults) result.mark();
    editorResults.clear();
    if (formatSaid) byId('program-state').textContent = '';
    formatSaid = false;
}

function staleWords(action) {
    return filled(pageTexts.stale, action);
}

// ---- converting, listing, renumbering ---------------------------------------

// A later pick or drop wins over an earlier one still at work.
const rounds = {convert: 0, list: 0, program: 0};
let lastResult = 0;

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
    result.element.id = `result-${++lastResult}`;
    return result;
}

// Converts a source; `said` is told the outcome's words once they are known.
function convertBytes(round, name, bytes, said = () => {}) {
    const result = newResult('convert', name);
    ask({kind: 'convert', name}, bytes, (message) => {
        if (round !== rounds.convert) return;
        if (message.kind === 'converted') {
            const words = drawConversion(result, message);
            said(result, words);
            if (!message.bytes) result.finish();
        } else {
            result.showListing(message.name, message.bytes, editListing(result), byId('convert-state'));
            result.finish();
        }
    });
    return result;
}

// The text in the editor converted: its outcome beside the Convert button,
// marked out of date when the text changes.
function convertEditor() {
    const round = startRound('convert');
    byId('convert-state').textContent = '';
    const summary = byId('outcome-summary');
    const result = convertBytes(round, form().name, programBytes(), (converted, words) => {
        say(summary, words.text, words.failed, converted.element);
    });
    editorResults.clear();
    editorResults.add({mark: () => {
        result.markStale(staleWords(pageTexts.convertAction));
        say(summary, staleWords(pageTexts.convertAction), true, null, true);
    }});
}

// The worker's words for the run, and what it counted: the records the
// image took, the lines left out, and the line of the text the run stopped at.
// Returns the words and whether they tell of a failure.
function drawConversion(result, message) {
    const {words, records, leftOut, stoppedAt} = message.outcome;
    const failed = message.status !== convertStatus.done;
    const nothing = !failed && records === 0;
    result.say(words, failed, nothing);
    Object.assign(result.element.dataset, {records, leftOut}, stoppedAt === null ? {} : {stoppedAt});
    // A refused line's image is offered only when it holds a line.
    if (message.bytes && (!failed || records > 0)) {
        const label = failed ? 'Save the partial image ' + message.name : 'Save ' + message.name;
        result.addSave(label, message.name, message.bytes);
        result.showHex(message.bytes);
    }
    result.showMessages('What quillet says', message.messages, failed);
    return {text: words, failed: failed || nothing};
}

// "Edit this listing": the listing in the editor, said beside the button.
function editListing(result) {
    return (name, bytes) => {
        const opened = openInEditor(name, bytes);
        const note = result.part('listing-state');
        note.replaceChildren(opened ? filled(pageTexts.listingOpened, name) : pageTexts.listingNotOpened);
        if (opened) {
            const link = document.createElement('a');
            link.href = '#editor';
            link.textContent = pageTexts.toEditor;
            note.append(' ', link);
        }
    };
}

function listBytes(round, name, bytes, said = () => {}) {
    const result = newResult('list', name);
    const dump = bytes.length <= largestDumpedImage;
    ask({kind: 'list', name, dump}, bytes, (message) => {
        if (round !== rounds.list) return;
        const failed = message.status !== listStatus.sound;
        const words = message.outcome + (dump ? '' : pageTexts.noDump);
        result.say(words, failed);
        result.showListing(message.name, message.bytes, editListing(result), byId('list-state'));
        if (message.dump) result.showDump(message.name.replace(/\.BAS$/, '.TXT'), message.dump.bytes);
        result.showMessages('What quillet-list says', message.messages, failed);
        result.finish();
        said(result, {text: words, failed});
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
    ask({kind: 'renum', name: form().name, ...options, check}, programBytes(), (message) => {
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
            putText(openBytes(form().name, message.bytes).text, form());
        }
        showRenumbered(words, message.messages);
        if (check) {
            editorResults.add({mark: () => {
                byId('renum-stale').textContent = staleWords(pageTexts.renumberAction);
            }});
        }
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
    byId('renum-stale').textContent = '';
    const outcome = byId('renum-outcome');
    outcome.classList.toggle('failed', words.failed);
    const box = byId('renum-messages-box');
    box.hidden = messages === '';
    box.open = words.failed;
    byId('renum-messages').textContent = messages;
    say(outcome, words.text, words.failed);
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

// What came of the files of one pick or drop, said in `place` once the
// first is done.
function sayFirst(place) {
    let told = false;
    return (result, words) => {
        if (told) return;
        told = true;
        say(place, words.text, words.failed, result.element);
    };
}

// The lister's own picker and drop zone list every file they are given;
// an image given to the editor or to Convert is listed too, and said so
// where it was given. Of the programs, Convert's area converts each, the
// editor opens the first.
function route(files, area) {
    files = Array.from(files);
    const images = area === 'list' ? files : files.filter(isImage);
    const sources = area === 'list' ? [] : files.filter((file) => !isImage(file));
    const given = {list: byId('list-state'), convert: byId('convert-state'), editor: byId('program-state')}[area];
    if (images.length) {
        const said = sayFirst(given);
        takeFiles('list', images, (round, name, bytes) => listBytes(round, name, bytes, area === 'list' ? said
            : (result, words) => said(result, {...words, text: filled(pageTexts.imageListed, name) + ' ' + words.text})),
                  byId('list-state'));
    }
    if (!sources.length) return;
    if (area === 'convert') {
        const said = sayFirst(byId('convert-state'));
        takeFiles('convert', sources, (round, name, bytes) => convertBytes(round, name, bytes, said),
                  byId('convert-state'));
    } else {
        takeFiles('program', sources.slice(0, 1), (round, name, bytes) => openInEditor(name, bytes),
                  byId('program-state'));
    }
}

const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');

function acceptDrops(zone, area) {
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
        route(event.dataTransfer.files, area);
    }, true);
}

// Picking the same file again, after editing it, takes it again; the
// picker still names the file picked last.
function acceptPicks(input, area) {
    input.addEventListener('click', () => { input.value = ''; });
    input.addEventListener('change', () => route(input.files, area));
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
acceptDrops(byId('list-drop'), 'list');
acceptPicks(byId('program-file'), 'editor');
acceptPicks(byId('convert-files'), 'convert');
acceptPicks(byId('list-files'), 'list');

byId('convert-go').addEventListener('click', convertEditor);
byId('format-go').addEventListener('click', () => {
    worker.postMessage({kind: 'format', doc: analysis.doc, version: analysis.version});
});
byId('save-program').addEventListener('click', saveProgram);
byId('copy-program').addEventListener('click', () => copyText(view.state.doc.toString(), 'The program',
                                                               byId('program-state')));
addOptionBoxes();
byId('renum-go').addEventListener('click', renumber);

openAnalysis();
restoreWork().finally(() => started('work'));
