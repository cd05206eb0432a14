// The MirelBASIC extension's client: starts the language server (`mirel lsp`,
// command and arguments from the settings mirelbasic.server.path and
// mirelbasic.server.args) for MirelBASIC documents, and starts it anew when
// those settings change. Colouring, comments, brackets and indentation come
// from the grammar and the language configuration and work without it.
'use strict';
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client = null;

function serverCommand() {
  const settings = vscode.workspace.getConfiguration('mirelbasic.server');
  return {
    command: settings.get('path', 'mirel') || 'mirel',
    args: settings.get('args', ['lsp']),
  };
}

async function startServer() {
  const { command, args } = serverCommand();
  const server = { command, args, transport: TransportKind.stdio };
  client = new LanguageClient('mirelbasic', 'MirelBASIC language server', server, {
    documentSelector: [
      { scheme: 'file', language: 'mirelbasic' },
      { scheme: 'untitled', language: 'mirelbasic' },
    ],
  });
  try {
    await client.start();
  } catch (error) {
    client = null;
    vscode.window.showWarningMessage(
      `MirelBASIC: the language server "${command} ${args.join(' ')}" did not start ` +
        `(${error && error.message ? error.message : error}). Set mirelbasic.server.path ` +
        'to the mirel command; colouring and indentation work without the server.');
  }
}

async function stopServer() {
  if (client === null) return;
  const running = client;
  client = null;
  await running.stop();
}

async function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (!event.affectsConfiguration('mirelbasic.server')) return;
      await stopServer();
      await startServer();
    }));
  await startServer();
}

function deactivate() {
  return stopServer();
}

module.exports = { activate, deactivate };
