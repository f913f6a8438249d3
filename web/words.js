// What came of a run, in words, above the programs' own messages. A result
// that did not give the whole file says so first, in words, not by colour.

const highestLineNumber = 65279;
const longestLine = 255;
const longestRecord = 252;

const plural = (count, one, more) => `${count} ${count === 1 ? one : more}`;
const partialImage = ' The image holds the lines before it and no end marker.';

/// The conversion's outcome as the worker tells it.
export function conversionWords(outcome, sourceName, imageName, image) {
    const stopped = (text) => ({text: text + partialImage, failed: true});
    switch (outcome.kind) {
        case 'converted': {
            let text = `Converted ${plural(outcome.lines, 'line', 'lines')} into ${imageName}, ` +
                `${plural(image.length, 'byte', 'bytes')}.`;
            if (outcome.unnumbered > 0) {
                text += ` ${plural(outcome.unnumbered, 'line', 'lines')} without a line number ` +
                    `${outcome.unnumbered === 1 ? 'was' : 'were'} left out.`;
            }
            return {text, failed: false};
        }
        case 'not-rising':
            return stopped(`Stopped at line ${outcome.line}: its number is not above ${outcome.before}.`);
        case 'too-high':
            return stopped(`Stopped at line ${outcome.line}: its number is above ${highestLineNumber}.`);
        case 'too-long':
            return stopped(outcome.before === null
                ? `Stopped at the first line: it is longer than ${longestLine} characters.`
                : `Stopped after line ${outcome.before}: the next line is longer than ${longestLine} characters.`);
        case 'record':
            return stopped(`Stopped at line ${outcome.line}: it is more than ${longestRecord} bytes tokenized.`);
        case 'zero-byte':
            return stopped(`Stopped at line ${outcome.line}: it holds a zero byte.`);
        case 'utf16':
            return {text: `Not converted: ${sourceName} is UTF-16 text. Save it as ASCII or UTF-8.`, failed: true};
        case 'image':
            return {text: `Not converted: ${sourceName} is a program image already. ` +
                'List it under "List and check an image".', failed: true};
        default:
            return {text: 'Not converted: quillet could not read or write a file; its message is below.',
                    failed: true};
    }
}

/// The lister's exit status in words.
export function listingWords(status, imageName) {
    if (status === 0) return {text: `${imageName} is a sound image; its listing follows.`, failed: false};
    if (status === 1) {
        return {text: `${imageName} breaks the image format: the lines before the fault are listed, ` +
                'and quillet-list says below what is wrong.', failed: true};
    }
    return {text: `${imageName} could not be listed; quillet-list says why below.`, failed: true};
}

/// quillet-renum's exit status in words.
export function renumberWords(status, check) {
    if (check) {
        if (status === 0) return {text: 'Every reference leads to a line.', failed: false};
        if (status === 1) {
            return {text: 'Not every reference leads to a line: quillet-renum says which below.', failed: true};
        }
        return {text: 'Not checked: quillet-renum says why below.', failed: true};
    }
    if (status === 0) {
        return {text: 'Renumbered: the editor holds the new numbers, and Undo takes them back.', failed: false};
    }
    return {text: 'Not renumbered: quillet-renum says why below; the text is as it was.', failed: true};
}
