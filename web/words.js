// What came of listing or renumbering, in words, above the programs' own
// messages. A result that did not give the whole file says so first, in
// words, not by colour. A conversion's words come from the worker, made
// beside the converter.
import {listStatus, renumStatus} from 'quillet-shared';

/// The lister's exit status in words.
export function listingWords(status, imageName) {
    if (status === listStatus.sound) return {text: `${imageName} is a sound image; its listing follows.`, failed: false};
    if (status === listStatus.damaged) {
        return {text: `${imageName} breaks the image format: the lines before the fault are listed, ` +
                'and quillet-list says below what is wrong.', failed: true};
    }
    return {text: `${imageName} could not be listed; quillet-list says why below.`, failed: true};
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
