// The program's editor: CodeMirror, with the analysis's colouring and
// problems drawn on it. What a line is, and what is wrong with it, is
// decided in the worker by quillet's own code; this module only draws it
// at the editor's columns. The file the text belongs to (its name, how its
// bytes are read and written) is part of the editor's state, so that Undo
// and Redo take it back and forth with the text.
import {Compartment, EditorState, Prec, StateEffect, StateField, Transaction} from '@codemirror/state';
import {Decoration, EditorView, drawSelection, highlightSpecialChars, keymap, lineNumbers} from '@codemirror/view';
import {defaultKeymap, history, historyKeymap, invertedEffects, isolateHistory} from '@codemirror/commands';
import {lintGutter, lintKeymap, previousDiagnostic, setDiagnostics} from '@codemirror/lint';
import {tokenKinds} from 'quillet-shared';

// The analysis's kinds of token, each drawn with the class qt-KIND.
const tokenMarks = tokenKinds.map((kind) => Decoration.mark({class: 'qt-' + kind}));

const setColouring = StateEffect.define();

// The colouring of the lines last told; edits move it along until the
// worker has judged the new text.
const colouring = StateField.define({
    create: () => Decoration.none,
    update(marks, transaction) {
        marks = marks.map(transaction.changes);
        for (const effect of transaction.effects)
            if (effect.is(setColouring)) marks = effect.value;
        return marks;
    },
    provide: (field) => EditorView.decorations.from(field),
});

const setForm = StateEffect.define();

// The file the text is saved as: {name, encoding, bom, lineEnd, mixed}
// (text_bytes.js). A transaction that puts another file's text in sets it
// too, and history keeps the form it replaced beside the text it replaced.
const formField = StateField.define({
    create: () => null,
    update(form, transaction) {
        for (const effect of transaction.effects)
            if (effect.is(setForm)) form = effect.value;
        return form;
    },
});

const formHistory = invertedEffects.of((transaction) =>
    transaction.effects.filter((effect) => effect.is(setForm))
        .map(() => setForm.of(transaction.startState.field(formField))));

/// The form of the file the text of `state` belongs to.
export const formOf = (state) => state.field(formField);

/// True when a transaction puts another file's text in, or takes one back.
export const setsForm = (transaction) => transaction.effects.some((effect) => effect.is(setForm));

/// The form a transaction leaves: its own, when it sets one.
export function formAfter(transaction) {
    let form = formOf(transaction.startState);
    for (const effect of transaction.effects)
        if (effect.is(setForm)) form = effect.value;
    return form;
}

const darkScheme = window.matchMedia('(prefers-color-scheme: dark)');
const scheme = new Compartment();

/// Makes the editor in `parent`, holding `text` of the file `form`.
///   labelledBy: the id of the element that names it
///   accepts(transaction): false when the change may not be made
///   changed(update): after each change of the text or of its file
///   scrolled(firstLine, lastLine): the lines shown changed (from 0, last not included)
///   run(): Ctrl+Enter (Cmd+Enter): the page's main action on the text
export function createEditor({parent, labelledBy, text, form, accepts, changed, scrolled, run}) {
    let shown = {first: -1, last: -1};
    const watchViewport = EditorView.updateListener.of((update) => {
        const formChanged = formOf(update.startState) !== formOf(update.state);
        if (update.docChanged || formChanged) changed(update);
        const {from, to} = update.view.viewport;
        const first = update.state.doc.lineAt(from).number - 1;
        const last = update.state.doc.lineAt(to).number;
        if (first !== shown.first || last !== shown.last || update.docChanged) {
            shown = {first, last};
            scrolled(first, last);
        }
    });
    const view = new EditorView({
        parent,
        state: EditorState.create({
            doc: text,
            extensions: [
                formField.init(() => form),
                formHistory,
                lineNumbers(),
                highlightSpecialChars(),
                drawSelection(),
                history(),
                // Before the default keys, which give Mod-Enter a new line.
                Prec.high(keymap.of([{key: 'Mod-Enter', run: () => { run(); return true; }, preventDefault: true},
                                     {key: 'Shift-F8', run: previousDiagnostic}, ...lintKeymap])),
                keymap.of([...defaultKeymap, ...historyKeymap]),
                EditorView.lineWrapping,
                // The text is a place the keyboard reaches, also to a
                // checker that knows no contenteditable.
                EditorView.contentAttributes.of({'aria-labelledby': labelledBy, spellcheck: 'false',
                                                 autocorrect: 'off', autocapitalize: 'off', tabindex: '0'}),
                EditorState.transactionFilter.of((transaction) => (accepts(transaction) ? transaction : [])),
                lintGutter(),
                // What the analysis offers beyond problems and colours (its
                // completion, its hover texts) comes in as extensions here.
                colouring,
                scheme.of(EditorView.darkTheme.of(darkScheme.matches)),
                watchViewport,
            ],
        }),
    });
    darkScheme.addEventListener('change', () => view.dispatch({
        effects: scheme.reconfigure(EditorView.darkTheme.of(darkScheme.matches)),
    }));
    return view;
}

/// Puts the text of another file into the editor, in place of what it held:
/// one change that Undo takes back, the file's form with it.
export function replaceText(view, text, form) {
    view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: text},
                   effects: setForm.of(form), annotations: isolateHistory.of('full')});
}

/// Puts back the text and form the browser kept, as the editor's start:
/// nothing Undo takes back.
export function restoreText(view, text, form) {
    view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: text},
                   effects: setForm.of(form), annotations: Transaction.addToHistory.of(false)});
}

/// The problems drawn on the text: each {from, to, severity, message} at
/// the editor's positions.
export function drawProblems(view, problems) {
    view.dispatch(setDiagnostics(view.state, problems));
}

/// The colouring of some lines: each token {from, to, kind} at the
/// editor's positions, in the order of the text.
export function drawColouring(view, tokens) {
    const marks = tokens.filter((t) => t.to > t.from).map((t) => tokenMarks[t.kind].range(t.from, t.to));
    view.dispatch({effects: setColouring.of(Decoration.set(marks, true))});
}
