// quillet-lsp, one for the window, over standard input and output; the client
// starts it again when it ends. What the extension asks of it beyond the
// editor's own features goes through here.
import * as vscode from 'vscode';
import {
    CodeLens,
    LanguageClient,
    LanguageClientOptions,
    ServerOptions,
    TransportKind,
    WorkspaceEdit,
} from 'vscode-languageclient/node';
import {Programs} from './programs';

export const language = 'pc1500-basic';

export interface RenumberOptions {
    start?: number;
    step?: number;
    from?: number;
    to?: number;
}

export class Server {
    private client: LanguageClient | undefined;
    private starting: Promise<LanguageClient> | undefined;

    constructor(private readonly programs: Programs, private readonly log: vscode.LogOutputChannel) {}

    start(): Promise<LanguageClient> {
        this.starting ??= this.launch();
        return this.starting;
    }

    async restart(): Promise<void> {
        const old = this.client;
        this.client = undefined;
        this.starting = undefined;
        await old?.stop();
        await this.start();
    }

    async stop(): Promise<void> {
        await this.client?.stop();
        this.client = undefined;
        this.starting = undefined;
    }

    private async launch(): Promise<LanguageClient> {
        const serverOptions: ServerOptions = {command: this.programs.where('quillet-lsp'), transport: TransportKind.stdio};
        const memory = vscode.workspace.getConfiguration('quillet').get<number | null>('memory', null);
        const clientOptions: LanguageClientOptions = {
            documentSelector: [
                {scheme: 'file', language},
                {scheme: 'untitled', language},
            ],
            outputChannel: this.log,
            initializationOptions: memory === null ? {} : {memory},
            synchronize: {configurationSection: 'quillet'},
        };
        const client = new LanguageClient('quillet', 'quillet-lsp', serverOptions, clientOptions);
        await client.start();
        this.client = client;
        return client;
    }

    private running(): LanguageClient | undefined {
        return this.client?.isRunning() ? this.client : undefined;
    }

    // The server's sentence of the image the document gives: its code lens on
    // the first line. Undefined from a server that has none.
    async imageSentence(document: vscode.TextDocument): Promise<string | undefined> {
        const client = this.running();
        const provider = client?.initializeResult?.capabilities.codeLensProvider;
        if (client === undefined || provider === undefined) return undefined;
        const uri = client.code2ProtocolConverter.asUri(document.uri);
        const lenses = await client.sendRequest<CodeLens[] | null>('textDocument/codeLens', {textDocument: {uri}});
        let lens = (lenses ?? []).find((l) => l.range.start.line === 0);
        if (lens !== undefined && lens.command === undefined && provider.resolveProvider)
            lens = await client.sendRequest<CodeLens>('codeLens/resolve', lens);
        return lens?.command?.title;
    }

    offersRenumbering(): boolean {
        const commands = this.running()?.initializeResult?.capabilities.executeCommandProvider?.commands ?? [];
        return commands.includes('quillet.renumber');
    }

    // Renumbers through the server, which applies the edit; an edit it returns
    // instead is applied here. A refusal comes back as the server's message.
    async renumber(document: vscode.TextDocument, options: RenumberOptions): Promise<void> {
        const client = await this.start();
        const uri = client.code2ProtocolConverter.asUri(document.uri);
        const result = await client.sendRequest<unknown>('workspace/executeCommand', {
            command: 'quillet.renumber',
            arguments: [{uri, ...options}],
        });
        if (result !== null && typeof result === 'object' && ('changes' in result || 'documentChanges' in result)) {
            const edit = await client.protocol2CodeConverter.asWorkspaceEdit(result as WorkspaceEdit);
            await vscode.workspace.applyEdit(edit);
        }
    }
}
