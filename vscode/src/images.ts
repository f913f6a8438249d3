// An image (.IMG) opens as what it holds: quillet-list's listing, read-only,
// or its --dump table; the faults quillet-list finds are problems of the
// image, on the line of the listing where each stands.
import * as vscode from 'vscode';
import * as path from 'node:path';
import {Programs, Run} from './programs';
import {language} from './server';

export const viewType = 'quillet.image';

interface View {
    panel: vscode.WebviewPanel;
    uri: vscode.Uri;
    listing: string;
    dump?: string;
}

export class ImageViews implements vscode.CustomReadonlyEditorProvider {
    private readonly views = new Set<View>();
    private active: View | undefined;
    readonly problems = vscode.languages.createDiagnosticCollection('quillet-list');

    constructor(private readonly programs: Programs) {}

    openCustomDocument(uri: vscode.Uri): vscode.CustomDocument {
        return {uri, dispose: () => this.problems.delete(uri)};
    }

    async resolveCustomEditor(document: vscode.CustomDocument, panel: vscode.WebviewPanel): Promise<void> {
        const view: View = {panel, uri: document.uri, listing: ''};
        this.views.add(view);
        this.active = view;
        panel.onDidChangeViewState(() => {
            if (panel.active) this.active = view;
        });
        panel.onDidDispose(() => {
            this.views.delete(view);
            if (this.active === view) this.active = undefined;
        });
        const file = document.uri.fsPath;
        let run: Run;
        try {
            run = await this.programs.run('quillet-list', [file], path.dirname(file));
        } catch (error) {
            panel.webview.html = page(path.basename(file), '', [`quillet-list could not be run: ${(error as Error).message}`]);
            return;
        }
        view.listing = run.stdout.toString('latin1');
        const faults = faultsOf(run, file, view.listing);
        this.problems.set(document.uri, faults);
        panel.webview.html = page(path.basename(file), view.listing, faults.map((f) => f.message));
    }

    async showEveryByte(): Promise<void> {
        const view = this.active;
        if (view === undefined) return;
        if (view.dump === undefined) {
            const file = view.uri.fsPath;
            const run = await this.programs.run('quillet-list', ['--dump', file], path.dirname(file)).catch((error: Error) => error);
            if (run instanceof Error) {
                void vscode.window.showErrorMessage(`quillet-list could not be run: ${run.message}`);
                return;
            }
            view.dump = run.stdout.toString('latin1');
        }
        view.panel.webview.html = page(path.basename(view.uri.fsPath), view.dump, []);
    }

    showListing(): void {
        const view = this.active;
        if (view === undefined) return;
        const faults = this.problems.get(view.uri) ?? [];
        view.panel.webview.html = page(path.basename(view.uri.fsPath), view.listing, faults.map((f) => f.message));
    }

    async editListing(): Promise<void> {
        const view = this.active;
        if (view === undefined) return;
        const document = await vscode.workspace.openTextDocument({language, content: view.listing});
        await vscode.window.showTextDocument(document);
    }
}

// Each message quillet-list wrote, as a problem. A run that found the image
// damaged (status 1) ends with the fault that stopped it, after the last line
// it could list; a message that names a program line stands on that line.
function faultsOf(run: Run, file: string, listing: string): vscode.Diagnostic[] {
    const prefix = `quillet-list: ${file}: `;
    const messages = run.stderr
        .split('\n')
        .filter((line) => line !== '')
        .map((line) => (line.startsWith(prefix) ? line.slice(prefix.length) : line));
    const lines = listing.split('\n');
    if (lines.at(-1) === '') lines.pop();
    const lastLine = Math.max(lines.length - 1, 0);
    return messages.map((message, k) => {
        const damage = run.status !== 0 && k === messages.length - 1;
        const named = damage ? undefined : /\bline (\d+)\b/.exec(message)?.[1];
        const at = named === undefined ? -1 : lines.findIndex((text) => /^\s*(\d+)/.exec(text)?.[1] === named);
        const line = at >= 0 ? at : lastLine;
        const range = new vscode.Range(line, 0, line, lines[line]?.length ?? 0);
        const severity = damage ? vscode.DiagnosticSeverity.Error : vscode.DiagnosticSeverity.Warning;
        const problem = new vscode.Diagnostic(range, message, severity);
        problem.source = 'quillet-list';
        return problem;
    });
}

function escaped(text: string): string {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function page(name: string, text: string, faults: string[]): string {
    const notes = faults.map((f) => `<p class="fault">${escaped(f)}</p>`).join('');
    return `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<title>${escaped(name)}</title>
<style>
pre { font-family: var(--vscode-editor-font-family); font-size: var(--vscode-editor-font-size); }
.fault { color: var(--vscode-errorForeground); }
</style></head>
<body><pre id="quillet-list">${escaped(text)}</pre>${notes}</body></html>`;
}
