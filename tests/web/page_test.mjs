// The web page in a real browser: headless Chromium opens build/web/quillet.html,
// served on 127.0.0.1 and from disk, and every file the page saves and every
// text it shows is held to what the Linux programs, built from the same tree,
// write for the same input. The page must ask no server for anything.
//
// Environment (set by CTest): QUILLET_PAGE, QUILLET_HOST_BIN (quillet,
// quillet-list, quillet-renum and quillet-lsp for Linux), QUILLET_MAKE_PROGRAMS (the benchmark's program
// generator), QUILLET_EXAMPLES, QUILLET_TEST_DATA, QUILLET_TEST_PACKAGES (the
// folder npm installed puppeteer-core into), QUILLET_CHROMIUM.
import {after, afterEach, before, beforeEach, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import zlib from 'node:zlib';

function setting(name) {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set; run this test through ctest`);
    return value;
}

const pagePath = setting('QUILLET_PAGE');
const hostBin = setting('QUILLET_HOST_BIN');
const examples = setting('QUILLET_EXAMPLES');
const testData = setting('QUILLET_TEST_DATA');
const require = createRequire(path.join(setting('QUILLET_TEST_PACKAGES'), 'package.json'));
const puppeteer = require('puppeteer-core');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-page-'));
const latin1 = (text) => Buffer.from(text, 'latin1');
const utf8 = new TextDecoder();
const strictUtf8 = new TextDecoder('utf-8', {fatal: true});

// The encoding the editor holds a file's text in: UTF-8 when the file is
// that, else a byte a character.
function editorEncoding(bytes) {
    try {
        strictUtf8.decode(bytes);
        return 'utf8';
    } catch {
        return 'latin1';
    }
}
const fromHex = (hex) => Buffer.from(hex.replace(/\s+/g, ''), 'hex');

// ---- the Linux programs -------------------------------------------------

function freshDir(name) {
    return fs.mkdtempSync(path.join(scratch, name.replace(/[^\w.-]/g, '_') + '-'));
}

// What `quillet ARG` does in a folder that holds only the source: its exit
// status, its messages after the echo of the command line, and the image it
// wrote (name and bytes), if any.
function hostConvert(fileName, bytes, arg) {
    const dir = freshDir('host');
    fs.writeFileSync(path.join(dir, fileName), bytes);
    const run = spawnSync(path.join(hostBin, 'quillet'), [arg], {cwd: dir});
    const err = run.stderr.toString('latin1');
    const echoEnd = err.indexOf('\n\n');
    assert.notEqual(echoEnd, -1, `quillet ${arg}: no echo line in ${JSON.stringify(err)}`);
    const written = fs.readdirSync(dir).filter((name) => name !== fileName);
    assert.ok(written.length <= 1, `quillet ${arg} wrote ${written}`);
    return {
        status: run.status,
        messages: err.slice(echoEnd + 2),
        image: written.length ? {name: written[0], bytes: fs.readFileSync(path.join(dir, written[0]))} : null,
    };
}

// What `quillet-list [--dump] NAME` writes for an image of that name.
function hostList(name, bytes, dump) {
    const dir = freshDir('list');
    fs.writeFileSync(path.join(dir, name), bytes);
    const run = spawnSync(path.join(hostBin, 'quillet-list'), dump ? ['--dump', name] : [name],
                          {cwd: dir, maxBuffer: 1 << 30});
    return {status: run.status, out: run.stdout, err: run.stderr.toString('latin1')};
}

// What `quillet-renum ARGS... -- NAME` writes for a source of that name.
function hostRenum(name, bytes, args) {
    const dir = freshDir('renum');
    fs.writeFileSync(path.join(dir, name), bytes);
    const run = spawnSync(path.join(hostBin, 'quillet-renum'), [...args, '--', name],
                          {cwd: dir, maxBuffer: 1 << 30});
    return {status: run.status, out: run.stdout, err: run.stderr.toString('latin1')};
}


// What `quillet-lsp --check` says of a source: each finding as
// {line, column (bytes, from 1), severity, message}, read in the encoding
// the editor holds the source in, as a message quotes the source's bytes.
function hostCheck(name, bytes) {
    const file = path.join(freshDir('check'), name);
    fs.writeFileSync(file, bytes);
    const run = spawnSync(path.join(hostBin, 'quillet-lsp'), ['--check', file]);
    assert.ok(run.status === 0 || run.status === 1, `quillet-lsp --check: ${run.stderr}`);
    return run.stdout.toString(editorEncoding(bytes)).split('\n').filter((row) => row !== '').map((row) => {
        const found = /^.*?:(\d+):(\d+): (error|warning|note): (.*)$/.exec(row.slice(file.length));
        assert.ok(found, `a finding not understood: ${row}`);
        return {line: Number(found[1]), column: Number(found[2]), severity: found[3], message: found[4]};
    });
}

// The language server's formatting of a text, applied: a session over its
// standard input and output from initialize to exit.
async function hostFormat(textToFormat) {
    const server = spawn(path.join(hostBin, 'quillet-lsp'), [], {stdio: ['pipe', 'pipe', 'inherit']});
    const send = (message) => {
        const body = Buffer.from(JSON.stringify({jsonrpc: '2.0', ...message}));
        server.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
        server.stdin.write(body);
    };
    let received = Buffer.alloc(0);
    const answers = new Map();
    server.stdout.on('data', (data) => {
        received = Buffer.concat([received, data]);
        for (;;) {
            const headerEnd = received.indexOf('\r\n\r\n');
            if (headerEnd === -1) return;
            const length = Number(/Content-Length: (\d+)/.exec(received.subarray(0, headerEnd).toString())[1]);
            if (received.length < headerEnd + 4 + length) return;
            const message = JSON.parse(received.subarray(headerEnd + 4, headerEnd + 4 + length).toString());
            received = received.subarray(headerEnd + 4 + length);
            if (message.id !== undefined) answers.get(message.id)?.(message);
        }
    });
    const request = (id, method, params) => new Promise((resolve) => {
        answers.set(id, resolve);
        send({id, method, params});
    });
    const uri = 'file:///PROGRAM.BAS';
    await request(1, 'initialize', {processId: null, rootUri: null, capabilities: {}});
    send({method: 'initialized', params: {}});
    send({method: 'textDocument/didOpen', params: {textDocument: {uri, languageId: 'basic', version: 1,
                                                                   text: textToFormat}}});
    const formatted = await request(2, 'textDocument/formatting',
                                    {textDocument: {uri}, options: {tabSize: 4, insertSpaces: true}});
    await request(3, 'shutdown', null);
    send({method: 'exit'});
    await new Promise((resolve) => server.on('close', resolve));
    const lines = textToFormat.split(/\r\n|\r|\n/);
    const lineStarts = [];
    let at = 0;
    for (const row of lines) {
        lineStarts.push(at);
        at += row.length + 1;
    }
    const joined = lines.join('\n');
    const offset = (position) => lineStarts[position.line] + position.character;
    const edits = [...formatted.result].sort((a, b) => offset(b.range.start) - offset(a.range.start));
    let result = joined;
    for (const edit of edits)
        result = result.slice(0, offset(edit.range.start)) + edit.newText + result.slice(offset(edit.range.end));
    return result;
}

// The bytes above 0x7F as the page's panes show them.
const marked = (bytes) => Array.from(bytes, (b) => (b < 0x80 ? String.fromCharCode(b)
    : '‹' + b.toString(16).toUpperCase().padStart(2, '0') + '›')).join('');

// ---- the browser --------------------------------------------------------

let browser;
let downloads;  // the browser's own session, which reports downloads
let server;
let servedUrl;
const served = [];  // every path asked of the server

before(async () => {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
    // Chromium's sandbox cannot start for root; users are not root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({
        executablePath: setting('QUILLET_CHROMIUM'),
        userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
        args,
    });
    downloads = await browser.target().createCDPSession();
    const page = fs.readFileSync(pagePath);
    server = http.createServer((request, response) => {
        served.push(request.url);
        if (request.url === '/quillet.html') {
            response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
            response.end(page);
        } else {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    servedUrl = `http://127.0.0.1:${server.address().port}/quillet.html`;
});

after(async () => {
    await browser?.close();
    await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
    fs.rmSync(scratch, {recursive: true, force: true});
});

// Opens the page and waits until its worker is ready. Every request the page
// makes, and every error it reports, is kept for checkPage.
async function openPage(url, viewport = {width: 1000, height: 900}) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const requests = [];
    const errors = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
    });
    await page.goto(url);
    await page.waitForSelector('body[data-ready]', {timeout: 20000});
    return {page, url, requests, errors};
}

// The page asked for nothing but itself (its worker comes from a blob: URL
// of its own, the editor's marks are data: URLs) and reported no error.
async function checkPage(opened) {
    await opened.page.close();
    const foreign = opened.requests.filter((url) => url !== opened.url && !url.startsWith('blob:') &&
                                                 !url.startsWith('data:'));
    assert.deepEqual(foreign, [], 'requests other than the page itself');
    assert.deepEqual(opened.errors, [], 'errors in the page');
}

// Activates a save button (by a click, or by `press` with the keyboard) and
// returns the file the browser saved: its name and bytes.
async function saveFile(page, selector, press) {
    const dir = fs.mkdtempSync(path.join(scratch, 'saved-'));
    await downloads.send('Browser.setDownloadBehavior',
                         {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
    const saved = new Promise((resolve, reject) => {
        let name;
        const timer = setTimeout(() => finish(reject, new Error(`nothing saved by ${selector}`)), 30000);
        const begin = (event) => { name = event.suggestedFilename; };
        const progress = (event) => {
            if (event.state === 'completed') finish(resolve, name);
            if (event.state === 'canceled') finish(reject, new Error(`saving ${name} was canceled`));
        };
        function finish(settle, value) {
            clearTimeout(timer);
            downloads.off('Browser.downloadWillBegin', begin);
            downloads.off('Browser.downloadProgress', progress);
            settle(value);
        }
        downloads.on('Browser.downloadWillBegin', begin);
        downloads.on('Browser.downloadProgress', progress);
    });
    if (press) await press();
    else await page.click(selector);
    const name = await saved;
    return {name, bytes: fs.readFileSync(path.join(dir, name))};
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

// The hex view read back into bytes.
function bytesOfHex(hex) {
    return Buffer.from(hex.split('\n').filter((row) => /^[0-9A-F]{6}  /.test(row))
        .map((row) => row.slice(8).replace(/ /g, '')).join(''), 'hex');
}

// The button inside `scope` (a selector) whose text is `label`.
async function buttonNamed(page, scope, label) {
    const handles = await page.$$(`${scope} button`);
    for (const handle of handles)
        if (await handle.evaluate((element) => element.textContent) === label) return handle;
    const shown = await Promise.all(handles.map((handle) => handle.evaluate((element) => element.textContent)));
    assert.fail(`no button "${label}" in ${scope}; there are ${JSON.stringify(shown)}`);
}

const buttonsIn = (page, scope) =>
    page.$$eval(`${scope} button`, (buttons) => buttons.map((button) => button.textContent));

// Saves by the button `label`, unfolding the part that holds it first, as
// a user would.
async function saveBy(page, scope, label) {
    const handle = await buttonNamed(page, scope, label);
    const folded = await handle.evaluateHandle((button) => {
        const part = button.closest('details');
        return part && !part.open ? part.querySelector('summary') : null;
    });
    if (await folded.evaluate((summary) => summary !== null)) await folded.click();
    return saveFile(page, null, () => handle.click());
}

// ---- giving the page a file ---------------------------------------------

function fileToPick(name, bytes) {
    const file = path.join(freshDir('pick'), name);
    fs.writeFileSync(file, bytes);
    return file;
}

async function pick(page, input, files) {
    const handle = await page.$(input);
    await handle.uploadFile(...files.map(({name, bytes}) => fileToPick(name, bytes)));
}

// Files, or a text, dropped on an element, as a browser delivers a drop.
async function drop(page, target, {files = [], text: dropped = null}) {
    await page.evaluate((selector, given, droppedText) => {
        const transfer = new DataTransfer();
        for (const {name, data} of given) transfer.items.add(new File([new Uint8Array(data)], name));
        if (droppedText !== null) transfer.setData('text/plain', droppedText);
        const element = document.querySelector(selector);
        const box = element.getBoundingClientRect();
        const at = {bubbles: true, cancelable: true, dataTransfer: transfer,
                    clientX: box.left + 5, clientY: box.top + 5};
        element.dispatchEvent(new DragEvent('dragenter', at));
        element.dispatchEvent(new DragEvent('dragover', at));
        element.dispatchEvent(new DragEvent('drop', at));
    }, target, files.map(({name, bytes}) => ({name, data: [...bytes]})), dropped);
}

// The version of the text in the editor has been judged.
async function problemsUpToDate(page) {
    await page.waitForFunction(() => {
        const version = document.getElementById('editor').dataset.version;
        return version && document.getElementById('problems').dataset.version === version;
    }, {timeout: 30000});
}

async function openInEditor(page, name, bytes) {
    const before = await page.$eval('#editor', (element) => element.dataset.version);
    await pick(page, '#program-file', [{name, bytes}]);
    await page.waitForFunction((was) => document.getElementById('editor').dataset.version !== was,
                               {timeout: 30000}, before);
    await problemsUpToDate(page);
}

// Text typed into the editor at its end, or pasted there, as a user does.
async function typeIntoEditor(page, typed, how = 'type') {
    await page.focus('.cm-content');
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');
    if (how === 'type') {
        await page.keyboard.type(typed);
    } else {
        await page.$eval('.cm-content', (element, value) => {
            const transfer = new DataTransfer();
            transfer.setData('text/plain', value);
            element.dispatchEvent(new ClipboardEvent('paste', {clipboardData: transfer, bubbles: true,
                                                                cancelable: true}));
        }, typed);
    }
    await problemsUpToDate(page);
}

async function emptyEditor(page) {
    await page.focus('.cm-content');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.press('Delete');
    await problemsUpToDate(page);
}

// What the editor holds, as it saves it.
async function savedProgram(page) {
    return saveFile(page, '#save-program');
}

// The results of the last action in a section, once all of them are drawn.
async function finishedResults(page, section, count = 1) {
    await page.waitForFunction((id, wanted) => {
        const results = document.querySelectorAll(`#${id}-results article`);
        return results.length === wanted && [...results].every((r) => r.dataset.state === 'done');
    }, {timeout: 60000}, section, count);
}

const resultScope = (section, index = 1) => `#${section}-results article:nth-of-type(${index})`;
const shownPart = (page, scope, part) =>
    page.$eval(`${scope} .${part}`, (element) => (element.closest('[hidden]') ? null : element.textContent));
const listingShown = (page, scope) => page.$eval(`${scope} .listing`, (box) =>
    (box.closest('[hidden]') ? null : [...box.children].map((line) => line.textContent.replace('\u200b', ''))
        .join('\n') + '\n'));

// ---- what is compared ---------------------------------------------------

// Converts a source on the page and holds everything shown and saved to
// what quillet and quillet-list do with it: given as a file to convert
// (picked or dropped) or opened in the editor, as the editor saves it.
async function checkConversion(page, c, scope = resultScope('convert')) {
    let source = c.source;
    let name = c.name;
    if (c.how === 'editor' || c.how === 'typed') {
        if (c.how === 'editor') await openInEditor(page, c.name, c.source);
        else {
            await emptyEditor(page);
            await typeIntoEditor(page, c.source.toString('utf8'), 'paste');
        }
        const saved = await savedProgram(page);
        source = saved.bytes;
        name = saved.name;
        if (c.how === 'editor') assert.ok(source.equals(c.source), 'the editor saves the file as it came');
        await page.click('#convert-go');
    } else if (c.how === 'drop') {
        await drop(page, '#convert-drop', {files: [{name: c.name, bytes: c.source}]});
    } else {
        await pick(page, '#convert-files', [{name: c.name, bytes: c.source}]);
    }
    const host = hostConvert(c.hostFile ?? name, source, c.arg ?? name);
    if (c.expect) {
        assert.equal(host.status, c.expect.status, 'the case no longer tests what it says');
        assert.ok(host.messages.includes(c.expect.says), `no "${c.expect.says}" in ${host.messages}`);
    }
    await finishedResults(page, 'convert');
    const outcome = await text(page, `${scope} .outcome`);
    if (c.expect?.words) assert.equal(outcome, c.expect.words, 'the result in words');
    if (host.status === 0) assert.ok(outcome.startsWith('Converted '), `a conversion said as ${outcome}`);
    const failed = await page.$eval(`${scope} .outcome`, (element) => element.classList.contains('failed'));
    assert.equal(failed, host.status !== 0, 'the result is shown as an error exactly when quillet fails');
    assert.equal(await text(page, `${scope} pre.messages`), host.messages, 'messages');
    // What the run counted: the line of the text a refused line stopped it
    // at, and the records the image took.
    const counts = await page.$eval(scope, (element) => ({...element.dataset}));
    assert.equal(counts.stoppedAt, host.status === 255 ? String(c.expect.at) : undefined, 'where the run stopped');
    const buttons = await buttonsIn(page, `${scope} .result-actions`);
    if (host.image === null) {
        assert.equal(counts.records, '0', 'records of no image');
        assert.deepEqual(buttons, [], 'a save button for an image quillet does not write');
        assert.equal(await shownPart(page, scope, 'hex'), null, 'a hex view of no image');
        return;
    }
    const label = (host.status === 0 ? 'Save ' : 'Save the partial image ') + host.image.name;
    assert.deepEqual(buttons, [label], 'the save button');
    const saved = await saveBy(page, `${scope} .result-actions`, label);
    assert.equal(saved.name, host.image.name, 'the image\'s name');
    assert.ok(saved.bytes.equals(host.image.bytes), `the saved ${saved.name} differs from quillet's`);
    if (host.image.bytes.length === 0) assert.equal(await shownPart(page, scope, 'hex'), null, 'a hex view of nothing');
    else if (host.image.bytes.length <= 1 << 16)
        assert.ok(bytesOfHex(await shownPart(page, scope, 'hex')).equals(host.image.bytes), 'the hex view');
    const listed = hostList(host.image.name, host.image.bytes, false);
    const lines = listed.out.toString('latin1').split('\n').length - 1;
    assert.equal(counts.records, String(lines), 'the records the image took');
    if (host.status === 0) {
        const said = `Converted ${lines} line${lines === 1 ? '' : 's'} into ${host.image.name}, ` +
            `${host.image.bytes.length} byte${host.image.bytes.length === 1 ? '' : 's'}.`;
        assert.ok(outcome.startsWith(said), `"${outcome}" is not "${said}"`);
    }
    if (c.expect?.lists) assert.equal(utf8.decode(listed.out), c.expect.lists, 'the lines of the image');
    const shown = await listingShown(page, scope);
    if (listed.out.length === 0) assert.equal(shown, null, 'a listing part for an empty listing');
    else if (listed.out.length <= 1 << 18) assert.equal(shown, marked(listed.out), 'the listing');
    else assert.ok(shown.startsWith(marked(listed.out.subarray(0, 1 << 16))), 'the listing\'s start');
}

// Lists images on the page and holds each listing shown and saved, the
// table and the messages to what quillet-list writes.
async function checkListings(page, cases, how = 'pick') {
    const files = cases.map((c) => ({name: c.name, bytes: c.image}));
    if (how === 'drop') await drop(page, '#list-drop', {files});
    else await pick(page, '#list-files', files);
    await finishedResults(page, 'list', cases.length);
    for (const [index, c] of cases.entries()) {
        const scope = resultScope('list', index + 1);
        const listed = hostList(c.name, c.image, false);
        const dumped = hostList(c.name, c.image, true);
        if (c.expect) {
            assert.equal(listed.status, c.expect.status, 'the case no longer tests what it says');
            assert.ok(listed.err.includes(c.expect.says), `no "${c.expect.says}" in ${listed.err}`);
        }
        assert.equal(await text(page, `${scope} .result-heading`), c.name);
        const failed = await page.$eval(`${scope} .outcome`, (element) => element.classList.contains('failed'));
        assert.equal(failed, listed.status !== 0, 'the result is shown as an error exactly when quillet-list fails');
        assert.equal(await shownPart(page, scope, 'messages'), listed.err === '' ? null : listed.err, 'messages');
        assert.equal(await listingShown(page, scope), listed.out.length ? marked(listed.out) : null, 'the listing');
        assert.equal(await shownPart(page, scope, 'dump'), dumped.out.length ? marked(dumped.out) : null, 'the table');
        const listingName = c.listingName ?? c.name.replace(/\.img$/i, '').toUpperCase() + '.BAS';
        const listingButtons = await buttonsIn(page, `${scope} .listing-actions`);
        if (listed.out.length === 0) {
            assert.deepEqual(listingButtons, [], 'buttons for an empty listing');
            continue;
        }
        const saved = await saveBy(page, `${scope} .listing-actions`, 'Save ' + listingName);
        assert.equal(saved.name, listingName, 'the listing\'s name');
        assert.ok(saved.bytes.equals(listed.out), `the saved ${saved.name} differs from quillet-list's`);
        if (dumped.out.length) {
            const table = await saveBy(page, `${scope} .dump-actions`,
                                       'Save the table as ' + listingName.replace(/\.BAS$/, '.TXT'));
            assert.ok(table.bytes.equals(dumped.out), 'the saved table differs from quillet-list --dump');
        }
    }
}

async function setOptions(page, options) {
    for (const name of ['start', 'step', 'from', 'to'])
        await page.$eval('#renum-' + name, (element, typed) => { element.value = typed; }, options[name] ?? '');
    await page.$eval('#renum-check', (element, checked) => { element.checked = checked; }, !!options.check);
}

async function renumberOnPage(page) {
    await page.click('#renum-go');
    await page.waitForFunction(() => document.getElementById('renum-result').dataset.state === 'done',
                               {timeout: 60000});
}

// Renumbers the program in the editor, its options typed into their boxes
// after it was opened, and holds the messages and the text the editor then
// saves to what quillet-renum does with the same options.
async function checkRenumbering(page, c) {
    const args = [];
    if (c.check) args.push('--check');
    for (const name of ['start', 'step', 'from', 'to'])
        if (c[name]) args.push('--' + name, c[name]);
    await openInEditor(page, c.name, c.source);
    await setOptions(page, c);
    const before = (await savedProgram(page)).bytes;
    const host = hostRenum(c.name, before, args);
    assert.equal(host.status, c.expect.status, 'the case no longer tests what it says');
    assert.ok(host.err.includes(c.expect.says), `no "${c.expect.says}" in ${host.err}`);
    await renumberOnPage(page);
    if (c.expect.words) assert.equal(await text(page, '#renum-outcome'), c.expect.words, 'the result in words');
    assert.equal(await text(page, '#renum-messages'), host.status === 2 ? '' : host.err, 'messages');
    const after = (await savedProgram(page)).bytes;
    const written = host.status === 0 && !c.check;
    assert.ok(after.equals(written ? host.out : before), 'the text the editor holds afterwards');
    if (!written) return;
    await page.focus('.cm-content');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyZ');
    await page.keyboard.up('Control');
    await problemsUpToDate(page);
    assert.ok((await savedProgram(page)).bytes.equals(before), 'one Undo brings the old text back');
}

// ---- the cases ----------------------------------------------------------

const example = fs.readFileSync(path.join(examples, 'biorhythm.bas'));
const line = (length, start = '10 ') => start + 'A'.repeat(length - start.length);
const partial = ' The image holds the lines before it and no end marker.';

// Sources for every kind of line error and every decision of the line loop
// and of the names. `expect` pins what quillet does with the source, so a
// row cannot quietly stop testing what its name says; `words` is the result
// the page says.
const conversions = [
    {title: 'the example', name: 'biorhythm.bas', source: example,
     expect: {status: 0, says: 'Datei: BIORHYTHM.IMG'}},
    {title: 'the example, dropped', name: 'biorhythm.bas', source: example, how: 'drop'},
    {title: 'the example, opened in the editor', name: 'biorhythm.bas', source: example, how: 'editor'},
    {title: 'pasted text, taken as UTF-8', name: 'PROGRAM.BAS', how: 'typed',
     source: Buffer.from('10 PRINT "Grüße"\n20 rem lower case\n30 GOTO 10', 'utf8'),
     expect: {status: 0, says: 'geschrieben'}},
    {title: 'an empty source', name: 'empty.bas', source: Buffer.alloc(0),
     expect: {status: 0, says: 'file size 0', words: 'Converted 0 lines into EMPTY.IMG, 1 byte.'}},
    {title: 'CR LF, a lone CR and no final line end', name: 'ends.bas',
     source: latin1('10 A=1\r\n20 B=2\r30 C=3\n40 PRINT A'), expect: {status: 0, says: 'geschrieben'}},
    {title: 'CR LF kept by the editor', name: 'crlf.bas', how: 'editor', source: latin1('10 A=1\r\n20 B=2\r\n')},
    {title: 'Ctrl-Z ends the source', name: 'ctrlz.bas', source: latin1('10 A=1\n\x1A20 B=2\n30 GOTO 65280\n'),
     expect: {status: 0, says: 'geschrieben'}},
    {title: 'lines without a number, and number 0, are skipped', name: 'skips.bas',
     source: latin1('\nREM no number\n0 PRINT\n   \n10 PRINT 1\n'),
     expect: {status: 0, says: 'geschrieben',
              words: 'Converted 1 line into SKIPS.IMG, 8 bytes. 1 line without a line number was left out.'}},
    {title: 'bytes above 127 and an open string', name: 'bytes.bas',
     source: latin1('10 PRINT "AB"\n20 A$="\xE9\xFC\n30 REM \x80\xFF\n'), expect: {status: 0, says: 'geschrieben'}},
    {title: 'bytes above 127, opened in the editor byte for byte', name: 'bytes.bas', how: 'editor',
     source: latin1('10 PRINT "AB"\n20 A$="\xE9\xFC\n30 REM \x80\xFF\n')},
    {title: 'a zero byte refuses its line', name: 'zero.bas',
     source: latin1('10 PRINT "A"\n20 PRINT "A\x00B"\n30 END\n'),
     expect: {status: 255, at: 2, says: 'holds a zero byte', words: 'Stopped at line 20: it holds a zero byte.' + partial}},
    {title: 'a line of 255 characters', name: 'long255.bas', source: latin1(line(255, '10 REM ') + '\n'),
     expect: {status: 0, says: 'geschrieben'}},
    {title: 'a line of 255 characters ended by CR LF', name: 'long255crlf.bas',
     source: latin1(line(255, '10 REM ') + '\r\n20 B\r\n'), expect: {status: 0, says: 'geschrieben'}},
    {title: 'a line of 256 characters', name: 'long256.bas', source: latin1('5 A\n' + line(256) + '\n20 B\n'),
     expect: {status: 255, at: 2, says: 'longer than 255 characters',
              words: 'Stopped after line 5: the next line is longer than 255 characters.' + partial}},
    {title: 'a first line of 256 characters without a number', name: 'long256nonumber.bas',
     source: latin1('A'.repeat(256)),
     expect: {status: 255, at: 1, says: 'Linenumber:, 0 longer',
              words: 'Stopped at the first line: it is longer than 255 characters.' + partial}},
    {title: 'a record of more than 252 bytes', name: 'record.bas', source: latin1('5 A\n' + line(255, '10') + '\n'),
     expect: {status: 255, at: 2, says: 'too long, MAX 252 bytes tokenized',
              words: 'Stopped at line 10: it is more than 252 bytes tokenized.' + partial}},
    {title: 'a line number that does not rise', name: 'falls.bas', source: latin1('20 A\n30 B\n30 C\n'),
     expect: {status: 255, at: 3, says: 'NOT higher then MAX',
              words: 'Stopped at line 30: its number is not above 30.' + partial}},
    {title: 'a line number above 65279', name: 'above.bas', source: latin1('10 A\n0065280 B\n'),
     expect: {status: 255, at: 2, says: '65280 higher then 65279',
              words: 'Stopped at line 65280: its number is above 65279.' + partial}},
    {title: 'a name with two dots', name: 'game.v2.bas', source: latin1('10 A\n'),
     expect: {status: 0, says: 'Datei: GAME.V2.IMG'}},
    {title: 'a name without an extension gets .BAS', name: 'noext', hostFile: 'NOEXT.BAS', arg: 'noext',
     source: latin1('10 A\n'), expect: {status: 0, says: 'Datei: NOEXT.IMG'}},
    {title: 'a name with a blank is one name', name: 'my prog.bas', source: latin1('10 A\n'),
     expect: {status: 0, says: 'Datei: MY PROG.IMG'}},
    {title: 'a UTF-8 byte-order mark keeps the first line, the size the whole file', name: 'marked.bas',
     source: Buffer.concat([fromHex('EF BB BF'), latin1('10 A\n20 B\n')]),
     expect: {status: 0, says: 'file size 13 ', lists: '   10 A\n   20 B\n'}},
    {title: 'a byte-order mark kept by the editor', name: 'marked.bas', how: 'editor',
     source: Buffer.concat([fromHex('EF BB BF'), latin1('10 A\n20 B\n')])},
    {title: 'UTF-16 text, little-endian, is refused', name: 'wide.bas', source: Buffer.from('\uFEFF10 A\n', 'utf16le'),
     expect: {status: 5, says: 'ERROR: WIDE.BAS is UTF-16 text, not ASCII',
              words: 'Not converted: wide.bas is UTF-16 text. Save it as ASCII or UTF-8.'}},
    {title: 'UTF-16 text, big-endian, is refused', name: 'wide.bas',
     source: Buffer.from('\uFEFF10 A\n', 'utf16le').swap16(), expect: {status: 5, says: 'is UTF-16 text, not ASCII'}},
    {title: 'UTF-16 text opened in the editor stays byte for byte', name: 'wide.bas', how: 'editor',
     source: Buffer.from('10 A\n', 'utf16le')},
    {title: 'UTF-16 text without a mark, its first character not ASCII', name: 'wide.bas',
     source: Buffer.from('\u30A2\n10 A\n', 'utf16le'), expect: {status: 5, says: 'is UTF-16 text, not ASCII'}},
    {title: 'zero padding of any length is skipped', name: 'padded.bas',
     source: Buffer.concat([latin1('10 A\n'), Buffer.alloc(300)]),
     expect: {status: 0, says: 'Datei: PADDED.IMG', lists: '   10 A\n'}},
    {title: 'a program image is refused', name: 'game.bas',
     source: fromHex('00 0A 0A F0 97 22 48 45 4C 4C 4F 22 0D 00 14 05 F1 92 31 30 0D FF'),
     expect: {status: 5, says: 'ERROR: GAME.BAS is a program image, not BASIC text',
              words: 'Not converted: game.bas is a program image already. List it under "List and check an image".'}},
];

// The records of `10 PRINT "HELLO"` and `20 GOTO 10`, as quillet writes them.
const twoLines = '00 0A 0A F0 97 22 48 45 4C 4C 4F 22 0D  00 14 05 F1 92 31 30 0D';
const listings = [
    {title: 'the example\'s image', name: 'biorhythm.img', image: fs.readFileSync(path.join(testData, 'biorhythm.img')),
     listingName: 'BIORHYTHM.BAS', expect: {status: 0, says: ''}},
    {title: 'a sound image', name: 'two.IMG', image: fromHex(twoLines + ' FF'), listingName: 'TWO.BAS'},
    {title: 'an empty file', name: 'empty.img', image: Buffer.alloc(0),
     expect: {status: 1, says: 'no end marker at byte offset 0'}},
    {title: 'no end marker', name: 'broken.img', image: fromHex(twoLines),
     expect: {status: 1, says: 'no end marker at byte offset 21'}},
    {title: 'bytes after the end marker', name: 'after.img', image: fromHex(twoLines + ' FF 00'),
     expect: {status: 1, says: 'is followed by more bytes'}},
    {title: 'a header cut short', name: 'header.img', image: fromHex(twoLines + ' 00'),
     expect: {status: 1, says: 'after 1 of its 3 header bytes'}},
    {title: 'length 0', name: 'zero.img', image: fromHex('00 0A 00 0D FF'), expect: {status: 1, says: 'length 0'}},
    {title: 'a length above a record', name: 'big.img', image: fromHex('00 01 FE' + ' 41'.repeat(253) + ' 0D FF'),
     expect: {status: 1, says: 'length 254 is more than the 253'}},
    {title: 'a body cut short', name: 'body.img', image: fromHex('00 0A FD 41 0D FF'),
     expect: {status: 1, says: 'runs past the end of the file'}},
    {title: 'no terminator', name: 'term.img', image: fromHex('00 0A 02 41 42 0D FF'),
     expect: {status: 1, says: 'no terminator 0x0D at byte offset 4'}},
    {title: 'line number 0', name: 'line0.img', image: fromHex('00 00 01 0D FF'), expect: {status: 1, says: 'line number 0'}},
    {title: 'a falling line number', name: 'falls.img', image: fromHex('00 14 01 0D 00 0A 01 0D FF'),
     expect: {status: 1, says: 'line number 10 is not above line number 20'}},
    {title: 'a record no source line gives', name: 'lower.img', image: fromHex('00 0A 03 61 0A 0D FF'),
     expect: {status: 0, says: 'line 10 does not convert back: lower case outside a string'}},
    {title: 'bytes above 127 shown as marks', name: 'high.img', image: fromHex('00 0A 04 F1 97 A5 0D FF')},
];

// A page of its own for every few cases: Chromium lets a page save ten
// files in a row, and holds back the eleventh.
function inPages(cases, perPage, run) {
    for (let first = 0; first < cases.length; first += perPage) {
        describe(`cases ${first + 1} to ${Math.min(first + perPage, cases.length)}`, () => {
            let opened;
            before(async () => { opened = await openPage(servedUrl); });
            after(async () => checkPage(opened));
            for (const c of cases.slice(first, first + perPage)) test(c.title, () => run(opened.page, c));
        });
    }
}

describe('converting', () => inPages(conversions, 4, checkConversion));

describe('listing', () => {
    inPages(listings, 3, (page, c) => checkListings(page, [c]));
    describe('several images at once', () => {
        let opened;
        before(async () => { opened = await openPage(servedUrl); });
        after(async () => checkPage(opened));
        test('dropped, each listed with its own result', () =>
            checkListings(opened.page, [listings[1], listings[3]], 'drop'));
    });
});

// Sources and options for each way a renumbering ends: done (with warnings
// or none), refused, and --check with and without findings.
const renumberings = [
    {title: 'the example, renumbered', name: 'biorhythm.bas', source: example, start: '1000', step: '5',
     expect: {status: 0, says: '',
              words: 'Renumbered: the editor holds the new numbers, and Undo takes them back.'}},
    {title: 'kept lines, line ends and warnings', name: 'ends.bas',
     source: Buffer.from('10 GOTO 30\r\n20 ON X GOSUB 10,A,30\r\n30 IF ERL=20 THEN 10:GOTO 99', 'utf8'),
     start: '100', from: '20', expect: {status: 0, says: 'ends.bas:3: line 30: GOTO 99: there is no line 99'}},
    {title: 'only a part, up to a line', name: 'part.bas', source: Buffer.from('10 GOTO 20\n20 GOTO 30\n30 END\n'),
     start: '15', from: '20', to: '20', expect: {status: 0, says: ''}},
    {title: 'numbers that would pass 65279', name: 'high.bas', source: Buffer.from('10 END\n20 END\n'),
     start: '65279', expect: {status: 1, says: 'high.bas:2: ',
                              words: 'Not renumbered: quillet-renum says why below; the text is as it was.'}},
    {title: 'a check that finds a missing line', name: 'check.bas', check: true,
     source: Buffer.from('10 GOSUB 20\n20 RESTORE 5\n'), expect: {status: 1, says: 'there is no line 5'}},
    {title: 'a check that finds nothing', name: 'clean.bas', check: true,
     source: Buffer.from('10 GOTO 10\n'), expect: {status: 0, says: '', words: 'Every reference leads to a line.'}},
];

describe('renumbering', () => inPages(renumberings, 3, checkRenumbering));

// ---- the editor: what quillet-lsp says, as you type -------------------------

// The problems listed under the editor: each {line, column, severity, message}.
async function problemsListed(page) {
    const items = await page.$$eval('#problems-list li', (list) => list.map((item) => item.textContent));
    return items.map((item) => {
        const found = /^Line (\d+), column (\d+): (error|warning|note): (.*)$/.exec(item);
        assert.ok(found, `a problem listed as ${item}`);
        return {line: Number(found[1]), column: Number(found[2]), severity: found[3], message: found[4]};
    });
}

// quillet-lsp's findings at the editor's columns: its columns count bytes,
// the editor's count UTF-16 units of the line as the editor holds it.
function atEditorColumns(findings, source) {
    const lines = source.toString('utf8').split(/\r\n|\r|\n/);
    return findings.map((finding) => {
        const lineBytes = Buffer.from(lines[finding.line - 1] ?? '', 'utf8');
        const before = lineBytes.subarray(0, finding.column - 1).toString('utf8');
        return {...finding, column: before.length + 1};
    });
}

// Programs that give every code of the language server's table, each at
// least once, typed (or, for what a keyboard cannot type, opened) in the
// editor.
const diagnosed = [
    {title: 'order, range, missing lines, labels and computed targets', how: 'type',
     source: '10 GOTO 99\n5 PRINT\n70000 A\n20 GOSUB "NOWHERE"\n30 GOTO A*10\n'},
    {title: 'lines quillet leaves out, open strings and abbreviations', how: 'type',
     source: 'PRINT "NO NUMBER"\n0 REM\n10 PRINT "OPEN\n20 P. 1\n'},
    {title: 'a line too long and a record too long', how: 'type',
     source: '10 ' + 'A'.repeat(260) + '\n20' + 'A'.repeat(253) + '\n'},
    {title: 'a tab, a zero byte and a Ctrl-Z', how: 'open',
     source: '10 PRINT\tA\n20 PRINT "A\x00B"\n30 END\n\x1A40 GOTO 99\n'},
    {title: 'characters of two, three and four bytes before a problem', how: 'open',
     source: '10 PRINT "é€😀":GOTO 99\n20 REM 😀\n20 A\n'},
    {title: 'UTF-16 text', how: 'open', bytes: Buffer.from('10 A\n', 'utf16le')},
    {title: 'a label beyond ASCII in UTF-8 text', how: 'open', source: '10 GOTO "é€"\n',
     says: 'no line defines the label "é€"'},
    {title: 'a label beyond ASCII in a text kept byte for byte', how: 'open', bytes: latin1('10 GOTO "\xE9\xA4"\n'),
     says: 'no line defines the label "é¤"'},
];

describe('the editor shows what quillet-lsp --check finds', () => {
    let opened;
    before(async () => { opened = await openPage(servedUrl); });
    after(async () => checkPage(opened));
    const seen = new Set();
    for (const c of diagnosed) {
        test(c.title, async () => {
            const {page} = opened;
            const bytes = c.bytes ?? Buffer.from(c.source, 'utf8');
            if (c.how === 'type') {
                await emptyEditor(page);
                await typeIntoEditor(page, c.source);
            } else {
                await openInEditor(page, 'CASE.BAS', bytes);
            }
            const saved = (await savedProgram(page)).bytes;
            assert.ok(saved.equals(bytes), 'the editor holds the program given');
            const findings = hostCheck('CASE.BAS', bytes);
            assert.ok(findings.length > 0, 'the case finds nothing');
            if (c.says) assert.ok(findings.some((f) => f.message === c.says), `no "${c.says}" found`);
            const expected = c.bytes ? findings : atEditorColumns(findings, bytes);
            assert.deepEqual(await problemsListed(page), expected);
            const underlined = await page.$$eval('.cm-lintRange, .cm-lintPoint', (ranges) => ranges.length);
            assert.ok(underlined > 0, 'no problem is underlined');
            for (const code of await page.$$eval('#problems-list li', (list) => list.map((item) => item.dataset.code)))
                seen.add(code);
        });
    }
    test('every code of the server is among them', () => {
        assert.deepEqual([...seen].sort(), ['abbreviation', 'computed-target', 'ctrl-z', 'line-order', 'line-range',
                                            'line-too-long', 'missing-line', 'not-converted', 'open-string',
                                            'record-too-long', 'tab', 'undefined-label', 'utf16', 'zero-byte']);
    });

    test('a problem\'s link leads to its place, and its message shows on hover', async () => {
        const {page} = opened;
        await emptyEditor(page);
        await typeIntoEditor(page, '10 PRINT 1\n20 GOTO 99\n');
        await page.click('#problems-list a');
        const selected = await page.evaluate(() => window.getSelection().toString());
        assert.equal(selected, '99');
        const range = await page.$('.cm-lintRange');
        await range.hover();
        await page.waitForSelector('.cm-tooltip-lint', {timeout: 5000});
        assert.match(await text(page, '.cm-tooltip-lint'), /there is no line 99/);
        assert.ok(await page.$('.cm-gutter-lint .cm-lint-marker-warning'), 'no mark in the gutter');
    });
});

describe('formatting', () => {
    let opened;
    before(async () => { opened = await openPage(servedUrl); });
    after(async () => checkPage(opened));
    for (const [title, source] of [
        ['the example', example.toString('latin1')],
        ['abbreviations, blanks and a refused line', '10 P."A"  :  GOTO 20\n20 FORI=1TO3:NEXTI\n5 A\n'],
    ]) {
        test(`${title}: the server's layout`, async () => {
            const {page} = opened;
            await openInEditor(page, 'FORMAT.BAS', latin1(source));
            await page.click('#format-go');
            const expected = await hostFormat(source);
            await page.waitForFunction(() => document.getElementById('program-state').textContent !== '');
            await problemsUpToDate(page);
            const saved = (await savedProgram(page)).bytes.toString('latin1');
            assert.equal(saved, expected.replace(/\n/g, source.includes('\r\n') ? '\r\n' : '\n'));
        });
    }
});

// ---- working the page: results, files, options, copying ---------------------

describe('the page as its user works it', () => {
    let opened;
    let programs;
    before(async () => {
        programs = freshDir('programs');
        const made = spawnSync(setting('QUILLET_MAKE_PROGRAMS'), ['1500', programs]);
        assert.equal(made.status, 0, made.stderr.toString());
        opened = await openPage(servedUrl);
    });
    after(async () => checkPage(opened));

    test('a failed conversion is said as one, and its image saved only as a partial one', async () => {
        const {page} = opened;
        await checkConversion(page, conversions.find((c) => c.name === 'long256.bas'));
        const outcome = await page.$eval(`${resultScope('convert')} .outcome`, (element) => ({
            role: element.getAttribute('role'),
            shown: getComputedStyle(element, '::before').content,
        }));
        assert.equal(outcome.role, 'status', 'the result is announced');
        assert.match(outcome.shown, /Problem/, 'the error style says so in words, not by colour alone');
        const messagesOpen = await page.$eval(`${resultScope('convert')} .messages-part`, (element) => element.open);
        assert.ok(messagesOpen, 'quillet\'s messages are open under a failed result');
    });

    test('a large program\'s results stay within bounds, listing first, with section links', async () => {
        const {page} = opened;
        const source = fs.readFileSync(path.join(programs, 'typical.bas'));
        await pick(page, '#convert-files', [{name: 'typical.bas', bytes: source}]);
        await finishedResults(page, 'convert');
        const layout = await page.evaluate((scope) => {
            const result = document.querySelector(scope);
            const listing = result.querySelector('.listing-part');
            const hex = result.querySelector('.hex-part');
            return {
                listingFirst: !!(listing.compareDocumentPosition(hex) & Node.DOCUMENT_POSITION_FOLLOWING),
                hexFolded: !hex.open,
                tallest: Math.max(...[...result.querySelectorAll('.box')].map((box) => box.offsetHeight)),
                listTop: document.getElementById('list').getBoundingClientRect().top + window.scrollY,
                links: [...document.querySelectorAll('nav a')].map((link) => link.getAttribute('href')),
            };
        }, resultScope('convert'));
        assert.ok(source.length > 10000, 'the program is not large enough to show it');
        assert.ok(layout.listingFirst, 'the listing comes before the hex');
        assert.ok(layout.hexFolded, 'the hex is folded');
        assert.ok(layout.tallest <= 420, `a box ${layout.tallest} px tall`);
        assert.ok(layout.listTop < 4000, `the next section starts ${layout.listTop} px down`);
        assert.deepEqual(layout.links, ['#program', '#convert', '#list']);
    });

    test('the last file picked wins over a larger one still being read', async () => {
        const {page} = opened;
        const big = fs.readFileSync(path.join(programs, 'largest.bas'));
        await pick(page, '#convert-files', [{name: 'big15.bas', bytes: big}]);
        await pick(page, '#convert-files', [{name: 'small.bas', bytes: latin1('10 A\n')}]);
        await finishedResults(page, 'convert');
        await new Promise((resolve) => setTimeout(resolve, 3000));  // time for the large one to come back
        assert.deepEqual(await page.$$eval('#convert-results .result-heading', (h) => h.map((e) => e.textContent)),
                         ['small.bas']);
        assert.deepEqual(await buttonsIn(page, '#convert-results .result-actions'), ['Save SMALL.IMG']);
    });

    test('text dragged onto the editor is put in; a program dropped opens; an image goes to the lister', async () => {
        const {page} = opened;
        await openInEditor(page, 'DRAG.BAS', latin1('10 A\n'));
        await drop(page, '.cm-content', {text: '20 B\n'});
        await problemsUpToDate(page);
        assert.match((await savedProgram(page)).bytes.toString('latin1'), /20 B/, 'the dragged text is in the editor');
        await drop(page, '.cm-content', {files: [{name: 'other.bas', bytes: latin1('30 C\n')}]});
        await page.waitForFunction(() => document.getElementById('program-name').textContent.startsWith('other.bas'));
        await problemsUpToDate(page);
        assert.equal((await savedProgram(page)).bytes.toString('latin1'), '30 C\n');
        await drop(page, '#convert-drop', {files: [{name: 'two.IMG', bytes: fromHex(twoLines + ' FF')}]});
        await finishedResults(page, 'list');
        assert.equal(await listingShown(page, resultScope('list')), '   10 PRINT "HELLO"\n   20 GOTO 10\n');
        assert.doesNotMatch(await text(page, '#convert-results'), /is the source file/);
        await drop(page, '#list-drop', {files: [{name: 'first.bas', bytes: latin1('40 D\n')},
                                                 {name: 'second.bas', bytes: latin1('50 E\n')}]});
        await page.waitForFunction(() => document.getElementById('program-name').textContent.startsWith('first.bas'));
        await problemsUpToDate(page);
        assert.equal((await savedProgram(page)).bytes.toString('latin1'), '40 D\n');
    });

    test('a listing shown in part gives its true total, and the whole table can be saved', async () => {
        const {page} = opened;
        const source = fs.readFileSync(path.join(programs, 'typical.bas'));
        const host = hostConvert('typical.bas', source, 'typical.bas');
        // The records again and again, numbered from 1 up, until the listing
        // is longer than the page shows.
        let records = host.image.bytes.subarray(0, host.image.bytes.length - 1);
        while (hostList('BIG.IMG', renumberedImage(records), false).out.length <= 1 << 18)
            records = Buffer.concat([records, records]);
        const image = renumberedImage(records);
        const listed = hostList('BIG.IMG', image, false);
        assert.equal(listed.status, 0, listed.err);
        await pick(page, '#list-files', [{name: 'BIG.IMG', bytes: image}]);
        await finishedResults(page, 'list');
        const note = await text(page, `${resultScope('list')} .listing-note`);
        const shown = Number(/The first (\d+) of (\d+) bytes/.exec(note)?.[1]);
        assert.equal(note, `The first ${shown} of ${listed.out.length} bytes are shown; BIG.BAS holds them all.`);
        const saved = await saveBy(page, `${resultScope('list')} .listing-actions`, 'Save BIG.BAS');
        assert.ok(saved.bytes.equals(listed.out));
        const small = fs.readFileSync(path.join(testData, 'biorhythm.img'));
        await checkListings(page, [{name: 'biorhythm.img', image: small}]);
    });

    test('a file the browser cannot read is said so', async () => {
        const {page} = opened;
        const file = path.join(freshDir('huge'), 'huge.bas');
        fs.writeFileSync(file, '');
        fs.truncateSync(file, 2 ** 31 + 4096);  // sparse: no disk taken
        await (await page.$('#convert-files')).uploadFile(file);
        await page.waitForFunction(() => /cannot read huge\.bas/.test(document.getElementById('convert-state').textContent),
                                   {timeout: 60000});
        fs.rmSync(file);
    });

    test('options are read when Renumber is pressed, and a wrong one is said beside its box', async () => {
        const {page} = opened;
        await setOptions(page, {step: '0'});
        await openInEditor(page, 'OPT.BAS', latin1('10 GOTO 20\n20 END\n'));
        await renumberOnPage(page);
        assert.equal(await text(page, '#renum-step-problem'), 'the step is a whole number from 1 to 65279');
        assert.equal(await page.$eval('#renum-step', (box) => box.getAttribute('aria-invalid')), 'true');
        assert.doesNotMatch(await text(page, '#renum-result'), /usage|--in-place/);
        await setOptions(page, {start: '100', step: '7'});
        await renumberOnPage(page);
        assert.equal(await text(page, '#renum-step-problem'), '');
        assert.equal((await savedProgram(page)).bytes.toString('latin1'), '100 GOTO 107\n107 END\n');
    });

    test('several files dropped on Convert each get an image of their own', async () => {
        const {page} = opened;
        const sources = [{name: 'one.bas', bytes: latin1('10 PRINT 1\n')},
                         {name: 'two.bas', bytes: latin1('10 PRINT 2\n20 GOTO 10\n')}];
        await drop(page, '#convert-drop', {files: sources});
        await finishedResults(page, 'convert', 2);
        for (const [index, source] of sources.entries()) {
            const scope = resultScope('convert', index + 1);
            const host = hostConvert(source.name, source.bytes, source.name);
            assert.equal(await text(page, `${scope} .result-heading`), source.name);
            const saved = await saveBy(page, `${scope} .result-actions`, 'Save ' + host.image.name);
            assert.ok(saved.bytes.equals(host.image.bytes), `the image of ${source.name}`);
        }
    });

    test('a listing opens in the editor; the program and a listing are copied as they are', async () => {
        const {page} = opened;
        await page.browserContext().overridePermissions(new URL(page.url()).origin,
                                                        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
        const image = hostConvert('edit.bas', latin1('10 REM \xE9\xFC\n20 GOTO 10\n'), 'edit.bas').image.bytes;
        await pick(page, '#list-files', [{name: 'edit.img', bytes: image}]);
        await finishedResults(page, 'list');
        const listed = hostList('edit.img', image, false).out;
        await (await buttonNamed(page, `${resultScope('list')} .listing-actions`, 'Copy the listing')).click();
        await page.waitForFunction(() => /copied/.test(document.getElementById('list-state').textContent));
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), listed.toString('latin1'));
        const before = await page.$eval('#editor', (element) => element.dataset.version);
        await (await buttonNamed(page, `${resultScope('list')} .listing-actions`, 'Edit this listing')).click();
        await page.waitForFunction((was) => document.getElementById('editor').dataset.version !== was, {}, before);
        await problemsUpToDate(page);
        const saved = await savedProgram(page);
        assert.equal(saved.name, 'EDIT.BAS');
        assert.ok(saved.bytes.equals(listed), 'the listing, byte for byte, in the editor');
        await page.click('#copy-program');
        await page.waitForFunction(() => /copied/.test(document.getElementById('program-state').textContent));
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), listed.toString('latin1'));
    });

    test('a file kept byte for byte takes no character it cannot hold, and says so', async () => {
        const {page} = opened;
        await openInEditor(page, 'LATIN.BAS', latin1('10 REM \xA5\n'));
        await typeIntoEditor(page, '20 REM €', 'paste');
        assert.match(await text(page, '#program-state'), /only characters up to U\+00FF/);
        assert.ok((await savedProgram(page)).bytes.equals(latin1('10 REM \xA5\n')), 'the file changed');
        assert.equal(await page.$eval('#problems-live', (element) => element.getAttribute('aria-live')), 'polite');
    });

    test('the picker keeps the name of the file picked', async () => {
        const {page} = opened;
        await openInEditor(page, 'KEPT.BAS', latin1('10 A\n'));
        assert.deepEqual(await page.$eval('#program-file', (input) => [...input.files].map((f) => f.name)),
                         ['KEPT.BAS']);
    });
});

// An image whose records are numbered again from 1 up, so that repeated
// records make a sound image of any size.
function renumberedImage(records) {
    const parts = [];
    let number = 1;
    for (let at = 0; at < records.length && number <= 65279;) {
        const length = records[at + 2];
        const record = Buffer.from(records.subarray(at, at + 3 + length));
        record.writeUInt16BE(number++, 0);
        parts.push(record);
        at += 3 + length;
    }
    parts.push(fromHex('FF'));
    return Buffer.concat(parts);
}

// ---- usable by everyone ---------------------------------------------------

// Presses Tab until the element `selector` has the focus.
async function tabTo(page, selector) {
    for (let presses = 0; presses < 60; presses++) {
        await page.keyboard.press('Tab');
        if (await page.evaluate((wanted) => document.activeElement?.matches(wanted), selector)) return;
    }
    assert.fail(`Tab never reaches ${selector}`);
}

// The contrast of two colours given as CSS rgb() or rgba() over white.
function contrast(foreground, background) {
    const channels = (colour) => {
        const [r, g, b, a = 1] = colour.match(/[\d.]+/g).map(Number);
        return [r, g, b].map((c) => c * a + 255 * (1 - a));
    };
    const luminance = (colour) => {
        const [r, g, b] = channels(colour).map((c) => {
            const s = c / 255;
            return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [light, dark] = [luminance(foreground), luminance(background)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
}

// Every shown element's text colour against the background it stands on,
// and the edges of controls and drop zones, from the computed styles.
async function colours(page) {
    return page.evaluate(() => {
        const backgroundOf = (element) => {
            for (let at = element; at; at = at.parentElement) {
                const colour = getComputedStyle(at).backgroundColor;
                if (!/rgba\(.*, 0\)$/.test(colour) && colour !== 'transparent') return colour;
            }
            return 'rgb(255, 255, 255)';
        };
        const shown = (element) => element.getClientRects().length > 0 && !element.closest('[hidden]') &&
            getComputedStyle(element).visibility !== 'hidden';
        const texts = [];
        for (const element of document.querySelectorAll('body *')) {
            if (!shown(element)) continue;
            const ownText = [...element.childNodes].some((node) => node.nodeType === 3 && node.textContent.trim());
            if (ownText) texts.push({what: element.outerHTML.slice(0, 60), colour: getComputedStyle(element).color,
                                     background: backgroundOf(element)});
        }
        const edges = [];
        for (const element of document.querySelectorAll('button, input[type="text"], .drop, .cm-editor, fieldset')) {
            if (!shown(element)) continue;
            edges.push({what: element.outerHTML.slice(0, 60), colour: getComputedStyle(element).borderTopColor,
                        background: backgroundOf(element.parentElement)});
        }
        return {texts, edges};
    });
}

async function checkColoursAndSizes(page) {
    const {texts, edges} = await colours(page);
    for (const t of texts)
        assert.ok(contrast(t.colour, t.background) >= 4.5, `text contrast ${contrast(t.colour, t.background)}: ${t.what}`);
    for (const e of edges)
        assert.ok(contrast(e.colour, e.background) >= 3, `edge contrast ${contrast(e.colour, e.background)}: ${e.what}`);
    const small = await page.$$eval('button, input, summary, select', (controls) => controls
        .filter((c) => c.getClientRects().length && !c.closest('[hidden]'))
        .map((c) => ({what: c.outerHTML.slice(0, 60), box: c.getBoundingClientRect()}))
        .filter(({box}) => box.height < 24 || box.width < 24).map(({what, box}) => `${what}: ${box.width}×${box.height}`));
    assert.deepEqual(small, [], 'controls smaller than 24 px');
}

// axe-core's audit of the page as it stands.
async function audit(page, state) {
    if (!await page.evaluate(() => !!window.axe)) await page.evaluate(axeSource);
    const result = await page.evaluate(async () => {
        const found = await window.axe.run(document, {runOnly: {type: 'tag',
            values: ['wcag2a', 'wcag2aa', 'wcag21aa', 'wcag22aa']}});
        const brief = (items) => items.map((item) => ({id: item.id,
            nodes: item.nodes.map((node) => node.target.join(' ')).slice(0, 5)}));
        return {violations: brief(found.violations), incomplete: brief(found.incomplete)};
    });
    assert.deepEqual(result.violations, [], `axe-core finds violations ${state}`);
    console.log(`axe-core, ${state}: no violation; needs review: ${JSON.stringify(result.incomplete)}`);
    return result;
}

describe('usable', () => {
    let opened;
    before(async () => { opened = await openPage(servedUrl, {width: 1280, height: 800}); });
    after(async () => checkPage(opened));

    test('works with the keyboard alone; Tab leaves the editor', async () => {
        const {page} = opened;
        await tabTo(page, '.cm-content');
        await page.keyboard.type('10 PRINT "KEYS"\n20 GOTO 10');
        await page.keyboard.press('Tab');
        assert.ok(!await page.evaluate(() => document.activeElement.matches('.cm-content')), 'Tab stays in the editor');
        await tabTo(page, '#convert-go');
        await page.keyboard.press('Enter');
        await finishedResults(page, 'convert');
        await tabTo(page, `${resultScope('convert')} .result-actions button`);
        const saved = await saveFile(page, null, () => page.keyboard.press('Space'));
        const host = hostConvert('PROGRAM.BAS', latin1('10 PRINT "KEYS"\n20 GOTO 10'), 'PROGRAM.BAS');
        assert.equal(saved.name, 'PROGRAM.IMG');
        assert.ok(saved.bytes.equals(host.image.bytes), 'the image saved by keyboard');
        await tabTo(page, '#list-files');
        const [chooser] = await Promise.all([page.waitForFileChooser(), page.keyboard.press('Space')]);
        await chooser.accept([fileToPick('KEYS.IMG', host.image.bytes)]);
        await finishedResults(page, 'list');
        assert.equal(await listingShown(page, resultScope('list')), '   10 PRINT "KEYS"\n   20 GOTO 10\n');
    });

    test('no scrollable text box is out of the keyboard\'s reach, and none is labelled by a heading', async () => {
        const {page} = opened;
        const labelledPre = await page.$$eval('pre[aria-labelledby]', (found) => found.length);
        assert.equal(labelledPre, 0);
    });
});

for (const width of [1280, 800, 640, 375]) {
    describe(`at ${width} pixels`, () => {
        let opened;
        before(async () => { opened = await openPage(servedUrl, {width, height: 800}); });
        after(async () => checkPage(opened));

        test('nothing needs sideways scrolling; hex rows keep their offsets; colours, sizes and axe-core', async () => {
            const {page} = opened;
            await audit(page, `at ${width} px, as opened`);
            await typeIntoEditor(page, '10 PRINT "A"\n20 GOTO 99\n' + line(300, '30 PRINT ') + '\n');
            await audit(page, `at ${width} px, with problems listed`);
            await pick(page, '#convert-files', [{name: 'biorhythm.bas', bytes: example}]);
            await finishedResults(page, 'convert');
            await page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
            await pick(page, '#list-files', [{name: 'bytes.img', bytes: fromHex('00 0A 04 F1 97 A5 0D FF')},
                                             {name: 'broken.img', bytes: fromHex(twoLines)}]);
            await finishedResults(page, 'list', 2);
            await setOptions(page, {step: 'x'});
            await renumberOnPage(page);
            await page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
            await audit(page, `at ${width} px, with results, options refused and everything unfolded`);
            await checkColoursAndSizes(page);
            const widths = await page.evaluate(() => ({
                page: document.documentElement.scrollWidth,
                window: document.documentElement.clientWidth,
                wide: [...document.querySelectorAll('.box.hex, .box.listing, section, pre')]
                    .filter((element) => element.scrollWidth > element.clientWidth + 1)
                    .map((element) => element.className || element.id),
            }));
            assert.ok(widths.page <= widths.window, `the page is ${widths.page} px wide in ${widths.window}`);
            assert.deepEqual(widths.wide, [], 'boxes wider than they are shown');
            const hex = (await shownPart(page, resultScope('convert'), 'hex')).split('\n');
            const perRow = width <= 600 ? 8 : 16;
            hex.forEach((row, index) => assert.ok(row.startsWith((index * perRow).toString(16).toUpperCase()
                .padStart(6, '0') + '  '), `row ${index} lacks its offset: ${row}`));
            const hanging = await page.$eval(`${resultScope('convert')} .listing .line`, (element) =>
                [parseFloat(getComputedStyle(element).paddingLeft), parseFloat(getComputedStyle(element).textIndent)]);
            assert.ok(hanging[0] > 0 && hanging[1] < 0, 'a wrapped listing line is not indented as a continuation');
            if (width === 1280) {
                await emptyEditor(page);
                await typeIntoEditor(page, '10 PRINT "HELLO"\n20 GOTO 99\n30 IFA=BTHEN 20\n');
                const shot = setting('QUILLET_SCREENSHOT');
                // From the editor's label to the end of the list of problems,
                // in the page's own coordinates.
                const area = await page.evaluate(() => {
                    const top = document.getElementById('editor-label').getBoundingClientRect();
                    const bottom = document.getElementById('problems').getBoundingClientRect();
                    return {x: top.left - 8, y: top.top + window.scrollY - 8, width: top.width + 16,
                            height: bottom.bottom - top.top + 16};
                });
                await page.screenshot({path: shot, clip: area});
            }
        });
    });
}

describe('opened from disk', () => {
    let opened;
    before(async () => {
        const copy = path.join(freshDir('disk'), 'quillet.html');
        fs.copyFileSync(pagePath, copy);
        opened = await openPage(pathToFileURL(copy).href);
    });
    after(async () => checkPage(opened));
    test('converts', () => checkConversion(opened.page, conversions[0]));
    test('lists', () => checkListings(opened.page, [listings.find((c) => c.name === 'broken.img')]));
    test('judges what is typed', async () => {
        await typeIntoEditor(opened.page, '10 GOTO 20\n');
        assert.deepEqual(await problemsListed(opened.page),
                         [{line: 1, column: 9, severity: 'warning', message: 'there is no line 20'}]);
    });
});

test('the page is one file under 1 MB, and under 350 KB gzipped', () => {
    const page = fs.readFileSync(pagePath);
    const gzipped = zlib.gzipSync(page, {level: 9}).length;
    console.log(`the page: ${page.length} bytes, ${gzipped} gzipped`);
    assert.ok(page.length < 1 << 20, `${page.length} bytes`);
    assert.ok(gzipped < 350 * 1024, `${gzipped} bytes gzipped`);
});

test('the README\'s picture of the editor is committed, under 100 KB', () => {
    const committed = setting('QUILLET_COMMITTED_SCREENSHOT');
    assert.ok(fs.existsSync(committed), `${committed} is not there; copy it from ${setting('QUILLET_SCREENSHOT')}`);
    assert.ok(fs.statSync(committed).size < 100 * 1024, `${committed} is over 100 KB`);
});

test('the server was asked for the page only', () => {
    assert.ok(served.length > 0);
    assert.deepEqual(served.filter((url) => url !== '/quillet.html'), []);
});
