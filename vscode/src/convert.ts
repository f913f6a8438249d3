// Convert to image: the real quillet, run in the file's folder with the file's
// own name and /Q, so that the image, its bytes and the exit status are
// quillet's; the outcome in the language server's sentence.
import * as path from 'node:path';
import * as vscode from 'vscode';
import {Programs} from './programs';
import {Server} from './server';

// quillet finds its switches anywhere in its command line, in either case, so a
// name that holds one is never read as the name.
const switchSpellings = ['/?', '/H', '-?', '-H', '/Q', '/PC:', '-PC:'];

export function switchInName(name: string): string | undefined {
    const upper = name.toUpperCase();
    return switchSpellings.find((spelling) => upper.includes(spelling));
}

export interface Outcome {
    converted: boolean;  // quillet completed the image
    message: string;
    stop?: vscode.Range;  // the first line quillet refuses
}

export class Converter {
    constructor(private readonly programs: Programs, private readonly server: Server) {}

    // Saves the document, converts it, and says nothing: the caller tells the outcome.
    async convert(document: vscode.TextDocument): Promise<Outcome> {
        if (document.isDirty || document.isUntitled) {
            if (!(await document.save())) return {converted: false, message: 'The program was not saved, so it was not converted.'};
        }
        if (document.uri.scheme !== 'file')
            return {converted: false, message: 'Only a program saved as a file can be converted.'};
        const folder = path.dirname(document.uri.fsPath);
        const name = path.basename(document.uri.fsPath);
        const spelling = switchInName(name);
        if (spelling !== undefined)
            return {
                converted: false,
                message: `${name} holds "${spelling}", which quillet reads as a switch wherever it stands in its command line; rename the file to convert it.`,
            };
        const run = await this.programs.run('quillet', [name, '/Q'], folder);
        const sentence = await this.server.imageSentence(document);
        const converted = run.status === 0;
        const message = sentence ?? (converted ? `quillet converted ${name}.` : `quillet stopped on ${name} with status ${run.status}.`);
        return {converted, message, stop: converted ? undefined : firstError(document.uri)};
    }

    // Converts and shows the outcome as a notification, with a link to the line
    // where quillet stopped.
    async convertAndTell(document: vscode.TextDocument): Promise<void> {
        let outcome: Outcome;
        try {
            outcome = await this.convert(document);
        } catch (error) {
            void vscode.window.showErrorMessage(`quillet could not be run: ${(error as Error).message}`);
            return;
        }
        if (outcome.converted) {
            void vscode.window.showInformationMessage(outcome.message);
            return;
        }
        const stop = outcome.stop;
        const show = stop === undefined ? [] : [`Go to line ${stop.start.line + 1}`];
        const picked = await vscode.window.showErrorMessage(outcome.message, ...show);
        if (picked !== undefined && stop !== undefined) {
            const editor = await vscode.window.showTextDocument(document);
            editor.selection = new vscode.Selection(stop.start, stop.start);
            editor.revealRange(stop, vscode.TextEditorRevealType.InCenter);
        }
    }
}

// The server marks each line quillet refuses as an error; quillet stops at the first.
function firstError(uri: vscode.Uri): vscode.Range | undefined {
    const errors = vscode.languages
        .getDiagnostics(uri)
        .filter((d) => d.severity === vscode.DiagnosticSeverity.Error)
        .map((d) => d.range)
        .sort((a, b) => a.start.compareTo(b.start));
    return errors[0];
}
