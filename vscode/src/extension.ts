// quillet for VS Code: the language server, the converter and the lister,
// each the program itself; the extension only starts them and shows what they say.
import * as vscode from 'vscode';
import {offerAssociation} from './association';
import {Converter} from './convert';
import {ImageViews, viewType} from './images';
import {Programs} from './programs';
import {renumber} from './renumber';
import {language, Server} from './server';
import {ImageStatus} from './status';
import {ConvertTasks} from './task';

let server: Server | undefined;

export function activate(context: vscode.ExtensionContext): void {
    const log = vscode.window.createOutputChannel('quillet', {log: true});
    const programs = new Programs(context.asAbsolutePath('bin'));
    programs.makeRunnable();
    server = new Server(programs, log);
    const theServer = server;
    const converter = new Converter(programs, theServer);
    const images = new ImageViews(programs);
    const startFor = (document: vscode.TextDocument) => {
        if (document.languageId === language) theServer.start().catch((error) => log.error(String(error)));
    };
    const program = (): vscode.TextDocument | undefined => {
        const document = vscode.window.activeTextEditor?.document;
        return document?.languageId === language ? document : undefined;
    };
    const withProgram = (act: (document: vscode.TextDocument) => Promise<void>) => async () => {
        const document = program();
        if (document !== undefined) await act(document);
    };

    context.subscriptions.push(
        log,
        images.problems,
        vscode.commands.registerCommand('quillet.convert', withProgram((d) => converter.convertAndTell(d))),
        vscode.commands.registerCommand('quillet.renumberProgram', withProgram((d) => renumber(d, programs, theServer))),
        vscode.commands.registerCommand('quillet.showEveryByte', () => images.showEveryByte()),
        vscode.commands.registerCommand('quillet.showListing', () => images.showListing()),
        vscode.commands.registerCommand('quillet.editListing', () => images.editListing()),
        vscode.commands.registerCommand('quillet.restartServer', () => theServer.restart()),
        vscode.window.registerCustomEditorProvider(viewType, images, {supportsMultipleEditorsPerDocument: true}),
        vscode.tasks.registerTaskProvider('quillet', new ConvertTasks(programs, converter)),
        new ImageStatus(theServer),
        offerAssociation(context),
        vscode.workspace.onDidOpenTextDocument(startFor),
        vscode.workspace.onDidSaveTextDocument((document) => {
            const onSave = vscode.workspace.getConfiguration('quillet').get<boolean>('convertOnSave', false);
            if (onSave && document.languageId === language) void converter.convertAndTell(document);
        }),
        vscode.workspace.onDidChangeConfiguration((event) => {
            if (event.affectsConfiguration('quillet.path')) void theServer.restart();
        }),
    );
    vscode.workspace.textDocuments.forEach(startFor);
}

export function deactivate(): Promise<void> | undefined {
    return server?.stop();
}
