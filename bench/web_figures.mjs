// The web build's figures: the download, page open to the first frame, the frame time in headless
// chromium at 1280x720, and the headless autopilot's cost per frame under node against the
// native game's. Prints one line a figure; needs the web build and a native build. Names on the
// command line pick figures: download, open, frame, autopilot (all of them when none is named).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { GamePage, intoClassicLevel1, launch, pageDir, root, startServer } from '../tests/web/lib.mjs';

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const picked = process.argv.slice(2);
const want = (figure) => picked.length === 0 || picked.includes(figure);

function download() {
  let total = 0, packed = 0;
  for (const f of fs.readdirSync(pageDir)) {
    const bytes = fs.readFileSync(path.join(pageDir, f));
    total += bytes.length;
    packed += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`download: ${(packed / 1e6).toFixed(2)} MB gzip-compressed (${(total / 1e6).toFixed(2)} MB as built; goal 6 MB)`);
}

async function pageOpen(browser, url) {
  const opens = [];
  for (let i = 0; i < 5; ++i) {
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const g = await GamePage.open(ctx, url);
    opens.push(await g.firstFrame());
    await ctx.close();
  }
  console.log(`page open to first frame: median ${median(opens).toFixed(0)} ms of ${opens.map((v) => v.toFixed(0)).join(', ')} (goal 1500 ms)`);
}

// Three visits to classic level 1, 300 frames each: the median gap between frames (the browser
// paces them to the display's 60 Hz, so 16.7 ms is a frame kept), the share of gaps of a frame or
// more missed, and the game's own part of a frame. The machine is shared: the figure is the
// median of the visits' medians, each printed.
async function frameTime(browser, url) {
  const visits = [];
  for (let i = 0; i < 3; ++i) {
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    const g = await GamePage.open(ctx, url);
    await intoClassicLevel1(g);
    await g.page.waitForTimeout(1500);
    const { gaps, work, attrs } = await g.page.evaluate(() => new Promise((done) => {
      const gaps = [], work = [];
      let last = 0;
      const tick = (t) => {
        if (last) gaps.push(t - last);
        work.push(Module.steelwayFrameMs);
        last = t;
        if (gaps.length < 300) requestAnimationFrame(tick);
        else done({ gaps, work, attrs: GLctx.getContextAttributes() });
      };
      requestAnimationFrame(tick);
    }));
    if (i === 0) {
      const on = Object.entries(attrs).filter(([, v]) => v === true).map(([k]) => k);
      console.log(`frame: the WebGL context has ${on.join(', ')}; canvas ${await g.page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`)}`);
    }
    visits.push({ gap: median(gaps), missed: gaps.filter((v) => v > 25).length / gaps.length, work: median(work) });
    await ctx.close();
  }
  console.log(`frame at 1280x720 in classic level 1 (SwiftShader): median ${median(visits.map((v) => v.gap)).toFixed(1)} ms between frames ` +
              `(visits ${visits.map((v) => v.gap.toFixed(1)).join(', ')}; frames missed ${visits.map((v) => (v.missed * 100).toFixed(0) + ' %').join(', ')}), ` +
              `${median(visits.map((v) => v.work)).toFixed(1)} ms of it the game's own (goal 16.7 ms)`);
}

// The autopilot's whole road (twenty levels, about 197,000 frames) headless, as a player runs it.
// Per frame twice over: the frame loop as the game times it (start-up, and the wasm's compilation
// under node, not counted), and the whole process as the system's clock sees it.
function road(cmd, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'steelway-bench-'));
  const t = process.hrtime.bigint();
  const r = spawnSync(cmd, [...args, '--headless', '--autopilot', '--seed', '7', '--data-dir', dir, '--loop-time'],
                      { encoding: 'utf8' });
  const whole = Number(process.hrtime.bigint() - t) / 1e3;
  fs.rmSync(dir, { recursive: true, force: true });
  const frames = Number(/ran (\d+) frames/.exec(r.stdout)?.[1]);
  const loop = Number(/([\d.]+) us a frame/.exec(r.stdout)?.[1]);
  if (r.status !== 0 || !frames || !loop) throw new Error(`${cmd} ${args.join(' ')}: the road was not driven:\n${r.stdout}${r.stderr}`);
  return { loop, whole: whole / frames };
}

function autopilot() {
  const native = process.env.STEELWAY_NATIVE_BINARY ||
    [path.join(root, 'build/release/steelway'), path.join(root, 'build/dev/steelway')].find((p) => fs.existsSync(p));
  const perFrame = (cmd, args) => {
    const runs = [0, 1, 2].map(() => road(cmd, args));
    return { loop: median(runs.map((r) => r.loop)), whole: median(runs.map((r) => r.whole)) };
  };
  const web = perFrame('node', [path.join(root, 'build/web/steelway_node.js')]);
  const nat = perFrame(native, []);
  console.log(`headless autopilot per frame, the whole road: ${web.loop.toFixed(1)} us under node, ${nat.loop.toFixed(1)} us native ` +
              `(${path.relative(root, native)}): ${(web.loop / nat.loop).toFixed(2)}x (goal 2x); with start-up ` +
              `${web.whole.toFixed(1)} against ${nat.whole.toFixed(1)} us: ${(web.whole / nat.whole).toFixed(2)}x`);
}

if (want('download')) download();
if (want('open') || want('frame')) {
  const server = await startServer();
  const browser = await launch();
  try {
    if (want('open')) await pageOpen(browser, server.url);
    if (want('frame')) await frameTime(browser, server.url);
  } finally {
    await browser.close();
    server.stop();
  }
}
if (want('autopilot')) autopilot();
