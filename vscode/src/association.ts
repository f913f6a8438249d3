// Other BASIC extensions claim .bas too. When a .bas file opens in another
// language, the extension offers once to make files.associations choose this one.
import * as vscode from 'vscode';
import {language} from './server';

const asked = 'quillet.associationOffered';
const patterns = ['*.bas', '*.BAS'];

export function offerAssociation(context: vscode.ExtensionContext): vscode.Disposable {
    const look = (document: vscode.TextDocument) => {
        if (context.globalState.get(asked) || document.uri.scheme !== 'file') return;
        if (!/\.bas$/i.test(document.uri.fsPath) || document.languageId === language) return;
        void context.globalState.update(asked, true);
        void offer(document);
    };
    vscode.workspace.textDocuments.forEach(look);
    return vscode.workspace.onDidOpenTextDocument(look);
}

async function offer(document: vscode.TextDocument): Promise<void> {
    const use = 'Use PC-1500 BASIC for .bas';
    const picked = await vscode.window.showInformationMessage(
        `This .bas file opened as ${document.languageId}. Open .bas files as PC-1500 BASIC, read as quillet reads them?`,
        use,
        'Not now',
    );
    if (picked !== use) return;
    const files = vscode.workspace.getConfiguration('files');
    // The user's own, without what this workspace adds.
    const associations = {...files.inspect<Record<string, string>>('associations')?.globalValue};
    for (const pattern of patterns) associations[pattern] = language;
    await files.update('associations', associations, vscode.ConfigurationTarget.Global);
    for (const open of vscode.workspace.textDocuments) {
        if (open.uri.scheme === 'file' && /\.bas$/i.test(open.uri.fsPath) && open.languageId !== language)
            await vscode.languages.setTextDocumentLanguage(open, language);
    }
}
