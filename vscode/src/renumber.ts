// Renumber...: start, step, from and to, each optional and each judged by
// quillet-renum's own reading of that option; then the server's
// quillet.renumber, which applies the renumbering as one edit.
import * as os from 'node:os';
import * as vscode from 'vscode';
import {Programs} from './programs';
import {RenumberOptions, Server} from './server';

const options = [
    {key: 'start', prompt: 'The first new line number (empty: quillet-renum\'s own)'},
    {key: 'step', prompt: 'The step between new line numbers (empty: quillet-renum\'s own)'},
    {key: 'from', prompt: 'Renumber from this line on (empty: from the first)'},
    {key: 'to', prompt: 'Renumber up to this line (empty: to the last)'},
] as const;

export async function renumber(document: vscode.TextDocument, programs: Programs, server: Server): Promise<void> {
    const chosen: RenumberOptions = {};
    for (const option of options) {
        const value = await vscode.window.showInputBox({
            title: `Renumber: --${option.key}`,
            prompt: option.prompt,
            validateInput: (text) => judged(programs, option.key, text),
        });
        if (value === undefined) return;
        if (value !== '') chosen[option.key] = Number(value);
    }
    if (!server.offersRenumbering()) {
        void vscode.window.showErrorMessage('This quillet-lsp offers no renumbering with options.');
        return;
    }
    try {
        await server.renumber(document, chosen);
    } catch (error) {
        void vscode.window.showErrorMessage((error as Error).message);
    }
}

// quillet-renum reads the option on an empty program: its refusal, or nothing.
async function judged(programs: Programs, key: string, text: string): Promise<string | undefined> {
    if (text === '') return undefined;
    const run = await programs.run('quillet-renum', [`--${key}`, text, '-'], os.tmpdir()).catch((error: Error) => error);
    if (run instanceof Error) return `quillet-renum could not be run: ${run.message}`;
    if (run.status === 0) return undefined;
    return run.stderr.split('\n')[0].replace(/^quillet-renum: /, '');
}
