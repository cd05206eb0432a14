// The indentation rules of editors/vscode/language-configuration.json,
// compiled as VS Code compiles them (a pattern with its flags, JavaScript
// regular expressions), on a table of lines: which open a block (the next
// line is indented) and which close one (the line itself moves back).
//   node language_configuration.js EXTENSION_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');

const file = path.join(path.resolve(process.argv[2]), 'language-configuration.json');
const configuration = JSON.parse(fs.readFileSync(file, 'utf8'));

function regex(rule, name) {
  assert.ok(rule, `${name} is missing`);
  try {
    return typeof rule === 'string' ? new RegExp(rule) : new RegExp(rule.pattern, rule.flags);
  } catch (error) {
    throw new Error(`${name}: ${error.message}`);
  }
}

const rules = configuration.indentationRules;
const increase = regex(rules.increaseIndentPattern, 'increaseIndentPattern');
const decrease = regex(rules.decreaseIndentPattern, 'decreaseIndentPattern');
regex(configuration.wordPattern, 'wordPattern');

// [line, opens a block, closes one]
const cases = [
  ['IF A > 1 THEN', true, false],
  ['if a > 1 then', true, false],
  ['  IF A THEN  \' then the rest', true, false],
  ['IF A THEN PRINT 1', false, false],
  ['IF A THEN 100', false, false],
  ['10 IF A THEN', true, false],
  ['ELSEIF B THEN', true, true],
  ['ELSE', true, true],
  ['ELSE PRINT 2', false, true],
  ['END IF', false, true],
  ['end if', false, true],
  ['ENDIF', false, true],
  ['SELECT CASE X', true, false],
  ['CASE 1, 2', true, true],
  ['CASE ELSE', true, true],
  ['END SELECT', false, true],
  ['FOR I = 1 TO 3', true, false],
  ['NEXT I', false, true],
  ['DO WHILE X < 3', true, false],
  ['LOOP UNTIL X', false, true],
  ['WHILE X', true, false],
  ['WEND', false, true],
  ['SUB Show (A)', true, false],
  ['PRIVATE FUNCTION Size AS DOUBLE', true, false],
  ['END SUB', false, true],
  ['END FUNCTION', false, true],
  ['DECLARE SUB Show (A)', false, false],
  ['EXIT SUB', false, false],
  ['EXIT FOR', false, false],
  ['DEF FNTwice (X) = X * 2', false, false],
  ['DEF FNTwice (X)', true, false],
  ['END DEF', false, true],
  ['TYPE Point', true, false],
  ['END TYPE', false, true],
  ['CLASS Shape', true, false],
  ['END CLASS', false, true],
  ['Start: FOR I = 1 TO 2', true, false],
  ['DOUBLE = 1', false, false],
  ['NEXTVALUE = 2', false, false],
  ['FORMAT$ = "x"', false, false],
  ["' FOR I = 1 TO 3", false, false],
  ['PRINT "IF A THEN"', false, false],
];

let failed = 0;
for (const [line, opens, closes] of cases) {
  const got = [increase.test(line), decrease.test(line)];
  if (got[0] !== opens || got[1] !== closes) {
    ++failed;
    console.log(`${JSON.stringify(line)}: opens ${got[0]} (expected ${opens}), closes ${got[1]} (expected ${closes})`);
  }
}
if (failed) process.exit(1);
console.log(`the indentation rules hold for ${cases.length} lines`);
