// The VS Code extension's client (editors/vscode/extension.js) against
// stand-ins of the vscode and vscode-languageclient modules: the server is
// started with the command and arguments of the settings the extension
// contributes (their defaults from package.json, or what the user set), a
// change of those settings starts it anew, and a server that does not
// start leaves a warning instead of a failed activation.
//   node vscode_client.js EXTENSION_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const Module = require('module');
const path = require('path');

const extensionDir = path.resolve(process.argv[2]);
const manifest = JSON.parse(fs.readFileSync(path.join(extensionDir, 'package.json'), 'utf8'));
const contributed = manifest.contributes.configuration.properties;

// What the stand-ins saw.
let userSettings = {};
let clients = [];
let warnings = [];
let configurationListeners = [];
let startFails = false;

const vscode = {
  workspace: {
    getConfiguration(section) {
      return {
        get(key, fallback) {
          const name = `${section}.${key}`;
          assert.ok(name in contributed, `the extension reads ${name}, which package.json does not contribute`);
          if (name in userSettings) return userSettings[name];
          return contributed[name].default !== undefined ? contributed[name].default : fallback;
        },
      };
    },
    onDidChangeConfiguration(listener) {
      configurationListeners.push(listener);
      return { dispose() {} };
    },
  },
  window: {
    showWarningMessage(text) {
      warnings.push(text);
    },
  },
};

class LanguageClient {
  constructor(id, name, server, clientOptions) {
    Object.assign(this, { id, name, server, clientOptions, running: false, stopped: false });
    clients.push(this);
  }
  async start() {
    if (startFails) throw new Error('spawn mirel ENOENT');
    this.running = true;
  }
  async stop() {
    this.running = false;
    this.stopped = true;
  }
}

const stubs = {
  vscode,
  'vscode-languageclient/node': { LanguageClient, TransportKind: { stdio: 0 } },
};
const load = Module._load;
Module._load = function (request, ...rest) {
  return request in stubs ? stubs[request] : load.call(this, request, ...rest);
};
const extension = require(path.join(extensionDir, 'extension.js'));

async function activated(settings, fails = false) {
  userSettings = settings;
  clients = [];
  warnings = [];
  configurationListeners = [];
  startFails = fails;
  const context = { subscriptions: [] };
  await extension.activate(context);
  return context;
}

function changed(section) {
  return { affectsConfiguration: (s) => section === s || section.startsWith(s + '.') };
}

const cases = [
  { settings: {}, command: 'mirel', args: ['lsp'] },
  { settings: { 'mirelbasic.server.path': '/opt/mirel/bin/mirel' }, command: '/opt/mirel/bin/mirel', args: ['lsp'] },
  { settings: { 'mirelbasic.server.args': ['lsp', '--include', 'lib'] }, command: 'mirel', args: ['lsp', '--include', 'lib'] },
  // An emptied path falls back to the command's name.
  { settings: { 'mirelbasic.server.path': '' }, command: 'mirel', args: ['lsp'] },
];

async function main() {
  for (const c of cases) {
    await activated(c.settings);
    assert.strictEqual(clients.length, 1, 'one client');
    const client = clients[0];
    assert.deepStrictEqual([client.server.command, client.server.args], [c.command, c.args],
                           `settings ${JSON.stringify(c.settings)}`);
    assert.ok(client.running, 'the client runs');
    const languages = client.clientOptions.documentSelector.map((s) => s.language);
    assert.ok(languages.every((l) => l === manifest.contributes.languages[0].id), 'documents of the language');
    await extension.deactivate();
    assert.ok(client.stopped, 'deactivate stops the client');
  }

  // A changed server setting starts the server anew; other settings do not.
  await activated({});
  userSettings = { 'mirelbasic.server.path': '/usr/local/bin/mirel' };
  for (const listener of configurationListeners) await listener(changed('editor.fontSize'));
  assert.strictEqual(clients.length, 1, 'an unrelated setting leaves the server alone');
  for (const listener of configurationListeners) await listener(changed('mirelbasic.server.path'));
  assert.strictEqual(clients.length, 2, 'a new client after the change');
  assert.ok(clients[0].stopped && !clients[0].running, 'the old client is stopped');
  assert.strictEqual(clients[1].server.command, '/usr/local/bin/mirel');
  await extension.deactivate();

  // A server that cannot start: a warning, and activation still succeeds.
  await activated({ 'mirelbasic.server.path': 'no-such-mirel' }, true);
  assert.strictEqual(warnings.length, 1, 'one warning');
  assert.ok(warnings[0].includes('no-such-mirel') && warnings[0].includes('mirelbasic.server.path'),
            warnings[0]);
  await extension.deactivate();
  console.log('the client starts, restarts and stops the server as its settings say');
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
