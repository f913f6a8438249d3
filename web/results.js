// One result on the page: a file converted or an image listed. Its outcome
// in words comes first; the listing, the hex, the table and the programs'
// messages follow, each only when it holds something, the long ones in
// boxes of their own that scroll and fold.
import {pageTexts} from 'quillet-shared';
import {latin1Text, shownText} from './text_bytes.js';
import {filled} from './words.js';

// How much of a text or an image is drawn; a saved file holds all of it.
const shownBytes = 1 << 18;
const shownImageBytes = 1 << 16;
const narrowScreen = window.matchMedia('(max-width: 600px)');
const hexBoxes = new Set();

// Fewer bytes to a row on a narrow screen, so that a row never wraps away
// from its offset.
narrowScreen.addEventListener('change', () => {
    for (const box of hexBoxes) drawHex(box.element, box.bytes);
});

function hexRows(bytes) {
    const perRow = narrowScreen.matches ? 8 : 16;
    const shown = Math.min(bytes.length, shownImageBytes);
    const rows = [];
    for (let offset = 0; offset < shown; offset += perRow) {
        const row = Array.from(bytes.subarray(offset, Math.min(offset + perRow, shown)),
                               (b) => b.toString(16).toUpperCase().padStart(2, '0'));
        rows.push(offset.toString(16).toUpperCase().padStart(6, '0') + '  ' + row.join(' '));
    }
    return rows.join('\n');
}

function drawHex(element, bytes) {
    element.textContent = hexRows(bytes);
}

// The bytes a pane shows: all of them, or the first shownBytes cut after
// the last whole line within them.
function shownPart(bytes) {
    if (bytes.length <= shownBytes) return bytes;
    const lastEnd = bytes.subarray(0, shownBytes).lastIndexOf(0x0a);
    return bytes.subarray(0, lastEnd > 0 ? lastEnd + 1 : shownBytes);
}

// Each line a block of its own, so that a wrapped line goes on indented
// under its start.
function drawLines(element, bytes) {
    const lines = shownText(bytes).split('\n');
    if (lines.at(-1) === '') lines.pop();
    const fragment = document.createDocumentFragment();
    for (const line of lines) {
        const block = document.createElement('div');
        block.className = 'line';
        block.textContent = line === '' ? '\u200b' : line;
        fragment.append(block);
    }
    element.replaceChildren(fragment);
}

function partNote(element, shown, total, unit, savedAs) {
    element.textContent = shown < total
        ? `The first ${shown} of ${total} ${unit} are shown` + (savedAs ? `; ${savedAs} holds them all.` : '.')
        : '';
    element.hidden = shown >= total;
}

export function saveFile(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function button(text, action, saves = false) {
    const made = document.createElement('button');
    if (saves) made.className = 'save';
    made.type = 'button';
    made.textContent = text;
    made.addEventListener('click', action);
    return made;
}

/// Copies a text to the clipboard and says so in `stateElement`.
export async function copyText(text, what, stateElement) {
    try {
        await navigator.clipboard.writeText(text);
        stateElement.textContent = `${what} copied.`;
    } catch (error) {
        stateElement.textContent = `${what} could not be copied: ${error.message}`;
    }
}

export class Result {
    /// A new result at the end of `container`, headed by a file's name.
    constructor(container, heading) {
        this.element = document.getElementById('result-template').content.firstElementChild.cloneNode(true);
        this.part = (name) => this.element.querySelector('.' + name);
        this.part('result-heading').textContent = heading;
        this.heading = heading;
        container.append(this.element);
        this.element.dataset.state = 'working';
        this.say('Working on it…', false);
    }

    /// Everything of the result is drawn.
    finish() {
        this.element.dataset.state = 'done';
    }

    /// The outcome in words: a failure, or with `nothing` a run that ended
    /// well and gave nothing, each styled apart from a success.
    say(text, failed, nothing = false) {
        const outcome = this.part('outcome');
        outcome.textContent = text;
        outcome.classList.toggle('failed', failed);
        outcome.classList.toggle('nothing', nothing);
        this.element.classList.toggle('failed', failed);
    }

    addAction(text, action, where = 'result-actions') {
        this.part(where).append(button(text, action));
    }

    /// A button that saves `bytes` as the file `name`.
    addSave(text, name, bytes, where = 'result-actions') {
        this.part(where).append(button(text, () => saveFile(name, bytes), true));
    }

    /// The result is of a text that has changed since: it says so, and
    /// saves nothing.
    markStale(text) {
        const note = this.part('stale-note');
        note.textContent = text;
        note.hidden = false;
        for (const save of this.element.querySelectorAll('button.save')) save.disabled = true;
    }

    showListing(name, bytes, editListing, stateElement) {
        if (bytes.length === 0) return;
        const part = this.part('listing-part');
        part.hidden = false;
        const box = this.part('listing');
        box.setAttribute('aria-label', `The listing of ${this.heading}`);
        const shown = shownPart(bytes);
        drawLines(box, shown);
        partNote(this.part('listing-note'), shown.length, bytes.length, 'bytes', name);
        this.addSave(filled(pageTexts.saveListing, name), name, bytes, 'listing-actions');
        this.addAction('Copy the listing', () => copyText(latin1Text(bytes), 'The listing', stateElement),
                       'listing-actions');
        this.addAction('Edit this listing', () => editListing(name, bytes), 'listing-actions');
    }

    showHex(bytes) {
        if (bytes.length === 0) return;
        this.part('hex-part').hidden = false;
        const box = this.part('hex');
        box.setAttribute('aria-label', `The image of ${this.heading} in hex`);
        drawHex(box, bytes);
        hexBoxes.add({element: box, bytes});
        partNote(this.part('hex-note'), Math.min(bytes.length, shownImageBytes), bytes.length, 'bytes',
                 'the saved image');
    }

    showDump(name, bytes) {
        if (bytes.length === 0) return;
        this.part('dump-part').hidden = false;
        const box = this.part('dump');
        box.setAttribute('aria-label', `Every byte of ${this.heading}`);
        const shown = shownPart(bytes);
        box.textContent = shownText(shown);
        partNote(this.part('dump-note'), shown.length, bytes.length, 'bytes', name);
        this.addSave('Save the table as ' + name, name, bytes, 'dump-actions');
    }

    showMessages(heading, text, open) {
        if (text === '') return;
        const part = this.part('messages-part');
        part.hidden = false;
        part.open = open;
        this.part('messages-heading').textContent = heading;
        this.part('messages').textContent = text;
    }

    /// Lets go of what it drew, when a later result takes its place.
    forget() {
        for (const box of hexBoxes)
            if (this.element.contains(box.element)) hexBoxes.delete(box);
    }
}
