// The web page's figures, from headless Chromium driving the built page as
// a user would: its first paint opened from disk; on a 16 KB program, each
// keystroke until the problems under the editor are up to date, and the
// longest task of the page's own thread meanwhile; on the largest program,
// each keystroke until the editor has painted it; Format on programs of
// 160 KB, 1.6 MB and the largest, from the press until the problems of the
// laid-out text are shown, the largest held to twice the time it took to
// open. Figures, not pass or fail: each is printed beside the aim it is held
// to.
//
//   node bench/page.mjs PAGE PROGRAMS [PACKAGES]
//
// PAGE: build/web/quillet.html; PROGRAMS: a folder the benchmark's
// generator filled (typical.bas, size_16k.bas, largest.bas); PACKAGES: the
// folder puppeteer-core was installed into (default: the web test's).
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const [pagePath, programs, packages = path.join(path.dirname(pagePath ?? '.'), 'tests/web')] =
    process.argv.slice(2);
if (!pagePath || !programs) {
    console.error('usage: node bench/page.mjs PAGE PROGRAMS [PACKAGES]');
    process.exit(2);
}
const require = createRequire(path.join(path.resolve(packages), 'package.json'));
const puppeteer = require('puppeteer-core');
const chromium = process.env.QUILLET_CHROMIUM ?? '/usr/bin/chromium';
const keystrokes = Number(process.env.KEYSTROKES ?? 30);

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const figure = (what, value, unit, aim) =>
    console.log(`${what}: ${value.toFixed(1)} ${unit} (aim: ${aim}; ${value <= aimValue(aim) ? 'met' : 'NOT MET'})`);
const aimValue = (aim) => Number(/[\d.]+/.exec(aim)[0]);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-page-bench-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: chromium, userDataDir: profile, args});
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;

async function openPage() {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 900});
    // The page asks before a file replaces the text an earlier page kept.
    page.on('dialog', (dialog) => dialog.accept());
    await page.goto(pageUrl);
    await page.waitForSelector('body[data-ready]', {timeout: 60000});
    return page;
}

// The first contentful paint of a fresh page opened from disk, median of five.
async function firstPaint() {
    const paints = [];
    for (let run = 0; run < 5; run++) {
        const page = await browser.newPage();
        await page.goto(pageUrl, {waitUntil: 'load'});
        paints.push(await page.evaluate(() => new Promise((resolve) => {
            const seen = () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
            if (seen() !== undefined) return resolve(seen());
            new PerformanceObserver(() => resolve(seen())).observe({type: 'paint', buffered: true});
        })));
        await page.close();
    }
    return median(paints);
}

async function openProgram(page, file) {
    const before = await page.$eval('#editor', (element) => element.dataset.version);
    await (await page.$('#program-file')).uploadFile(file);
    await page.waitForFunction((was) => {
        const version = document.getElementById('editor').dataset.version;
        return version !== was && document.getElementById('problems').dataset.version === version;
    }, {timeout: 120000}, before);
}

// Types at the end of the first line, a key at a time, each time waiting
// for `until` ('problems': the list is up to date; 'painted': the editor
// shows the key); returns each wait, from the key's press, and the longest
// task of the page's thread over all of them.
async function typeAndWatch(page, until) {
    await page.evaluate(() => {
        window.quilletBench = {pressed: 0, longest: 0};
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries())
                window.quilletBench.longest = Math.max(window.quilletBench.longest, entry.duration);
        }).observe({type: 'longtask'});
        document.addEventListener('keydown', () => { window.quilletBench.pressed = performance.now(); },
                                  {capture: true});
    });
    await page.click('.cm-content');
    await page.keyboard.press('Home');
    await page.keyboard.press('End');
    const waits = [];
    for (let key = 0; key < keystrokes; key++) {
        // Armed before the key is pressed, so that no answer comes unseen.
        await page.evaluate((what) => { window.quilletBench.wait = new Promise((resolve) => {
            const done = () => resolve(performance.now() - window.quilletBench.pressed);
            if (what === 'problems') {
                const editor = document.getElementById('editor');
                const problems = document.getElementById('problems');
                const observer = new MutationObserver(() => {
                    if (problems.dataset.version === editor.dataset.version &&
                        editor.dataset.version !== window.quilletBench.before) {
                        observer.disconnect();
                        requestAnimationFrame(() => setTimeout(done));
                    }
                });
                window.quilletBench.before = editor.dataset.version;
                observer.observe(problems, {attributes: true});
            } else {
                const observer = new MutationObserver(() => {
                    observer.disconnect();
                    requestAnimationFrame(() => setTimeout(done));
                });
                observer.observe(document.querySelector('.cm-content'),
                                 {childList: true, subtree: true, characterData: true});
            }
        }); }, until);
        await page.keyboard.type(key % 2 ? ':' : 'A');
        waits.push(await page.evaluate(() => window.quilletBench.wait));
    }
    const longest = await page.evaluate(() => window.quilletBench.longest);
    return {waits, longest};
}

// Opens a program and returns the time from the file picked to its
// problems shown.
async function timedOpen(page, file) {
    const started = performance.now();
    await openProgram(page, file);
    return performance.now() - started;
}

// Presses Format and returns the time until the problems of the laid-out
// text are shown.
async function timedFormat(page) {
    const before = await page.$eval('#editor', (element) => element.dataset.version);
    const started = performance.now();
    await page.click('#format-go');
    await page.waitForFunction((was) => {
        const version = document.getElementById('editor').dataset.version;
        return version !== was && document.getElementById('problems').dataset.version === version;
    }, {timeout: 600000, polling: 50}, before);
    return performance.now() - started;
}

async function formatFigures() {
    for (const name of ['size_160k.bas', 'size_1600k.bas']) {
        const page = await openPage();
        const file = path.join(programs, name);
        const opened = await timedOpen(page, file);
        const formatted = await timedFormat(page);
        console.log(`${name}, ${fs.statSync(file).size} bytes: opened and judged in ${opened.toFixed(0)} ms, ` +
                    `formatted and judged in ${formatted.toFixed(0)} ms`);
        await page.close();
    }
}

try {
    figure('first contentful paint, opened from disk', await firstPaint(), 'ms', 'under 300 ms');

    const page = await openPage();
    const small = path.join(programs, 'size_16k.bas');
    await openProgram(page, small);
    const typed = await typeAndWatch(page, 'problems');
    console.log(`${path.basename(small)}, ${fs.statSync(small).size} bytes, ${keystrokes} keystrokes:`);
    figure('  keystroke to updated problems, median', median(typed.waits), 'ms', 'within 50 ms');
    figure('  keystroke to updated problems, slowest', Math.max(...typed.waits), 'ms', 'within 50 ms');
    figure('  longest task of the page\'s thread (0: none of 50 ms or more)', typed.longest, 'ms', 'under 50 ms');
    await page.close();

    await formatFigures();

    const large = await openPage();
    const largest = path.join(programs, 'largest.bas');
    const opened = await timedOpen(large, largest);
    console.log(`largest.bas, ${fs.statSync(largest).size} bytes: opened and judged in ${opened.toFixed(0)} ms`);
    const answered = await typeAndWatch(large, 'painted');
    figure('  keystroke to the editor\'s answer, median', median(answered.waits), 'ms', 'within 100 ms');
    figure('  keystroke to the editor\'s answer, slowest', Math.max(...answered.waits), 'ms', 'within 100 ms');
    const formatted = await timedFormat(large);
    figure('  Format, from the press to the problems shown', formatted, 'ms',
           `within ${(2 * opened).toFixed(0)} ms, twice the time to open it`);
    await large.close();
} finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
}
