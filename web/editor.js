// The program's editor: CodeMirror, with the analysis's colouring and
// problems drawn on it. What a line is, and what is wrong with it, is
// decided in the worker by quillet's own code; this module only draws it
// at the editor's columns.
import {EditorState, StateEffect, StateField} from '@codemirror/state';
import {Decoration, EditorView, drawSelection, highlightSpecialChars, keymap, lineNumbers} from '@codemirror/view';
import {defaultKeymap, history, historyKeymap, isolateHistory} from '@codemirror/commands';
import {lintGutter, setDiagnostics} from '@codemirror/lint';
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

/// Makes the editor in `parent`.
///   labelledBy: the id of the element that names it
///   accepts(transaction): false when the change may not be made
///   changed(transaction): after each change of the text
///   scrolled(firstLine, lastLine): the lines shown changed (from 0, last not included)
export function createEditor({parent, labelledBy, accepts, changed, scrolled}) {
    let shown = {first: -1, last: -1};
    const watchViewport = EditorView.updateListener.of((update) => {
        if (update.docChanged) changed(update);
        const {from, to} = update.view.viewport;
        const first = update.state.doc.lineAt(from).number - 1;
        const last = update.state.doc.lineAt(to).number;
        if (first !== shown.first || last !== shown.last || update.docChanged) {
            shown = {first, last};
            scrolled(first, last);
        }
    });
    return new EditorView({
        parent,
        state: EditorState.create({
            doc: '',
            extensions: [
                lineNumbers(),
                highlightSpecialChars(),
                drawSelection(),
                history(),
                keymap.of([...defaultKeymap, ...historyKeymap]),
                EditorView.lineWrapping,
                EditorView.contentAttributes.of({'aria-labelledby': labelledBy, spellcheck: 'false',
                                                 autocorrect: 'off', autocapitalize: 'off'}),
                EditorState.transactionFilter.of((transaction) => (accepts(transaction) ? transaction : [])),
                lintGutter(),
                colouring,
                watchViewport,
            ],
        }),
    });
}

/// Puts a new text into the editor, in place of what it held: one change
/// that Undo takes back.
export function replaceText(view, text) {
    view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: text},
                   annotations: isolateHistory.of('full')});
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
