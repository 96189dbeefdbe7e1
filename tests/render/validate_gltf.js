// Runs the Khronos glTF validator on every .glb file of a folder and fails on any error.
// Usage: node validate_gltf.js NODE_MODULES_DIR FOLDER [EXPECTED_COUNT]
// Exits 77 (skipped) when the validator package is not installed.
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, folder, expected] = process.argv.slice(2);
let validator;
try {
  validator = require(path.join(modules, 'gltf-validator'));
} catch (e) {
  console.log(`gltf-validator is not installed in ${modules} (scripts/setup installs it with npm): skipped`);
  process.exit(77);
}

(async () => {
  const files = fs.readdirSync(folder).filter((f) => f.endsWith('.glb')).sort();
  if (expected !== undefined && files.length !== Number(expected)) {
    console.log(`expected ${expected} .glb files in ${folder}, found ${files.length}`);
    process.exit(1);
  }
  let failed = false;
  for (const file of files) {
    const bytes = new Uint8Array(fs.readFileSync(path.join(folder, file)));
    const report = await validator.validateBytes(bytes, { uri: file, maxIssues: 100 });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
    for (const m of issues.messages) {
      if (m.severity <= 1) console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code} ${m.pointer || ''}: ${m.message}`);
    }
    if (issues.numErrors > 0) failed = true;
  }
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.log(`validator failed: ${e}`);
  process.exit(1);
});
