// The headless game built for the browser, run under node on one thread, drives classic level 1
// with the autopilot (tests/scripts/classic0_autopilot.txt) and prints what the native game prints.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { root } from './lib.mjs';

const nodeGame = process.env.STEELWAY_NODE_GAME || path.join(root, 'build/web/steelway_node.js');
const nativeGame = process.env.STEELWAY_DESKTOP_BINARY || path.join(root, 'build/dev/steelway');

function run(cmd, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'steelway-autopilot-'));
  try {
    return execFileSync(cmd, [...args, '--headless', '--seed', '7', '--data-dir', dir, '--script',
                              path.join(root, 'tests/scripts/classic0_autopilot.txt')],
                        { encoding: 'utf8', timeout: 600000 });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const web = run('node', [nodeGame]);
const native = run(nativeGame, []);
console.log(web.trimEnd().split('\n').map((l) => 'node: ' + l).join('\n'));
assert.match(web, /script passed/);
assert.equal(web, native, 'the browser build drove the level otherwise than the native game');
console.log('node autopilot: the same lines as the native game');
