// Tokenizes every samples/NAME.bas with the MirelBASIC grammar through
// vscode-textmate and vscode-oniguruma, as VS Code does, and compares the
// tokens with NAME.scopes: each source line as "> LINE", then one line per
// token, "TEXT<TAB>SCOPES" (the scopes below source.mirelbasic, innermost
// last; "-" for none). Blanks outside any scope are left out.
//   node tokenize.js GRAMMAR SAMPLES_DIR [--write]
'use strict';
const fs = require('fs');
const path = require('path');
const oniguruma = require('vscode-oniguruma');
const textmate = require('vscode-textmate');

const [grammarPath, samplesDir] = process.argv.slice(2);
const write = process.argv.includes('--write');

async function loadGrammar() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => {
      if (scopeName !== 'source.mirelbasic') return null;
      return textmate.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath);
    },
  });
  return registry.loadGrammar('source.mirelbasic');
}

function scopesOf(grammar, source) {
  const out = [];
  let stack = textmate.INITIAL;
  for (const line of source.replace(/\n$/, '').split('\n')) {
    out.push('> ' + line);
    const result = grammar.tokenizeLine(line, stack);
    for (const token of result.tokens) {
      const text = line.substring(token.startIndex, token.endIndex);
      const scopes = token.scopes.filter((s) => s !== 'source.mirelbasic');
      if (scopes.length === 0 && text.trim() === '') continue;
      out.push(text + '\t' + (scopes.length ? scopes.join(' ') : '-'));
    }
    stack = result.ruleStack;
  }
  return out.join('\n') + '\n';
}

async function main() {
  const grammar = await loadGrammar();
  if (!grammar) throw new Error(`${grammarPath}: no grammar source.mirelbasic`);
  const samples = fs.readdirSync(samplesDir).filter((f) => f.endsWith('.bas')).sort();
  if (samples.length === 0) throw new Error(`no samples in ${samplesDir}`);
  let failed = 0;
  for (const sample of samples) {
    const source = fs.readFileSync(path.join(samplesDir, sample), 'utf8');
    const made = scopesOf(grammar, source);
    const expectedPath = path.join(samplesDir, sample.replace(/\.bas$/, '.scopes'));
    if (write) {
      fs.writeFileSync(expectedPath, made);
      console.log(`wrote ${expectedPath}`);
      continue;
    }
    const expected = fs.existsSync(expectedPath) ? fs.readFileSync(expectedPath, 'utf8') : '';
    if (made === expected) {
      console.log(`${sample}: scopes as expected`);
      continue;
    }
    ++failed;
    // The first differing token, under the source line it belongs to.
    const a = expected.split('\n');
    const b = made.split('\n');
    let i = 0;
    while (i < a.length && i < b.length && a[i] === b[i]) ++i;
    let line = i;
    while (line > 0 && !(b[line] || '').startsWith('> ')) --line;
    console.log(`${sample}: scopes differ from ${path.basename(expectedPath)} at its line ${i + 1}`);
    console.log(`  source:   ${b[line] || ''}`);
    console.log(`  expected: ${a[i] === undefined ? '(end)' : a[i]}`);
    console.log(`  got:      ${b[i] === undefined ? '(end)' : b[i]}`);
  }
  if (failed) {
    console.log(`${failed} sample(s) differ; after checking the new scopes, write them with --write`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
