// Fetches the pinned npm packages of a lock file into a cache, checks each tarball's
// integrity hash and unpacks it into the destination folder. Does nothing for a
// package that is already unpacked at its locked integrity.
//   node npm-fetch.js <lock.json> <cache-dir> <dest-dir>
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');

const [lockFile, cacheDir, destDir] = process.argv.slice(2);
const lock = JSON.parse(fs.readFileSync(lockFile, 'utf8'));

function integrityOf(file) {
  return 'sha512-' + crypto.createHash('sha512').update(fs.readFileSync(file)).digest('base64');
}

function tarballName(name, version) {
  // npm pack names scoped packages "scope-name-version.tgz".
  return name.replace(/^@/, '').replace('/', '-') + '-' + version + '.tgz';
}

for (const pkg of lock.packages) {
  if (!/^(@[a-z0-9._-]+\/)?[a-z0-9._-]+$/.test(pkg.name) || !/^[0-9A-Za-z.+-]+$/.test(pkg.version))
    throw new Error(`lock: bad package name or version: ${pkg.name}@${pkg.version}`);
  const unpacked = path.join(destDir, `${pkg.name.replace('/', '__')}@${pkg.version}`);
  const stamp = path.join(unpacked, '.integrity');
  if (fs.existsSync(stamp) && fs.readFileSync(stamp, 'utf8') === pkg.integrity) continue;

  const tarball = path.join(cacheDir, tarballName(pkg.name, pkg.version));
  if (!fs.existsSync(tarball) || integrityOf(tarball) !== pkg.integrity) {
    console.log(`setup: fetching ${pkg.name}@${pkg.version}`);
    execFileSync('npm', ['pack', '--silent', `${pkg.name}@${pkg.version}`, '--pack-destination', cacheDir],
                 { stdio: ['ignore', 'ignore', 'inherit'] });
  }
  const actual = integrityOf(tarball);
  if (actual !== pkg.integrity) {
    fs.rmSync(tarball, { force: true });
    throw new Error(`${pkg.name}@${pkg.version}: integrity ${actual} does not match the lock`);
  }
  const partial = unpacked + '.partial';
  fs.rmSync(partial, { recursive: true, force: true });
  fs.mkdirSync(partial, { recursive: true });
  execFileSync('tar', ['-xzf', tarball, '-C', partial, '--strip-components=1', '--no-same-owner']);
  fs.writeFileSync(path.join(partial, '.integrity'), pkg.integrity);
  fs.rmSync(unpacked, { recursive: true, force: true });
  fs.renameSync(partial, unpacked);
}
