// The quillet programs the extension runs: the ones it comes with, or those in
// the folder the setting quillet.path names.
import {spawn} from 'node:child_process';
import * as fs from 'node:fs';
import * as path from 'node:path';
import * as vscode from 'vscode';

export type Program = 'quillet' | 'quillet-list' | 'quillet-renum' | 'quillet-lsp';

export interface Run {
    status: number | null;  // null when a signal ended it
    stdout: Buffer;
    stderr: string;
}

export class Programs {
    constructor(private readonly bundled: string) {}

    folder(): string {
        const own = vscode.workspace.getConfiguration('quillet').get<string>('path', '').trim();
        return own !== '' ? own : this.bundled;
    }

    where(program: Program): string {
        return path.join(this.folder(), process.platform === 'win32' ? `${program}.exe` : program);
    }

    // An unpacked extension may have lost the programs' execute bits.
    makeRunnable(): void {
        if (process.platform === 'win32') return;
        for (const program of ['quillet', 'quillet-list', 'quillet-renum', 'quillet-lsp'] as const) {
            const file = path.join(this.bundled, program);
            try {
                fs.accessSync(file, fs.constants.X_OK);
            } catch {
                try {
                    fs.chmodSync(file, 0o755);
                } catch {
                    // Not there: the run that needs it says so.
                }
            }
        }
    }

    // Runs a program to its end; `input` is its standard input, empty when not given.
    run(program: Program, args: string[], cwd: string, input = ''): Promise<Run> {
        return new Promise((resolve, reject) => {
            const child = spawn(this.where(program), args, {cwd, windowsHide: true});
            const out: Buffer[] = [];
            const err: Buffer[] = [];
            child.stdout.on('data', (chunk: Buffer) => out.push(chunk));
            child.stderr.on('data', (chunk: Buffer) => err.push(chunk));
            child.on('error', reject);
            child.on('close', (status) =>
                resolve({status, stdout: Buffer.concat(out), stderr: Buffer.concat(err).toString('latin1')}));
            child.stdin.on('error', () => {});  // a program that does not read its input
            child.stdin.end(input);
        });
    }
}
