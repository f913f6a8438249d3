// The extension in a real VS Code: the linux-x64 .vsix installed into
// code-server, started on a free port of 127.0.0.1 with folders of its own
// and no gallery, and driven in headless Chromium as a user drives it. What
// it shows is held to what the programs themselves write: quillet-lsp
// --check and a session with quillet-lsp of the test's own, quillet,
// quillet-list and quillet-renum. One code-server serves every scenario; at
// the end its process group is ended and no process of it may be left.
//
// Environment (set by CTest): QUILLET_VSIX, QUILLET_PROGRAMS (the Linux
// programs the .vsix holds), QUILLET_TEST_PACKAGES (the folder npm installed
// code-server and puppeteer-core into), QUILLET_CHROMIUM, QUILLET_TEST_DATA,
// QUILLET_SCREENSHOT.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

function setting(name) {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set; run this test through ctest`);
    return value;
}

const vsix = setting('QUILLET_VSIX');
const programs = setting('QUILLET_PROGRAMS');
const packages = setting('QUILLET_TEST_PACKAGES');
const testData = setting('QUILLET_TEST_DATA');
const require = createRequire(path.join(packages, 'package.json'));
const puppeteer = require('puppeteer-core');
const codeServerEntry = path.join(packages, 'node_modules', 'code-server', 'out', 'node', 'entry.js');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-vscode-'));
const workspace = path.join(scratch, 'workspace');
const program = (name) => path.join(programs, name);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- the programs themselves --------------------------------------------

// quillet-lsp --check on a copy of the file: each finding as
// {line, column, severity, message}, LINE and COLUMN from 1.
function checked(file) {
    const run = spawnSync(program('quillet-lsp'), ['--check', path.basename(file)], {cwd: path.dirname(file)});
    assert.notEqual(run.status, 2, run.stderr.toString());
    return run.stdout
        .toString('utf8')
        .split('\n')
        .filter((line) => line !== '')
        .map((line) => {
            const [, lineNo, column, severity, message] = /^[^:]+:(\d+):(\d+): (error|warning|note): (.*)$/.exec(line);
            return {line: Number(lineNo), column: Number(column), severity, message};
        });
}

// quillet-lsp --check's findings for `text` saved as `name`.
function checkedText(name, text) {
    const dir = fs.mkdtempSync(path.join(scratch, 'check-'));
    fs.writeFileSync(path.join(dir, name), text, 'latin1');
    return checked(path.join(dir, name));
}

// What `quillet NAME /Q` writes for a copy of the file in a folder of its own.
function convertedByQuillet(file) {
    const dir = fs.mkdtempSync(path.join(scratch, 'quillet-'));
    fs.copyFileSync(file, path.join(dir, path.basename(file)));
    const run = spawnSync(program('quillet'), [path.basename(file), '/Q'], {cwd: dir});
    const images = fs.readdirSync(dir).filter((name) => name !== path.basename(file));
    assert.equal(images.length, 1, `quillet wrote ${images}`);
    return {status: run.status, name: images[0], bytes: fs.readFileSync(path.join(dir, images[0]))};
}

function listed(file, options = []) {
    const run = spawnSync(program('quillet-list'), [...options, file]);
    return {status: run.status, out: run.stdout.toString('latin1'), err: run.stderr.toString('latin1')};
}

// A session with quillet-lsp of the test's own, as the editor's would be: the
// server's capabilities, its answers to the requests given, and the last
// diagnostics it published for the file.
async function askServer(file, requests, initializationOptions = undefined) {
    const server = spawn(program('quillet-lsp'), [], {stdio: ['pipe', 'pipe', 'inherit']});
    let buffer = Buffer.alloc(0);
    const answers = new Map();
    let diagnostics = [];
    server.stdout.on('data', (chunk) => {
        buffer = Buffer.concat([buffer, chunk]);
        for (;;) {
            const end = buffer.indexOf('\r\n\r\n');
            if (end < 0) return;
            const length = Number(/Content-Length: (\d+)/.exec(buffer.subarray(0, end).toString())[1]);
            if (buffer.length < end + 4 + length) return;
            const message = JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString('utf8'));
            buffer = buffer.subarray(end + 4 + length);
            if ('id' in message) answers.set(message.id, message);
            if (message.method === 'textDocument/publishDiagnostics') diagnostics = message.params.diagnostics;
        }
    });
    const send = (message) => {
        const body = Buffer.from(JSON.stringify({jsonrpc: '2.0', ...message}), 'utf8');
        server.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
        server.stdin.write(body);
    };
    const uri = `file://${file}`;
    send({id: 0, method: 'initialize', params: {processId: null, capabilities: {}, initializationOptions}});
    send({method: 'initialized', params: {}});
    const text = fs.readFileSync(file, 'utf8');
    send({method: 'textDocument/didOpen', params: {textDocument: {uri, languageId: 'pc1500-basic', version: 1, text}}});
    requests.forEach(([method, params], k) => send({id: k + 1, method, params: {textDocument: {uri}, ...params}}));
    send({id: 999, method: 'shutdown'});
    send({method: 'exit'});
    await new Promise((resolve) => server.on('close', resolve));
    return {
        capabilities: answers.get(0).result.capabilities,
        answers: requests.map((_, k) => answers.get(k + 1)),
        diagnostics,
    };
}

// The server's sentence of the file's image (its code lens on the first line),
// or undefined from a server that offers no code lens.
async function serverSentence(file) {
    const session = await askServer(file, [['textDocument/codeLens', {}]]);
    if (session.capabilities.codeLensProvider === undefined) return undefined;
    const lens = (session.answers[0].result ?? []).find((l) => l.range.start.line === 0);
    return lens?.command?.title;
}

const capabilities = (async () => (await askServer(path.join(testData, 'GAME.BAS'), [])).capabilities)();
const waitsFor = async (what) => {
    const c = await capabilities;
    if (what === 'code lens' && c.codeLensProvider === undefined)
        return 'quillet-lsp offers no code lens: the sentence of the image comes from it';
    if (what === 'renumber' && !(c.executeCommandProvider?.commands ?? []).includes('quillet.renumber'))
        return 'quillet-lsp offers no quillet.renumber command';
    return false;
};

// ---- code-server --------------------------------------------------------

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.on('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const {port} = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

const folders = {
    home: path.join(scratch, 'home'),
    userData: path.join(scratch, 'user-data'),
    extensions: path.join(scratch, 'extensions'),
    config: path.join(scratch, 'config'),
};
// No request leaves the machine: no gallery, no telemetry, no update check;
// everything code-server keeps goes into the scratch folder.
const codeServerEnv = {
    ...process.env,
    HOME: folders.home,
    XDG_CONFIG_HOME: path.join(folders.home, '.config'),
    XDG_DATA_HOME: path.join(folders.home, '.local', 'share'),
    XDG_CACHE_HOME: path.join(folders.home, '.cache'),
    EXTENSIONS_GALLERY: '{"serviceUrl":""}',
};
const commonFlags = () => [
    '--user-data-dir', folders.userData,
    '--extensions-dir', folders.extensions,
    '--config', path.join(folders.config, 'config.yaml'),
];

function installExtension() {
    const run = spawnSync(process.execPath, [codeServerEntry, ...commonFlags(), '--install-extension', vsix],
                          {env: codeServerEnv, encoding: 'utf8'});
    assert.equal(run.status, 0, `installing ${vsix}: ${run.stdout}${run.stderr}`);
}

const workspaceSettings = () => path.join(workspace, '.vscode', 'settings.json');

// Sets (or, with null, removes) one setting of the workspace, as the Settings
// editor would.
function setWorkspaceSetting(key, value) {
    const settings = JSON.parse(fs.readFileSync(workspaceSettings(), 'utf8'));
    if (value === null) delete settings[key];
    else settings[key] = value;
    fs.writeFileSync(workspaceSettings(), JSON.stringify(settings));
}

function writeSettings() {
    const user = path.join(folders.userData, 'User');
    fs.mkdirSync(user, {recursive: true});
    fs.writeFileSync(path.join(user, 'settings.json'), JSON.stringify({
        'workbench.startupEditor': 'none',
        'workbench.tips.enabled': false,
        'workbench.enableExperiments': false,
        'workbench.secondarySideBar.defaultVisibility': 'hidden',
        'chat.disableAIFeatures': true,
        'telemetry.telemetryLevel': 'off',
        'update.mode': 'none',
        'extensions.autoUpdate': false,
        'extensions.autoCheckUpdates': false,
        'security.workspace.trust.enabled': false,
        'editor.minimap.enabled': false,
        'editor.hover.delay': 100,
        'window.restoreWindows': 'none',
        'files.autoSave': 'off',
    }));
}

let codeServer;
let codeServerLog = '';

async function startCodeServer(port) {
    codeServer = spawn(process.execPath, [
        codeServerEntry, ...commonFlags(),
        '--bind-addr', `127.0.0.1:${port}`,
        '--auth', 'none',
        '--disable-telemetry', '--disable-update-check', '--disable-workspace-trust',
        workspace,
    ], {env: codeServerEnv, detached: true, stdio: ['ignore', 'pipe', 'pipe']});
    codeServer.stdout.on('data', (d) => (codeServerLog += d));
    codeServer.stderr.on('data', (d) => (codeServerLog += d));
    for (let k = 0; k < 300; ++k) {
        if (codeServerLog.includes('HTTP server listening')) return;
        if (codeServer.exitCode !== null) break;
        await sleep(100);
    }
    throw new Error(`code-server did not start:\n${codeServerLog}`);
}

// Every process below `root`, from /proc.
function descendants(root) {
    const children = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!children.has(parent)) children.set(parent, []);
            children.get(parent).push(Number(entry));
        } catch {
            // It ended meanwhile.
        }
    }
    const found = [];
    const walk = (pid) => (children.get(pid) ?? []).forEach((child) => (found.push(child), walk(child)));
    walk(root);
    return found;
}

const alive = (pid) => {
    try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
    } catch {
        return false;
    }
};

// Ends code-server's process group, and then whatever it started that is
// still there; a process left over fails the test.
async function stopCodeServer() {
    if (codeServer === undefined) return [];
    const started = [codeServer.pid, ...descendants(codeServer.pid)];
    try {
        process.kill(-codeServer.pid, 'SIGTERM');
    } catch {
        // Already gone.
    }
    for (let k = 0; k < 100 && started.some(alive); ++k) await sleep(100);
    const left = started.filter(alive);
    for (const pid of left) {
        try {
            process.kill(pid, 'SIGKILL');
        } catch {
            // Gone at last.
        }
    }
    return left;
}

// ---- the browser --------------------------------------------------------

let browser;
let page;

const chromiumFlags = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--window-size=1400,900',
];

async function openWorkbench(port) {
    browser = await puppeteer.launch({
        executablePath: setting('QUILLET_CHROMIUM'),
        headless: true,
        userDataDir: path.join(scratch, 'chromium'),
        args: process.getuid?.() === 0 ? [...chromiumFlags, '--no-sandbox'] : chromiumFlags,
        defaultViewport: {width: 1400, height: 900},
    });
    page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${port}/?folder=${encodeURIComponent(workspace)}`);
    await page.waitForSelector('.monaco-workbench .part.editor', {timeout: 60000});
    await page.waitForSelector('.explorer-folders-view, .explorer-viewlet', {timeout: 60000});
}

// A wait gives up after a minute: code-server and Chromium beside a build on
// two cores take many seconds to draw what they draw in one alone.
const patience = 60000;
const visible = {visible: true, timeout: patience};

// The first true answer of `check`, asked again and again; `shown` says what
// was there instead when none came.
async function until(what, check, timeout = patience, shown = async () => undefined) {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
        const answer = await check();
        if (answer) return answer;
        await sleep(150);
    }
    throw new Error(`timed out waiting for ${what}; shown: ${JSON.stringify(await shown())}`);
}

// Presses `key` with the modifiers held: chord('Control', 'Shift', 'KeyB').
async function chord(...keys) {
    const key = keys.pop();
    for (const modifier of keys) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of keys.reverse()) await page.keyboard.up(modifier);
}

const save = () => chord('Control', 's');

// Types `text` at the end of the active editor's program.
async function typeAtEnd(text) {
    await page.click('.editor-group-container.active .monaco-editor .view-lines');
    await chord('Control', 'End');
    await page.keyboard.type(text);
}

async function quickPick(prefix, text) {
    await page.keyboard.press('Escape');
    if (prefix === '>') {
        await page.keyboard.press('F1');
    } else {
        await chord('Control', 'p');
    }
    const input = await page.waitForSelector('.quick-input-widget .quick-input-box input', visible);
    await input.type(text, {delay: 5});
    await until(`"${text}" in the quick pick`, () =>
        page.evaluate((want) => {
            const row = document.querySelector('.quick-input-widget .monaco-list-row[aria-selected="true"], .quick-input-widget .monaco-list-row.focused');
            return row !== null && row.textContent.toLowerCase().includes(want.toLowerCase());
        }, text.replace(/^>\s*/, '')));
    await page.keyboard.press('Enter');
}

const runCommand = (title) => quickPick('>', title);

// The input box whose title holds `title`, once it is shown.
async function inputBox(title) {
    await until(`the box "${title}"`, () => page.evaluate((want) => {
        const widget = document.querySelector('.quick-input-widget');
        return widget !== null && widget.style.display !== 'none' &&
            widget.querySelector('.quick-input-title')?.textContent.includes(want);
    }, title));
    return page.$('.quick-input-widget .quick-input-box input');
}

// Opens a file of the workspace by Quick Open; a program's lines are drawn
// when it returns (an image's view is a webview, drawn apart).
async function openFile(name) {
    await quickPick('', name);
    await until(`${name} in the editor`, () =>
        page.evaluate((want, isText) => {
            const tab = document.querySelector('.tabs-container .tab.active');
            const lines = document.querySelector('.editor-group-container.active .monaco-editor .view-line');
            return tab !== null && tab.textContent.includes(want) && (!isText || lines !== null);
        }, name, !/\.IMG$/i.test(name)));
}

// The text of the active editor's lines as shown, by line number (from 1).
async function shownLines() {
    return page.evaluate(() => {
        const editor = document.querySelector('.editor-group-container.active .monaco-editor');
        if (editor === null) return {};
        const lines = [...editor.querySelectorAll('.view-lines .view-line')];
        const numbers = [...editor.querySelectorAll('.margin-view-overlays .line-numbers')];
        const byTop = new Map(numbers.map((n) => [n.parentElement.style.top, Number(n.textContent)]));
        return Object.fromEntries(lines.map((l) => [byTop.get(l.style.top), l.textContent.replace(/\u00a0/g, ' ')]));
    });
}

// Where character `column` (from 0) of editor line `line` (from 1) is drawn.
async function characterBox(line, column) {
    return page.evaluate((lineNo, col) => {
        const editor = document.querySelector('.editor-group-container.active .monaco-editor');
        const numbers = [...editor.querySelectorAll('.margin-view-overlays .line-numbers')];
        const top = numbers.find((n) => Number(n.textContent) === lineNo).parentElement.style.top;
        const view = [...editor.querySelectorAll('.view-lines .view-line')].find((l) => l.style.top === top);
        const walker = document.createTreeWalker(view, NodeFilter.SHOW_TEXT);
        let left = col;
        for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
            if (left < node.length) {
                const range = document.createRange();
                range.setStart(node, left);
                range.setEnd(node, left + 1);
                const box = range.getBoundingClientRect();
                return {x: box.x + box.width / 2, y: box.y + box.height / 2};
            }
            left -= node.length;
        }
        return null;
    }, line, column);
}

// The rows of the Problems panel: {file, line, column, severity, message}.
async function problemRows() {
    return page.evaluate(() => {
        const rows = [...document.querySelectorAll('.markers-panel .monaco-list-row')];
        let file = '';
        const found = [];
        for (const row of rows) {
            const resource = row.querySelector('.marker-resource, .file-icon .label-name');
            if (row.querySelector('.marker-icon') === null) {
                file = row.querySelector('.label-name')?.textContent ?? file;
                continue;
            }
            const icon = row.querySelector('.marker-icon');
            const severity = ['error', 'warning', 'info'].find((s) => icon.classList.contains(s)) ?? 'other';
            const message = row.querySelector('.marker-message')?.textContent ?? '';
            const source = row.querySelector('.marker-source')?.textContent ?? '';
            const where = /\[Ln (\d+), Col (\d+)\]/.exec(row.textContent);
            found.push({file: resource?.textContent ?? file, line: Number(where?.[1]), column: Number(where?.[2]), severity, message, source});
        }
        return found;
    });
}

async function showProblems() {
    await runCommand('View: Focus Problems');
    await page.waitForSelector('.markers-panel', visible);
}

async function toast(matching) {
    return until(`a notification ${matching}`, () =>
        page.evaluate((pattern) => {
            const messages = [...document.querySelectorAll('.notifications-toasts .notification-list-item-message')];
            const shown = messages.map((m) => m.textContent).find((t) => new RegExp(pattern).test(t));
            return shown ?? null;
        }, matching.source));
}

async function clearToasts() {
    await runCommand('Notifications: Clear All Notifications');
}

// The webview frame that shows an image, and the text of its view.
async function imageView(selector = '#quillet-list') {
    return until('the image view', async () => {
        for (const frame of page.frames()) {
            try {
                const text = await frame.$eval(selector, (e) => e.textContent);
                if (text !== undefined) return {frame, text};
            } catch {
                // Not this frame.
            }
        }
        return null;
    });
}

// ---- the scenarios ------------------------------------------------------

const copy = (name) => {
    fs.copyFileSync(path.join(testData, name), path.join(workspace, name));
    return path.join(workspace, name);
};

before(async () => {
    for (const folder of [...Object.values(folders), workspace]) fs.mkdirSync(folder, {recursive: true});
    for (const name of fs.readdirSync(testData)) copy(name);
    for (const name of ['AGAIN.BAS', 'SAVED.BAS']) fs.copyFileSync(path.join(testData, 'GAME.BAS'), path.join(workspace, name));
    // OFFER.BAS opens as plain text, as if another extension claimed it.
    fs.mkdirSync(path.join(workspace, '.vscode'));
    for (const name of ['OFFER.BAS', 'OFFER2.BAS']) fs.copyFileSync(path.join(testData, 'GAME.BAS'), path.join(workspace, name));
    fs.writeFileSync(path.join(workspace, '.vscode', 'settings.json'),
                     JSON.stringify({'files.associations': {'OFFER.BAS': 'plaintext', 'OFFER2.BAS': 'plaintext'}}));
    // The images to open: one from quillet, one cut short inside its last record.
    const game = convertedByQuillet(path.join(testData, 'GAME.BAS'));
    fs.writeFileSync(path.join(workspace, 'LISTED.IMG'), game.bytes);
    fs.writeFileSync(path.join(workspace, 'CUT.IMG'), game.bytes.subarray(0, game.bytes.length - 4));
    // And one whose line 20 holds a lower-case letter outside a string, which
    // no source line gives.
    const lower = Buffer.from(game.bytes);
    lower[lower.indexOf('I=1')] = 'i'.charCodeAt(0);
    fs.writeFileSync(path.join(workspace, 'LOWER.IMG'), lower);
    installExtension();
    writeSettings();
    const port = await freePort();
    await startCodeServer(port);
    await openWorkbench(port);
});

after(async () => {
    await browser?.close();
    const left = await stopCodeServer();
    fs.rmSync(scratch, {recursive: true, force: true});
    assert.deepEqual(left, [], 'code-server left processes behind');
});

describe('quillet in VS Code', () => {
    test('the Problems panel lists what quillet-lsp --check reports, with squiggles', async () => {
        const file = path.join(workspace, 'ERRORS.BAS');
        const expected = checked(file).map(({line, column, severity, message}) =>
            ({line, column, severity: severity === 'note' ? 'info' : severity, message}));
        assert.ok(expected.some((e) => e.severity === 'error') && expected.some((e) => e.severity === 'warning'),
                  'ERRORS.BAS must give errors and warnings');
        await openFile('ERRORS.BAS');
        await showProblems();
        const rows = await until('the server\'s problems', async () => {
            const shown = (await problemRows()).filter((r) => r.file.includes('ERRORS.BAS') || r.file === '');
            return shown.length >= expected.length ? shown : null;
        }, 30000);
        const order = (a, b) => a.line - b.line || a.column - b.column || a.message.localeCompare(b.message);
        assert.deepEqual(rows.map(({line, column, severity, message}) => ({line, column, severity, message})).sort(order),
                         [...expected].sort(order));
        for (const kind of new Set(expected.map((e) => e.severity)))
            await page.waitForSelector(`.editor-group-container.active .monaco-editor .squiggly-${kind}`, visible);
        const screenshot = process.env.QUILLET_SCREENSHOT;
        if (screenshot) await page.screenshot({path: screenshot});
    });

    test('hover on a keyword and on a line number gives the server\'s texts', async () => {
        const file = path.join(workspace, 'GAME.BAS');
        const text = fs.readFileSync(file, 'latin1').split(/\r?\n/);
        const keywordLine = text.findIndex((l) => l.includes('GOTO'));
        const keyword = {line: keywordLine, character: text[keywordLine].indexOf('GOTO') + 1};
        const number = {line: 0, character: 1};
        const session = await askServer(file, [['textDocument/hover', {position: keyword}], ['textDocument/hover', {position: number}]]);
        await openFile('GAME.BAS');
        for (const [k, at] of [keyword, number].entries()) {
            const wanted = session.answers[k].result.contents.value;
            await page.mouse.move(5, 5);
            await until('the hover to close', () => page.evaluate(() =>
                document.querySelector('.monaco-editor .monaco-hover:not(.hidden)') === null));
            // Now and then the editor asks for no hover when the pointer
            // comes: each second and a half that none is shown, the pointer
            // leaves the editor and comes to the character again.
            let tries = 0;
            const shown = await until('a hover', async () => {
                if (tries++ % 10 === 0) {
                    const box = await characterBox(at.line + 1, at.character);
                    await page.mouse.move(5, 5);
                    await page.mouse.move(box.x, box.y);
                }
                return page.evaluate(() =>
                    document.querySelector('.monaco-editor .monaco-hover:not(.hidden) .hover-contents')?.innerText ?? null);
            });
            assert.equal(shown.trim().replace(/\s+/g, ' '), wanted.trim().replace(/\s+/g, ' '));
        }
        await page.mouse.move(5, 5);
    });

    test('Convert to image writes quillet\'s image, and refuses a name quillet would misread', async () => {
        for (const name of ['GAME.BAS', 'STOPS.BAS']) {
            const expected = convertedByQuillet(path.join(testData, name));
            const image = path.join(workspace, expected.name);
            fs.rmSync(image, {force: true});
            await openFile(name);
            await runCommand('Quillet: Convert to image');
            await until(`${expected.name} written`, () => fs.existsSync(image) && fs.statSync(image).size === expected.bytes.length);
            assert.deepEqual(fs.readFileSync(image), expected.bytes, `${name}: the image`);
            await clearToasts();
        }
        await openFile('MY-HOUSE.BAS');
        await runCommand('Quillet: Convert to image');
        const said = await toast(/MY-HOUSE\.BAS/);
        assert.match(said, /holds "-H", which quillet reads as a switch.*rename the file/);
        assert.ok(!fs.readdirSync(workspace).some((n) => /^(MY-HOUSE|OUSE)\.IMG$/i.test(n)), 'no image of it');
        await clearToasts();
    });

    test('the outcome of a conversion is the server\'s sentence, with the line where quillet stops', async (t) => {
        const reason = await waitsFor('code lens');
        if (reason) return t.skip(reason);
        for (const name of ['GAME.BAS', 'STOPS.BAS']) {
            const sentence = await serverSentence(path.join(workspace, name));
            await openFile(name);
            await runCommand('Quillet: Convert to image');
            assert.equal(await toast(new RegExp(sentence.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'))), sentence);
            if (name === 'STOPS.BAS') {
                const button = await page.waitForSelector('.notifications-toasts .monaco-button', visible);
                assert.match(await button.evaluate((b) => b.textContent), /^Go to line \d+$/);
            }
            await clearToasts();
        }
    });

    test('Ctrl+Shift+B checks with quillet-lsp --check, then converts; an error stops it', async () => {
        const build = () => chord('Control', 'Shift', 'KeyB');
        // WARNED.BAS has warnings and notes only: it is converted.
        const expected = convertedByQuillet(path.join(testData, 'WARNED.BAS'));
        assert.ok(checked(path.join(testData, 'WARNED.BAS')).some((f) => f.severity === 'warning'));
        const image = path.join(workspace, expected.name);
        await openFile('WARNED.BAS');
        await build();
        await until(`${expected.name} written`, () => fs.existsSync(image) && fs.statSync(image).size === expected.bytes.length);
        assert.deepEqual(fs.readFileSync(image), expected.bytes);

        const stopped = path.join(workspace, 'ERRORS.IMG');
        await openFile('ERRORS.BAS');
        await build();
        const findings = checked(path.join(workspace, 'ERRORS.BAS'));
        // The task's terminal may come to the front as it ends: the panel is
        // asked for again each time.
        const matched = await until('the task\'s problems', async () => {
            await showProblems();
            const rows = (await problemRows()).filter((r) => r.source === 'quillet-lsp --check');
            return rows.length >= findings.length ? rows : null;
        }, patience, problemRows);
        assert.deepEqual(matched.map((r) => `${r.line}:${r.column} ${r.message}`).sort(),
                         findings.map((f) => `${f.line}:${f.column} ${f.message}`).sort());
        await sleep(1500);
        assert.ok(!fs.existsSync(stopped), 'a program with an error is not converted');
    });

    test('Renumber... shows quillet-renum\'s refusal beside the box', async () => {
        await openFile('RENUM.BAS');
        await runCommand('Quillet: Renumber...');
        const input = await inputBox('--start');
        await input.type('0');
        const refusal = spawnSync(program('quillet-renum'), ['--start', '0', '-'], {input: ''}).stderr.toString().split('\n')[0];
        assert.match(refusal, /^quillet-renum: --start /);
        const message = () => page.evaluate(() => document.querySelector('.quick-input-widget .quick-input-message')?.textContent);
        const wanted = refusal.replace(/^quillet-renum: /, '');
        await until('quillet-renum\'s refusal', async () => (await message()) === wanted, patience, message);
        await page.keyboard.press('Escape');
    });

    test('Renumber... with from and to gives quillet-renum\'s text, and one Undo restores it', async (t) => {
        const reason = await waitsFor('renumber');
        if (reason) return t.skip(reason);
        const file = path.join(workspace, 'RENUM.BAS');
        const before = fs.readFileSync(file);
        const options = {start: '21', step: '2', from: '20', to: '40'};
        const wanted = spawnSync(program('quillet-renum'),
                                 ['--start', options.start, '--step', options.step, '--from', options.from, '--to', options.to, 'RENUM.BAS'],
                                 {cwd: workspace});
        assert.equal(wanted.status, 0, wanted.stderr.toString());
        await openFile('RENUM.BAS');
        await runCommand('Quillet: Renumber...');
        for (const [key, value] of Object.entries(options)) {
            const input = await inputBox(`--${key}`);
            await input.type(value);
            await page.keyboard.press('Enter');
        }
        const lines = before.toString('latin1').split('\n');
        await until('the renumbering', async () => {
            const shown = await shownLines();
            return Object.entries(shown).some(([n, text]) => text !== (lines[n - 1] ?? ''));
        });
        await save();
        await until('the renumbered file', () => fs.readFileSync(file).equals(wanted.stdout));
        await chord('Control', 'z');
        await save();
        await until('the file as it was', () => fs.readFileSync(file).equals(before));
    });

    test('an image opens as quillet-list\'s listing, its faults as problems', async () => {
        await openFile('LISTED.IMG');
        const listing = listed(path.join(workspace, 'LISTED.IMG'));
        assert.equal(listing.status, 0);
        assert.equal((await imageView()).text, listing.out);

        await runCommand('Quillet: Show every byte');
        const dump = listed(path.join(workspace, 'LISTED.IMG'), ['--dump']);
        await until('the dump', async () => (await imageView()).text === dump.out);

        await runCommand('Quillet: Edit this listing as text');
        await until('the listing as a program', async () => {
            const lines = await shownLines();
            return lines[1] === listing.out.split('\n')[0];
        });
        const language = await page.$eval('#status\\.editor\\.mode', (e) => e.textContent);
        assert.match(language, /PC-1500 BASIC/);

        await openFile('CUT.IMG');
        const cut = listed(path.join(workspace, 'CUT.IMG'));
        assert.equal(cut.status, 1);
        const fault = cut.err.trim().split(': ').slice(2).join(': ');
        assert.match(fault, /byte offset \d+/);
        await until('the listing up to the fault', async () => {
            const frames = await Promise.all(page.frames().map((f) => f.$eval('#quillet-list', (e) => e.textContent).catch(() => null)));
            return frames.includes(cut.out);
        });
        await showProblems();
        const rows = await until('the fault in Problems', async () => {
            const found = (await problemRows()).filter((r) => r.message === fault);
            return found.length > 0 ? found : null;
        });
        const listedLines = cut.out.split('\n').filter((l) => l !== '').length;
        assert.ok(listedLines > 1, 'CUT.IMG lists more than one line before its fault');
        assert.equal(rows[0].line, listedLines, 'the fault stands on the last line listed');
        assert.equal(rows[0].severity, 'error');

        // A warning that names a program line stands on that line of the listing.
        await openFile('LOWER.IMG');
        const lower = listed(path.join(workspace, 'LOWER.IMG'));
        assert.equal(lower.status, 0);
        const warning = lower.err.trim().split(': ').slice(2).join(': ');
        assert.match(warning, /^line 20 /);
        const warned = await until('the warning in Problems', async () => {
            await showProblems();
            return (await problemRows()).find((r) => r.message === warning);
        });
        const at = lower.out.split('\n').findIndex((l) => /^\s*20 /.test(l)) + 1;
        assert.ok(at > 1);
        assert.deepEqual([warned.line, warned.severity], [at, 'warning']);
    });

    test('a .bas file opened in another language gets the offer of files.associations, once', async () => {
        await openFile('OFFER.BAS');
        const offer = await toast(/opened as plaintext/);
        assert.match(offer, /Open \.bas files as PC-1500 BASIC/);
        const button = await page.waitForSelector('.notifications-toasts .monaco-button[title*="Use PC-1500 BASIC"], .notifications-toasts a.monaco-button', visible);
        assert.match(await button.evaluate((b) => b.textContent), /Use PC-1500 BASIC for \.bas/);
        // A click while the notification still slides in can miss it: while
        // the button is there, it is clicked again every few seconds.
        let tries = 0;
        await until('the language of the open file', async () => {
            if (tries++ % 20 === 0 && await button.isVisible()) await button.click();
            return page.$eval('#status\\.editor\\.mode', (e) => e.textContent.includes('PC-1500 BASIC'));
        });
        const settings = path.join(folders.userData, 'User', 'settings.json');
        await until('the setting', () => JSON.parse(fs.readFileSync(settings, 'utf8'))['files.associations']?.['*.bas'] === 'pc1500-basic');
        assert.deepEqual(JSON.parse(fs.readFileSync(settings, 'utf8'))['files.associations'],
                         {'*.bas': 'pc1500-basic', '*.BAS': 'pc1500-basic'}, 'the user\'s setting, without the workspace\'s');
        await clearToasts();
        // The workspace's own setting still wins for OFFER2.BAS; the offer is not made again.
        await openFile('OFFER2.BAS');
        await until('OFFER2.BAS as plain text', () =>
            page.$eval('#status\\.editor\\.mode', (e) => e.textContent.includes('Plain Text')));
        await sleep(1500);
        const shown = await page.$$eval('.notifications-toasts .notification-list-item-message', (m) => m.map((e) => e.textContent));
        assert.deepEqual(shown.filter((t) => t.includes('opened as')), []);
    });

    test('the server is started again when it ends', async () => {
        const servers = () => descendants(codeServer.pid).filter((pid) => {
            try {
                return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0].endsWith('quillet-lsp');
            } catch {
                return false;
            }
        });
        const [first] = await until('the server', () => servers().length === 1 && servers());
        process.kill(first, 'SIGKILL');
        await until('a new server', () => servers().some((pid) => pid !== first));
        // It judges a change made after it started.
        await openFile('AGAIN.BAS');
        await typeAtEnd('40 GOTO 999\n');
        const expected = checkedText('AGAIN.BAS', fs.readFileSync(path.join(workspace, 'AGAIN.BAS'), 'latin1') + '40 GOTO 999\n');
        assert.ok(expected.some((f) => f.message.includes('999')));
        await until('the new line judged', async () => {
            await showProblems();
            const rows = (await problemRows()).map((r) => r.message);
            return expected.every((f) => rows.includes(f.message));
        });
    });

    test('with quillet.convertOnSave, saving a program converts it', async () => {
        const file = path.join(workspace, 'SAVED.BAS');
        const image = path.join(workspace, 'SAVED.IMG');
        const before = fs.readFileSync(file);
        await openFile('SAVED.BAS');
        await typeAtEnd('40 END\n');
        await save();
        await until('the edit saved', () => !fs.readFileSync(file).equals(before));
        await sleep(1500);
        assert.ok(!fs.existsSync(image), 'without the setting, saving converts nothing');

        setWorkspaceSetting('quillet.convertOnSave', true);
        await page.keyboard.type('50 END\n');
        // The setting is read when the file is saved: saved again until it is seen.
        await until('SAVED.IMG', async () => {
            await save();
            await sleep(500);
            return fs.existsSync(image);
        });
        await until('SAVED.IMG of the saved text', () =>
            fs.readFileSync(image).equals(convertedByQuillet(file).bytes));
        setWorkspaceSetting('quillet.convertOnSave', null);
    });

    test('quillet.memory reaches the server, which warns where the image is larger', async (t) => {
        const memory = 10;
        const file = path.join(workspace, 'GAME.BAS');
        const warning = (await askServer(file, [], {memory})).diagnostics.find((d) => d.code === 'memory');
        if (warning === undefined) return t.skip('quillet-lsp gives no warning of the memory set');
        await openFile('GAME.BAS');
        setWorkspaceSetting('quillet.memory', memory);
        const shown = async () => {
            await showProblems();
            return (await problemRows()).find((r) => r.message === warning.message);
        };
        const row = await until('the warning of the memory', shown);
        assert.deepEqual([row.line, row.severity], [warning.range.start.line + 1, 'warning']);
        setWorkspaceSetting('quillet.memory', null);
        await until('the warning gone', async () => (await shown()) === undefined);
    });

    test('the status bar shows the server\'s sentence of the image', async (t) => {
        const reason = await waitsFor('code lens');
        if (reason) return t.skip(reason);
        for (const name of ['GAME.BAS', 'STOPS.BAS']) {
            const sentence = await serverSentence(path.join(workspace, name));
            await openFile(name);
            const item = await until('the status bar item', () => page.evaluate((want) => {
                const entry = [...document.querySelectorAll('.statusbar-item')].find((e) => e.textContent.includes(want));
                return entry === undefined ? null : {error: entry.classList.contains('error-kind') || entry.style.backgroundColor !== ''};
            }, sentence));
            assert.equal(item.error, name === 'STOPS.BAS', `${name}: the error colour only where quillet stops`);
        }
    });
});
