// The list of problems under the editor: errors first, then warnings, then
// notes, each kind in the order of the text. At most shownProblems are
// listed, and never fewer than every error; the summary says how many of
// each kind are left out. The list is one stop of the Tab key: the arrow
// keys move within it, and each problem is a link to its place.
import {severities} from 'quillet-shared';

const shownProblems = 200;
// The list's box holds this much before it scrolls, cut after a whole item.
const listHeightRem = 14;
const severityNames = {error: 'error', warning: 'warning', information: 'note'};
const weightOf = new Map(severities.map((severity, weight) => [severity, weight]));

const plural = (count, name) => `${count} ${name}${count === 1 ? '' : 's'}`;

// "1 error, 250 notes": the kinds that `problems` hold, in order of weight.
function countsOf(problems) {
    return severities.map((severity) => {
        const count = problems.filter((p) => p.severity === severity).length;
        return count === 0 ? '' : plural(count, severityNames[severity]);
    }).filter((part) => part !== '');
}

function joined(parts) {
    if (parts.length < 2) return parts.join('');
    return parts.slice(0, -1).join(', ') + ' and ' + parts.at(-1);
}

/// The problems in the order they are listed, and the part of them listed.
export function listedProblems(placed) {
    const ordered = placed.map((p, at) => ({p, at}))
        .sort((a, b) => weightOf.get(a.p.severity) - weightOf.get(b.p.severity) || a.at - b.at)
        .map(({p}) => p);
    const errors = ordered.filter((p) => p.severity === 'error').length;
    return {ordered, listed: ordered.slice(0, Math.max(shownProblems, errors))};
}

/// What the summary above the list says of `ordered`, `listed` of them shown.
export function problemsSummary(ordered, listed) {
    if (ordered.length === 0) return 'No problems.';
    let summary = `${plural(ordered.length, 'problem')}: ${countsOf(ordered).join(', ')}.`;
    const left = ordered.slice(listed.length);
    if (left.length > 0) summary += ` ${joined(countsOf(left))} ${left.length === 1 ? 'is' : 'are'} not listed.`;
    return summary;
}

export const problemText = (p) => `Line ${p.line}, column ${p.column}: ${severityNames[p.severity]}: ${p.message}`;

export class ProblemsList {
    /// The list drawn into `element` (a ul); `goTo(range)` takes the user
    /// to a problem's place in the editor.
    constructor(element, goTo) {
        this.element = element;
        this.goTo = goTo;
        this.current = 0;  // the item the Tab key reaches
        element.addEventListener('keydown', (event) => this.moveBy(event));
        // Items wrap anew when the width changes.
        let width = 0;
        new ResizeObserver(([entry]) => {
            if (entry.contentRect.width === width) return;
            width = entry.contentRect.width;
            this.fitHeight();
        }).observe(element);
    }

    links() {
        return this.element.querySelectorAll('a');
    }

    /// Draws the problems, each {p, text}, in place of those drawn before.
    draw(items) {
        const hadFocus = this.element.contains(document.activeElement);
        this.element.replaceChildren(...items.map(({p, text}) => {
            const item = document.createElement('li');
            item.className = 'problem ' + p.severity;
            item.dataset.code = p.code;
            const link = document.createElement('a');
            link.href = '#editor';
            link.textContent = text;
            link.tabIndex = -1;
            link.range = {from: p.from, to: p.to};
            link.addEventListener('click', (event) => {
                event.preventDefault();
                this.goTo(link.range);
            });
            item.append(link);
            return item;
        }));
        this.current = Math.min(this.current, Math.max(items.length - 1, 0));
        this.select(this.current, hadFocus);
        this.fitHeight();
    }

    /// The same problems at new places, moved by an edit elsewhere.
    relink(items) {
        const links = this.links();
        items.forEach(({p}, i) => { links[i].range = {from: p.from, to: p.to}; });
    }

    select(index, focus) {
        const links = this.links();
        if (links.length === 0) return;
        links[this.current]?.setAttribute('tabindex', '-1');
        this.current = index;
        links[index].setAttribute('tabindex', '0');
        if (focus) links[index].focus();
    }

    moveBy(event) {
        const last = this.links().length - 1;
        const moves = {ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1, PageDown: 10, PageUp: -10};
        let to;
        if (event.key === 'Home') to = 0;
        else if (event.key === 'End') to = last;
        else if (event.key in moves) to = Math.min(Math.max(this.current + moves[event.key], 0), last);
        else return;
        event.preventDefault();
        this.select(to, true);
    }

    // The box ends after the last item that fits whole in its height, so
    // that no item is shown cut.
    fitHeight() {
        const list = this.element;
        const most = listHeightRem * parseFloat(getComputedStyle(document.documentElement).fontSize);
        list.style.maxHeight = '';
        if (list.scrollHeight <= most) return;
        let fits = 0;
        for (const item of list.children) {
            const bottom = item.offsetTop + item.offsetHeight;
            if (bottom > most) break;
            fits = bottom;
        }
        list.style.maxHeight = `${Math.max(fits, list.firstElementChild.offsetHeight)}px`;
    }
}
