// The web build's figures: the download, page open to the first frame, the frame time in headless
// chromium at 1280x720, and the headless autopilot's cost per frame under node against the
// native game's. Prints one line a figure; needs the web build and a native build.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { GamePage, intoClassicLevel1, launch, pageDir, root, startServer } from '../tests/web/lib.mjs';

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

let total = 0, packed = 0;
for (const f of fs.readdirSync(pageDir)) {
  const bytes = fs.readFileSync(path.join(pageDir, f));
  total += bytes.length;
  packed += zlib.gzipSync(bytes, { level: 9 }).length;
}
console.log(`download: ${(packed / 1e6).toFixed(2)} MB gzip-compressed (${(total / 1e6).toFixed(2)} MB as built; goal 6 MB)`);

const server = await startServer();
const browser = await launch();
try {
  const opens = [];
  for (let i = 0; i < 5; ++i) {
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const g = await GamePage.open(ctx, server.url);
    opens.push(await g.firstFrame());
    await ctx.close();
  }
  console.log(`page open to first frame: median ${median(opens).toFixed(0)} ms of ${opens.map((v) => v.toFixed(0)).join(', ')} (goal 1500 ms)`);

  const ctx = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const g = await GamePage.open(ctx, server.url);
  await intoClassicLevel1(g);
  await g.page.waitForTimeout(1500);
  const { gaps, work } = await g.page.evaluate(() => new Promise((done) => {
    const gaps = [], work = [];
    let last = 0;
    const tick = (t) => {
      if (last) gaps.push(t - last);
      work.push(Module.steelwayFrameMs);
      last = t;
      if (gaps.length < 300) requestAnimationFrame(tick); else done({ gaps, work });
    };
    requestAnimationFrame(tick);
  }));
  console.log(`frame at 1280x720 in classic level 1 (SwiftShader): median ${median(gaps).toFixed(1)} ms between frames, ` +
              `${median(work).toFixed(1)} ms of it the game's own (goal 16.7 ms)`);
  await ctx.close();
} finally {
  await browser.close();
  server.stop();
}

const native = process.env.STEELWAY_NATIVE_BINARY ||
  [path.join(root, 'build/release/steelway'), path.join(root, 'build/dev/steelway')].find((p) => fs.existsSync(p));
function secondsOf(cmd, args, seconds) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'steelway-bench-'));
  const t = process.hrtime.bigint();
  // The road goes on past the seconds given; the run then says it stopped short, which is fine here.
  spawnSync(cmd, [...args, '--headless', '--autopilot', '--seconds', String(seconds), '--seed', '7', '--data-dir', dir]);
  const s = Number(process.hrtime.bigint() - t) / 1e9;
  fs.rmSync(dir, { recursive: true, force: true });
  return s;
}
// Per frame: a long drive less a short one, so starting the program does not count.
function perFrame(cmd, args) {
  const runs = [];
  for (let i = 0; i < 3; ++i) runs.push((secondsOf(cmd, args, 200) - secondsOf(cmd, args, 2)) / (198 * 60));
  return median(runs) * 1e6;
}
const web = perFrame('node', [path.join(root, 'build/web/steelway_node.js')]);
const nat = perFrame(native, []);
console.log(`headless autopilot per frame: ${web.toFixed(1)} us under node, ${nat.toFixed(1)} us native ` +
            `(${path.relative(root, native)}): ${(web / nat).toFixed(2)}x (goal 2x)`);
