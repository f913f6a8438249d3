// The status bar item of a program: the server's sentence of its image, in the
// error colour where quillet would stop; a click converts.
import * as vscode from 'vscode';
import {language, Server} from './server';

export class ImageStatus implements vscode.Disposable {
    private readonly item = vscode.window.createStatusBarItem('quillet.image', vscode.StatusBarAlignment.Left, 10);
    private readonly watching: vscode.Disposable[];
    private pending: ReturnType<typeof setTimeout> | undefined;

    constructor(private readonly server: Server) {
        this.item.name = 'quillet: the image';
        this.item.command = 'quillet.convert';
        this.item.tooltip = 'Convert to image';
        this.watching = [
            vscode.window.onDidChangeActiveTextEditor(() => this.soon()),
            vscode.languages.onDidChangeDiagnostics((event) => {
                const shown = vscode.window.activeTextEditor?.document.uri.toString();
                if (event.uris.some((uri) => uri.toString() === shown)) this.soon();
            }),
        ];
        this.soon();
    }

    // Diagnostics come after each change: the sentence is asked once they settle.
    soon(): void {
        clearTimeout(this.pending);
        this.pending = setTimeout(() => void this.update(), 100);
    }

    private async update(): Promise<void> {
        const document = vscode.window.activeTextEditor?.document;
        if (document?.languageId !== language) {
            this.item.hide();
            return;
        }
        const sentence = await this.server.imageSentence(document).catch(() => undefined);
        if (sentence === undefined || vscode.window.activeTextEditor?.document !== document) {
            this.item.hide();
            return;
        }
        const stops = vscode.languages.getDiagnostics(document.uri).some((d) => d.severity === vscode.DiagnosticSeverity.Error);
        this.item.text = sentence;
        this.item.backgroundColor = stops ? new vscode.ThemeColor('statusBarItem.errorBackground') : undefined;
        this.item.show();
    }

    dispose(): void {
        clearTimeout(this.pending);
        this.watching.forEach((w) => w.dispose());
        this.item.dispose();
    }
}
