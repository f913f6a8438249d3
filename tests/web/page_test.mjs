// The web page in a real browser: headless Chromium opens build/web/quillet.html,
// served on 127.0.0.1 and from disk, and every file the page saves and every
// text it shows is held to what the Linux programs, built from the same tree,
// write for the same input. The page must ask no server for anything.
//
// Environment (set by CTest): QUILLET_PAGE, QUILLET_HOST_BIN (quillet,
// quillet-list and quillet-renum for Linux), QUILLET_MAKE_PROGRAMS (the benchmark's program
// generator), QUILLET_EXAMPLES, QUILLET_TEST_DATA, QUILLET_TEST_PACKAGES (the
// folder npm installed puppeteer-core into), QUILLET_CHROMIUM.
import {after, afterEach, before, beforeEach, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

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

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-page-'));
const latin1 = (text) => Buffer.from(text, 'latin1');
const utf8 = new TextDecoder();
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
// of its own) and reported no error.
async function checkPage(opened) {
    await opened.page.close();
    const foreign = opened.requests.filter((url) => url !== opened.url && !url.startsWith('blob:'));
    assert.deepEqual(foreign, [], 'requests other than the page itself');
    assert.deepEqual(opened.errors, [], 'errors in the page');
}

// Resolves when the section has gone from working to done: the times, from
// the user's action, at which the conversion's result and everything were
// drawn and painted, and the longest the page's thread was busy meanwhile.
function armWatch(page, section) {
    return page.evaluate((id) => {
        const element = document.getElementById(id);
        const times = {start: performance.now(), working: false, longestGap: 0};
        const startAtAction = () => { times.start = performance.now(); };
        for (const kind of ['change', 'click', 'drop'])
            document.addEventListener(kind, startAtAction, {capture: true, once: true});
        let last = performance.now();
        const ticker = setInterval(() => {
            const now = performance.now();
            times.longestGap = Math.max(times.longestGap, now - last);
            last = now;
        }, 10);
        const painted = (key, then) => requestAnimationFrame(() => setTimeout(() => {
            times[key] = performance.now() - times.start;
            then?.();
        }));
        window.quilletWatch = new Promise((resolve) => {
            new MutationObserver(() => {
                const state = element.dataset.state;
                if (state === 'working') times.working = true;
                // What the user sees while waiting: a progress bar.
                if (state === 'working' || state === 'converted') {
                    const bar = document.getElementById(state === 'working' ? id + '-progress' : 'convert-listing-progress');
                    times.progressShown = (times.progressShown ?? true) && !bar.hidden;
                }
                if (!times.working) return;
                if (state === 'converted' && times.converted === undefined) painted('converted');
                if (state === 'done') {
                    if (times.converted === undefined) painted('converted');
                    painted('done', () => {
                        clearInterval(ticker);
                        resolve(times);
                    });
                }
            }).observe(element, {attributes: true, attributeFilter: ['data-state']});
        });
    }, section);
}

async function awaitWatch(page) {
    return page.evaluate(() => window.quilletWatch);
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

function statusShown(page, selector) {
    return text(page, selector).then((shown) => Number(/Exit status (\d+)/.exec(shown)?.[1]));
}

// The hex view read back into bytes.
function bytesOfHex(hex) {
    return Buffer.from(hex.split('\n').filter((row) => /^[0-9A-F]{6}  /.test(row))
        .map((row) => row.slice(8).replace(/ /g, '')).join(''), 'hex');
}

// ---- giving the page a file ---------------------------------------------

function fileToPick(name, bytes) {
    const file = path.join(freshDir('pick'), name);
    fs.writeFileSync(file, bytes);
    return file;
}

async function pick(page, input, name, bytes) {
    const handle = await page.$(input);
    await handle.uploadFile(fileToPick(name, bytes));
}

async function drop(page, zone, name, bytes) {
    await page.evaluate((selector, fileName, data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], fileName));
        const target = document.querySelector(selector);
        target.dispatchEvent(new DragEvent('dragover', {bubbles: true, cancelable: true, dataTransfer: transfer}));
        target.dispatchEvent(new DragEvent('drop', {bubbles: true, cancelable: true, dataTransfer: transfer}));
    }, zone, name, [...bytes]);
}

async function paste(page, bytes) {
    await page.$eval('#source-text', (element, value) => { element.value = value; },
                     utf8.decode(bytes));
    await page.click('#convert-text');
}

async function giveSource(page, how, name, bytes) {
    if (how === 'drop') await drop(page, '#convert-drop', name, bytes);
    else if (how === 'paste') await paste(page, bytes);
    else await pick(page, '#source-file', name, bytes);
}

// ---- what is compared ---------------------------------------------------

// Converts a source on the page and holds everything shown and saved to
// what quillet and quillet-list do with it. Returns the watch's times.
async function checkConversion(page, c) {
    const host = hostConvert(c.hostFile ?? c.name, c.source, c.arg ?? c.name);
    if (c.expect) {
        assert.equal(host.status, c.expect.status, 'the case no longer tests what it says');
        assert.ok(host.messages.includes(c.expect.says), `no "${c.expect.says}" in ${host.messages}`);
    }
    await armWatch(page, 'convert');
    await giveSource(page, c.how ?? 'pick', c.name, c.source);
    const times = await awaitWatch(page);
    assert.equal(await statusShown(page, '#convert-status'), host.status, 'exit status');
    assert.equal(await text(page, '#convert-messages'), host.messages, 'messages');
    const saveDisabled = await page.$eval('#save-image', (button) => button.disabled);
    if (host.image === null) {
        assert.ok(saveDisabled, 'a save button for an image quillet does not write');
        return times;
    }
    const saved = await saveFile(page, '#save-image');
    assert.equal(saved.name, host.image.name, 'the image\'s name');
    assert.ok(saved.bytes.equals(host.image.bytes), `the saved ${saved.name} differs from quillet's`);
    if (host.image.bytes.length <= 1 << 16)
        assert.ok(bytesOfHex(await text(page, '#convert-hex')).equals(host.image.bytes), 'the hex view');
    const listed = hostList(host.image.name, host.image.bytes, false);
    if (c.expect?.lists) assert.equal(utf8.decode(listed.out), c.expect.lists, 'the lines of the image');
    const shown = await text(page, '#convert-listing');
    if (listed.out.length <= 1 << 18) assert.equal(shown, utf8.decode(listed.out), 'the listing');
    else assert.ok(shown.startsWith(utf8.decode(listed.out.subarray(0, 1 << 16))), 'the listing\'s start');
    assert.equal(await text(page, '#convert-list-messages'), listed.err, 'the lister\'s messages');
    return times;
}

// Lists an image on the page and holds the listing shown and saved, the
// table and the messages to what quillet-list writes.
async function checkListing(page, c, how = 'pick') {
    const listed = hostList(c.name, c.image, false);
    const dumped = hostList(c.name, c.image, true);
    if (c.expect) {
        assert.equal(listed.status, c.expect.status, 'the case no longer tests what it says');
        assert.ok(listed.err.includes(c.expect.says), `no "${c.expect.says}" in ${listed.err}`);
    }
    await armWatch(page, 'list');
    if (how === 'drop') await drop(page, '#list-drop', c.name, c.image);
    else await pick(page, '#image-file', c.name, c.image);
    await awaitWatch(page);
    assert.equal(await statusShown(page, '#list-status'), listed.status, 'exit status');
    assert.equal(await text(page, '#list-messages'), listed.err, 'messages');
    assert.equal(await text(page, '#list-listing'), utf8.decode(listed.out), 'the listing');
    assert.equal(await text(page, '#list-dump'), utf8.decode(dumped.out), 'the table');
    const saved = await saveFile(page, '#save-listing');
    if (c.listingName) assert.equal(saved.name, c.listingName, 'the listing\'s name');
    assert.ok(saved.bytes.equals(listed.out), `the saved ${saved.name} differs from quillet-list's`);
}

// Renumbers a source on the page, its options typed into their boxes, and
// holds the status, the messages and the program shown and saved to what
// quillet-renum does with the same options.
async function checkRenumbering(page, c) {
    const args = [];
    if (c.check) args.push('--check');
    for (const [option, value] of [['--start', c.start], ['--step', c.step], ['--from', c.from]])
        if (value) args.push(option, value);
    const host = hostRenum(c.name, c.source, args);
    assert.equal(host.status, c.expect.status, 'the case no longer tests what it says');
    assert.ok(host.err.includes(c.expect.says), `no "${c.expect.says}" in ${host.err}`);
    for (const [id, value] of [['renum-start', c.start], ['renum-step', c.step], ['renum-from', c.from]])
        await page.$eval('#' + id, (element, typed) => { element.value = typed; }, value ?? '');
    await page.$eval('#renum-check', (element, checked) => { element.checked = checked; }, !!c.check);
    await armWatch(page, 'renum');
    if (c.how === 'paste') {
        await page.$eval('#renum-text', (element, value) => { element.value = value; }, utf8.decode(c.source));
        await page.click('#renum-go');
    } else {
        await pick(page, '#renum-file', c.name, c.source);
    }
    await awaitWatch(page);
    assert.equal(await statusShown(page, '#renum-status'), host.status, 'exit status');
    assert.equal(await text(page, '#renum-messages'), host.err, 'messages');
    const written = host.status === 0 && !c.check;
    assert.equal(await page.$eval('#save-renumbered', (button) => button.disabled), !written,
                 'the save button');
    if (!written) return;
    assert.equal(await text(page, '#renum-program'), utf8.decode(host.out), 'the program shown');
    const saved = await saveFile(page, '#save-renumbered');
    assert.equal(saved.name, c.name, 'the program\'s name');
    assert.ok(saved.bytes.equals(host.out), `the saved ${saved.name} differs from quillet-renum's`);
}

// ---- the cases ----------------------------------------------------------

const example = fs.readFileSync(path.join(examples, 'biorhythm.bas'));
const line = (length, start = '10 ') => start + 'A'.repeat(length - start.length);

// Sources for every kind of line error and every decision of the line loop
// and of the names. `expect` pins what quillet does with the source, so a
// row cannot quietly stop testing what its name says.
const conversions = [
    {title: 'the example', name: 'biorhythm.bas', source: example, expect: {status: 0, says: 'Datei: BIORHYTHM.IMG'}},
    {title: 'the example, dropped', name: 'biorhythm.bas', source: example, how: 'drop'},
    {title: 'pasted text, taken as UTF-8', name: 'PROGRAM.BAS', how: 'paste',
     source: Buffer.from('10 PRINT "Grüße"\n20 rem lower case\n30 GOTO 10', 'utf8'),
     expect: {status: 0, says: 'Datei: PROGRAM.IMG'}},
    {title: 'an empty source', name: 'empty.bas', source: Buffer.alloc(0), expect: {status: 0, says: 'file size 0'}},
    {title: 'CR LF, a lone CR and no final line end', name: 'ends.bas',
     source: latin1('10 A=1\r\n20 B=2\r30 C=3\n40 PRINT A'), expect: {status: 0, says: 'geschrieben'}},
    {title: 'Ctrl-Z ends the source', name: 'ctrlz.bas', source: latin1('10 A=1\n\x1A20 B=2\n30 GOTO 65280\n'),
     expect: {status: 0, says: 'geschrieben'}},
    {title: 'lines without a number, and number 0, are skipped', name: 'skips.bas',
     source: latin1('\nREM no number\n0 PRINT\n   \n10 PRINT 1\n'), expect: {status: 0, says: 'geschrieben'}},
    {title: 'bytes above 127 and an open string', name: 'bytes.bas',
     source: latin1('10 PRINT "AB"\n20 A$="\xE9\xFC\n30 REM \x80\xFF\n'), expect: {status: 0, says: 'geschrieben'}},
    {title: 'a zero byte refuses its line', name: 'zero.bas',
     source: latin1('10 PRINT "A"\n20 PRINT "A\x00B"\n30 END\n'), expect: {status: 255, says: 'holds a zero byte'}},
    {title: 'a line of 255 characters', name: 'long255.bas', source: latin1(line(255, '10 REM ') + '\n'),
     expect: {status: 0, says: 'geschrieben'}},
    {title: 'a line of 255 characters ended by CR LF', name: 'long255crlf.bas',
     source: latin1(line(255, '10 REM ') + '\r\n20 B\r\n'), expect: {status: 0, says: 'geschrieben'}},
    {title: 'a line of 256 characters', name: 'long256.bas', source: latin1('5 A\n' + line(256) + '\n20 B\n'),
     expect: {status: 255, says: 'longer than 255 characters'}},
    {title: 'a first line of 256 characters without a number', name: 'long256nonumber.bas',
     source: latin1('A'.repeat(256)), expect: {status: 255, says: 'Linenumber:, 0 longer'}},
    {title: 'a record of more than 252 bytes', name: 'record.bas', source: latin1('5 A\n' + line(255, '10') + '\n'),
     expect: {status: 255, says: 'too long, MAX 252 bytes tokenized'}},
    {title: 'a line number that does not rise', name: 'falls.bas', source: latin1('20 A\n30 B\n30 C\n'),
     expect: {status: 255, says: 'NOT higher then MAX'}},
    {title: 'a line number above 65279', name: 'above.bas', source: latin1('10 A\n0065280 B\n'),
     expect: {status: 255, says: '65280 higher then 65279'}},
    {title: 'a name with two dots', name: 'game.v2.bas', source: latin1('10 A\n'),
     expect: {status: 0, says: 'Datei: GAME.V2.IMG'}},
    {title: 'a name without an extension gets .BAS', name: 'noext', hostFile: 'NOEXT.BAS', arg: 'noext',
     source: latin1('10 A\n'), expect: {status: 0, says: 'Datei: NOEXT.IMG'}},
    {title: 'a source named like its image', name: 'same.img', source: latin1('10 A\n'),
     expect: {status: 5, says: 'ERROR: destination SAME.IMG is the source file'}},
    {title: 'a name with a blank is one name', name: 'my prog.bas', source: latin1('10 A\n'),
     expect: {status: 0, says: 'Datei: MY PROG.IMG'}},
    {title: 'a UTF-8 byte-order mark keeps the first line, the size the whole file', name: 'marked.bas',
     source: Buffer.concat([fromHex('EF BB BF'), latin1('10 A\n20 B\n')]),
     expect: {status: 0, says: 'file size 13 ', lists: '   10 A\n   20 B\n'}},
    {title: 'UTF-16 text, little-endian, is refused', name: 'wide.bas', source: Buffer.from('\uFEFF10 A\n', 'utf16le'),
     expect: {status: 5, says: 'ERROR: WIDE.BAS is UTF-16 text, not ASCII'}},
    {title: 'UTF-16 text, big-endian, is refused', name: 'wide.bas',
     source: Buffer.from('\uFEFF10 A\n', 'utf16le').swap16(), expect: {status: 5, says: 'is UTF-16 text, not ASCII'}},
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
];

// A page of its own for each case: Chromium lets a page save ten files in a
// row, and holds back the eleventh.
describe('converting', () => {
    let opened;
    beforeEach(async () => { opened = await openPage(servedUrl); });
    afterEach(async () => checkPage(opened));
    for (const c of conversions) test(c.title, () => checkConversion(opened.page, c));
});

describe('listing', () => {
    let opened;
    beforeEach(async () => { opened = await openPage(servedUrl); });
    afterEach(async () => checkPage(opened));
    for (const c of listings) test(c.title, () => checkListing(opened.page, c));
    test('an image dropped', () => checkListing(opened.page, listings[1], 'drop'));
});

// Sources and options for each way a renumbering ends: done (with warnings
// or none), refused, a wrong option, and --check with and without findings.
const renumberings = [
    {title: 'the example, renumbered', name: 'biorhythm.bas', source: example, start: '1000', step: '5',
     expect: {status: 0, says: ''}},
    {title: 'kept lines, line ends and warnings', name: 'ends.bas',
     source: Buffer.from('10 GOTO 30\r\n20 ON X GOSUB 10,A,30\n30 IF ERL=20 THEN 10:GOTO 99', 'utf8'),
     start: '100', from: '20', expect: {status: 0, says: 'ends.bas:3: line 30: GOTO 99: there is no line 99'}},
    {title: 'numbers that would pass 65279', name: 'high.bas', source: Buffer.from('10 END\n20 END\n'),
     start: '65279', expect: {status: 1, says: 'high.bas:2: '}},
    {title: 'pasted, and a step of 0', name: 'PROGRAM.BAS', how: 'paste', source: Buffer.from('10 END\n'), step: '0',
     expect: {status: 2, says: 'quillet-renum: '}},
    {title: 'a check that finds a missing line', name: 'check.bas', check: true,
     source: Buffer.from('10 GOSUB 20\n20 RESTORE 5\n'), expect: {status: 1, says: 'there is no line 5'}},
    {title: 'a check that finds nothing', name: 'clean.bas', check: true,
     source: Buffer.from('10 GOTO 10\n'), expect: {status: 0, says: ''}},
];

describe('renumbering', () => {
    let opened;
    before(async () => { opened = await openPage(servedUrl); });
    after(async () => checkPage(opened));
    for (const c of renumberings) test(c.title, () => checkRenumbering(opened.page, c));
});

describe('the benchmark\'s programs, timed', () => {
    let opened;
    let programs;
    before(async () => {
        programs = freshDir('programs');
        const made = spawnSync(setting('QUILLET_MAKE_PROGRAMS'), ['1500', programs]);
        assert.equal(made.status, 0, made.stderr.toString());
        opened = await openPage(servedUrl);
    });
    after(async () => checkPage(opened));

    // From the pick to the painted result: the conversion and its listing.
    test('the typical program converts in under 100 ms', async () => {
        const source = fs.readFileSync(path.join(programs, 'typical.bas'));
        const runs = [];
        for (let run = 0; run < 3; run++)
            runs.push(await checkConversion(opened.page, {name: 'typical.bas', source}));
        const fastest = Math.min(...runs.map((times) => times.done));
        console.log(`typical program, ${source.length} bytes: ` +
                    runs.map((times) => `${times.done.toFixed(1)} ms`).join(', '));
        assert.ok(fastest < 100, `converting and listing took ${fastest} ms`);
    });

    // The conversion's result, then the listing of the 12 MB image, with
    // the page's thread free for the user all along.
    test('the largest program converts in under 3 s, the page answering', async () => {
        const source = fs.readFileSync(path.join(programs, 'largest.bas'));
        const times = await checkConversion(opened.page, {name: 'largest.bas', source});
        console.log(`largest program, ${source.length} bytes: result in ${times.converted.toFixed(0)} ms, ` +
                    `listed in ${times.done.toFixed(0)} ms, the page's thread busy at most ` +
                    `${times.longestGap.toFixed(0)} ms at a time`);
        assert.ok(times.converted < 3000, `the conversion's result took ${times.converted} ms`);
        assert.ok(times.progressShown, 'no progress bar while the work went on');
        assert.ok(times.longestGap < 500, `the page did not answer for ${times.longestGap} ms`);
    });
});

// Presses Tab until the element `id` has the focus.
async function tabTo(page, id) {
    for (let presses = 0; presses < 40; presses++) {
        await page.keyboard.press('Tab');
        if (await page.evaluate(() => document.activeElement?.id) === id) return;
    }
    assert.fail(`Tab never reaches #${id}`);
}

describe('usable', () => {
    let opened;
    before(async () => { opened = await openPage(servedUrl, {width: 640, height: 800}); });
    after(async () => checkPage(opened));

    // With a conversion and a listing shown, every control but the progress
    // bars (shown only while the worker works) is in the accessibility tree.
    test('every control has a label', async () => {
        const {page} = opened;
        await checkConversion(page, conversions[0]);
        await checkListing(page, listings[0]);
        await checkRenumbering(page, renumberings[0]);
        const controls = await page.$$('input, button, textarea, select, progress');
        assert.ok(controls.length >= 8);
        for (const control of controls) {
            const [id, hidden] = await control.evaluate((element) => [element.id, element.closest('[hidden]') !== null]);
            const name = hidden ? await control.evaluate((element) => element.getAttribute('aria-label'))
                : (await page.accessibility.snapshot({root: control, interestingOnly: false}))?.name;
            assert.ok(name?.trim(), `#${id} has no accessible name`);
        }
    });

    // The options typed into their boxes, found by Tab, over what was there;
    // the program typed;
    // the check box ticked and cleared with Space; the renumbered program
    // saved with Space.
    test('renumbers with the keyboard alone', async () => {
        const {page} = opened;
        const typed = '10 GOSUB 20\n20 RETURN';
        for (const [id, value] of [['renum-start', '5'], ['renum-step', '3'], ['renum-text', typed]]) {
            await tabTo(page, id);
            await page.keyboard.down('Control');
            await page.keyboard.press('KeyA');  // what an earlier test left goes
            await page.keyboard.up('Control');
            await page.keyboard.type(value);
        }
        await tabTo(page, 'renum-check');
        await page.keyboard.press('Space');
        await page.keyboard.press('Space');
        await armWatch(page, 'renum');
        await tabTo(page, 'renum-go');
        await page.keyboard.press('Enter');
        await awaitWatch(page);
        const host = hostRenum('PROGRAM.BAS', Buffer.from(typed), ['--start', '5', '--step', '3']);
        assert.equal(utf8.decode(host.out), '5 GOSUB 8\n8 RETURN');
        assert.equal(await text(page, '#renum-program'), utf8.decode(host.out));
        await tabTo(page, 'save-renumbered');
        const saved = await saveFile(page, '#save-renumbered', () => page.keyboard.press('Space'));
        assert.equal(saved.name, 'PROGRAM.BAS');
        assert.ok(saved.bytes.equals(host.out), 'the program saved by keyboard');
    });

    // Tab to the text box, type, Tab to the button, Enter; then Tab to the
    // save button and Space, and list an image through the keyboard's file
    // chooser.
    test('works with the keyboard alone', async () => {
        const {page} = opened;
        const typed = '10 PRINT "KEYS"\n20 GOTO 10';
        await tabTo(page, 'source-text');
        await page.keyboard.type(typed);
        await armWatch(page, 'convert');
        await tabTo(page, 'convert-text');
        await page.keyboard.press('Enter');
        await awaitWatch(page);
        const host = hostConvert('PROGRAM.BAS', Buffer.from(typed), 'PROGRAM.BAS');
        assert.equal(await text(page, '#convert-messages'), host.messages);
        await tabTo(page, 'save-image');
        const saved = await saveFile(page, '#save-image', () => page.keyboard.press('Space'));
        assert.equal(saved.name, 'PROGRAM.IMG');
        assert.ok(saved.bytes.equals(host.image.bytes), 'the image saved by keyboard');

        await armWatch(page, 'list');
        await tabTo(page, 'image-file');
        const [chooser] = await Promise.all([page.waitForFileChooser(), page.keyboard.press('Space')]);
        await chooser.accept([fileToPick('KEYS.IMG', host.image.bytes)]);
        await awaitWatch(page);
        assert.equal(await text(page, '#list-listing'), '   10 PRINT "KEYS"\n   20 GOTO 10\n');
    });

    test('nothing needs sideways scrolling at 640 pixels', async () => {
        const {page} = opened;
        await checkConversion(page, conversions.find((c) => c.name === 'long256.bas'));
        const widths = await page.evaluate(() => ({
            page: document.documentElement.scrollWidth,
            window: document.documentElement.clientWidth,
            wide: [...document.querySelectorAll('pre, textarea, section')]
                .filter((element) => element.scrollWidth > element.clientWidth + 1).map((element) => element.id),
        }));
        assert.ok(widths.page <= widths.window, `the page is ${widths.page} px wide in ${widths.window}`);
        assert.deepEqual(widths.wide, [], 'boxes wider than they are shown');
    });
});

describe('opened from disk', () => {
    let opened;
    before(async () => {
        const copy = path.join(freshDir('disk'), 'quillet.html');
        fs.copyFileSync(pagePath, copy);
        opened = await openPage(pathToFileURL(copy).href);
    });
    after(async () => checkPage(opened));
    test('converts', () => checkConversion(opened.page, conversions[0]));
    test('lists', () => checkListing(opened.page, listings.find((c) => c.name === 'broken.img')));
});

test('the server was asked for the page only', () => {
    assert.ok(served.length > 0);
    assert.deepEqual(served.filter((url) => url !== '/quillet.html'), []);
});
