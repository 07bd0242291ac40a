// Validates a FHIR R4 JSON resource (the diary's export Bundle) with the `fhir` package's
// validator, which carries the R4 definitions and needs no network. Prints every error and
// exits 1 when the resource is not valid, 2 when it cannot be read.
const fs = require('fs');
const { Fhir } = require('fhir');

const file = process.argv[2];
let resource;
try {
  resource = JSON.parse(fs.readFileSync(file, 'utf8'));
} catch (e) {
  console.error(`cannot read ${file}: ${e.message}`);
  process.exit(2);
}
const result = new Fhir().validate(resource, { errorOnUnexpected: true });
const errors = result.messages.filter((m) => m.severity === 'error');
for (const e of errors) console.log(`${e.resourceId || ''} ${e.location}: ${e.message}`);
console.log(result.valid ? 'valid' : 'invalid');
process.exit(result.valid ? 0 : 1);
