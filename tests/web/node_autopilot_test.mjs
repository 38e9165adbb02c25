// The headless game built for the browser, run under node on one thread, drives classic level 1
// with the autopilot (tests/scripts/classic0_autopilot.txt) and prints what the native game prints.
// Then the errors a player or an author relies on, which travel as exceptions: a broken level file
// named with its key, and a damaged save moved aside, said as the native game says them.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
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

// Runs both builds on the same inputs; each gets a fresh data folder made by `prepare(dir)`.
function bothSay(what, args, prepare = () => {}) {
  const out = {};
  for (const [name, cmd, pre] of [['node', 'node', [nodeGame]], ['native', nativeGame, []]]) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'steelway-errors-'));
    try {
      prepare(dir);
      const r = spawnSync(cmd, [...pre, ...args(dir)], { encoding: 'utf8', timeout: 120000 });
      // The data folder's name differs between the two runs; the rest must not.
      out[name] = { status: r.status, text: (r.stdout + r.stderr).split(dir).join('DATA')
        .replace(/damaged-\d{8}-\d{6}/g, 'damaged-TIME') };
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  assert.deepEqual(out.node, out.native, `${what}: the browser build said otherwise than the native game`);
  console.log(`node: ${what}: ${out.node.text.trim().split('\n').slice(-1)[0]}`);
  return out.node;
}

// A level whose countdown is a word: the check names the file and the key, and fails.
const content = fs.mkdtempSync(path.join(os.tmpdir(), 'steelway-content-'));
try {
  fs.cpSync(path.join(root, 'content'), content, { recursive: true });
  const level = path.join(content, 'levels/classic_0.json');
  fs.writeFileSync(level, fs.readFileSync(level, 'utf8').replace('"countdown": 180', '"countdown": "three minutes"'));
  const check = bothSay('a broken level file', () => ['--content', content, '--check-content']);
  assert.equal(check.status, 1);
  assert.match(check.text, /levels\/classic_0\.json: \/countdown: expected seconds \(a number\), found string/);
} finally {
  fs.rmSync(content, { recursive: true, force: true });
}

// A save that is no database: moved aside with its time, and the game starts fresh and says so.
const damaged = bothSay('a damaged save', (dir) => ['--headless', '--seconds', '1', '--data-dir', dir], (dir) =>
  fs.writeFileSync(path.join(dir, 'settings.db'), Buffer.concat([Buffer.from('SQLite format 3\0'), Buffer.alloc(3000, 7)])));
assert.equal(damaged.status, 0);
assert.match(damaged.text, /Saved settings could not be read \(integrity check: .*\); the old file was moved to DATA\/settings\.db\.damaged-TIME/);
console.log('node errors: named as the native game names them');
