// The build task "quillet: convert": quillet-lsp --check on the program, its
// lines read by the problem matcher $quillet, then the conversion. An error
// stops it; warnings and notes do not.
import * as path from 'node:path';
import * as vscode from 'vscode';
import {Converter} from './convert';
import {Programs} from './programs';
import {language} from './server';

const type = 'quillet';

export class ConvertTasks implements vscode.TaskProvider {
    constructor(private readonly programs: Programs, private readonly converter: Converter) {}

    provideTasks(): vscode.Task[] {
        const document = vscode.window.activeTextEditor?.document;
        if (document?.languageId !== language || document.uri.scheme !== 'file') return [];
        return [this.task({type, file: document.uri.fsPath})];
    }

    resolveTask(task: vscode.Task): vscode.Task | undefined {
        const file = task.definition.file;
        return typeof file === 'string' ? this.task(task.definition, task.scope) : undefined;
    }

    private task(definition: vscode.TaskDefinition, scope?: vscode.Task['scope']): vscode.Task {
        const file = definition.file as string;
        const execution = new vscode.CustomExecution(async () => new ConvertTerminal(this.programs, this.converter, file));
        const task = new vscode.Task(definition, scope ?? vscode.TaskScope.Workspace, 'convert', type, execution, ['$quillet']);
        task.group = vscode.TaskGroup.Build;
        task.presentationOptions = {reveal: vscode.TaskRevealKind.Silent};
        return task;
    }
}

class ConvertTerminal implements vscode.Pseudoterminal {
    private readonly written = new vscode.EventEmitter<string>();
    private readonly closed = new vscode.EventEmitter<number>();
    readonly onDidWrite = this.written.event;
    readonly onDidClose = this.closed.event;

    constructor(private readonly programs: Programs, private readonly converter: Converter, private readonly file: string) {}

    open(): void {
        this.run().then(
            (status) => this.closed.fire(status),
            (error) => {
                this.say(`quillet: ${(error as Error).message}\n`);
                this.closed.fire(2);
            },
        );
    }

    close(): void {}

    private say(text: string): void {
        this.written.fire(text.replace(/\r?\n/g, '\r\n'));
    }

    private async run(): Promise<number> {
        const document = await vscode.workspace.openTextDocument(this.file);
        if (document.isDirty) await document.save();
        const check = await this.programs.run('quillet-lsp', ['--check', this.file], path.dirname(this.file));
        const findings = check.stdout.toString('utf8');
        this.say(findings + check.stderr);
        if (check.status === 2) return 2;
        const errorLine = /^:\d+:\d+: error: /;
        if (findings.split('\n').some((line) => line.startsWith(this.file) && errorLine.test(line.slice(this.file.length)))) {
            this.say('Not converted: quillet-lsp --check found errors.\n');
            return 1;
        }
        const outcome = await this.converter.convert(document);
        this.say(outcome.message + '\n');
        return outcome.converted ? 0 : 1;
    }
}
