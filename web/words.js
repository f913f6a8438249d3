// What came of renumbering, in words, above the program's own messages. A
// result that did not give the whole file says so first, in words, not by
// colour. A conversion's and a listing's words come from the worker, made
// beside the converter and the lister.
import {renumStatus} from 'quillet-shared';

/// One of the page's texts with each %s, in turn, one of `values`.
export function filled(text, ...values) {
    let next = 0;
    return text.replace(/%s/g, () => String(values[next++]));
}

/// quillet-renum's exit status in words.
export function renumberWords(status, check) {
    if (check) {
        if (status === renumStatus.done) return {text: 'Every reference leads to a line.', failed: false};
        if (status === renumStatus.refused) {
            return {text: 'Not every reference leads to a line: quillet-renum says which below.', failed: true};
        }
        return {text: 'Not checked: quillet-renum says why below.', failed: true};
    }
    if (status === renumStatus.done) {
        return {text: 'Renumbered: the editor holds the new numbers, and Undo takes them back.', failed: false};
    }
    return {text: 'Not renumbered: quillet-renum says why below; the text is as it was.', failed: true};
}
