// What the browser tests and benches share: the page's server, Debian's chromium, touches sent
// through the DevTools protocol, and the page's read-only questions about what it shows.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageDir = process.env.STEELWAY_WEB_PAGE || path.join(root, 'build/web/page');

/// The chromium to drive: $CHROMIUM, else the one on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, 'chromium');
    if (dir && fs.existsSync(p)) return p;
  }
  throw new Error('chromium not found on PATH (scripts/setup installs Debian\'s)');
}

/// Serves the page folder on a free localhost port (web/serve.py); resolves to { url, stop }.
export function startServer(dir = pageDir) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [path.join(root, 'web/serve.py'), dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    p.on('error', reject);
    p.stdout.once('data', (d) => {
      const m = /http:\/\/\S+/.exec(String(d));
      if (!m) return reject(new Error('the server said: ' + d));
      resolve({ url: m[0], stop: () => p.kill() });
    });
  });
}

/// Debian's chromium, headless, with no calls out of this machine.
export async function launch() {
  const isRoot = process.getuid?.() === 0;
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: !isRoot, // the sandbox cannot start as root
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           // As a phone's browser does: no sound before the first gesture.
           '--autoplay-policy=user-gesture-required'],
  });
}

/// One open page of the game with its touch screen.
export class GamePage {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.touches = new Map(); // id -> {x, y}
    this.log = [];
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push('pageerror: ' + e.message));
  }

  static async open(context, url) {
    const page = await context.newPage();
    const g = new GamePage(page, await context.newCDPSession(page));
    await g.goto(url);
    return g;
  }

  async goto(url) {
    await this.page.goto(url);
    await this.firstFrame();
  }

  async reload() {
    await this.page.reload();
    await this.firstFrame();
  }

  /// Milliseconds from the navigation's start to the first frame on screen.
  async firstFrame() {
    await this.page.waitForFunction(() => window.Module && Module.steelwayFirstFrame, null, { timeout: 60000 });
    return this.page.evaluate(() => Module.steelwayFirstFrame);
  }

  call(name, arg) {
    return this.page.evaluate(([n, a]) => Module.ccall(n, 'string', a === undefined ? [] : ['string'],
                                                       a === undefined ? [] : [a]), [name, arg]);
  }

  scene() { return this.call('steelway_scene'); }

  /// A print or expect script line answered by the live game.
  async query(line) {
    const out = await this.call('steelway_query', line);
    if (out.startsWith('FAILED')) throw new Error(`${line}: ${out}`);
    return out;
  }

  /// The value part of a "print" answer ("/Path = 12 m" -> "12 m").
  async value(line) {
    const out = await this.query(line);
    return out.slice(out.indexOf(' = ') + 3);
  }

  async holds(line) {
    return !(await this.call('steelway_query', line)).startsWith('FAILED');
  }

  async waitFor(what, test, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      if (await test()) return;
      if (Date.now() > end) throw new Error(`gave up waiting for ${what}; the page said:\n${this.log.slice(-15).join('\n')}`);
      await this.page.waitForTimeout(100);
    }
  }

  waitScene(name, seconds = 30) {
    return this.waitFor(`scene '${name}'`, async () => (await this.scene()) === name, seconds);
  }

  waitActive(objectPath, seconds = 30) {
    return this.waitFor(`${objectPath} active`, () => this.holds(`expect ${objectPath} active`), seconds);
  }

  /// The on-screen rect of a laid-out object in CSS pixels.
  async rect(objectPath) {
    const r = await this.call('steelway_rect', objectPath);
    if (!r) throw new Error(`${objectPath} is not on screen`);
    const [x, y, w, h] = r.split(' ').map(Number);
    return { x, y, w, h };
  }

  // Every finger on the glass goes with a start or a move, as a touch screen reports them; an end
  // names the fingers lifted (chromium's DevTools protocol lifts exactly those).
  async sendTouches(type, only) {
    const touchPoints = [...this.touches].filter(([id]) => only === undefined || id === only)
      .map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async fingerDown(id, x, y) {
    this.touches.set(id, { x, y });
    await this.sendTouches('touchStart');
  }

  async fingerMove(id, x, y) {
    this.touches.set(id, { x, y });
    await this.sendTouches('touchMove');
  }

  async fingerUp(id) {
    await this.sendTouches('touchEnd', id);
    this.touches.delete(id);
  }

  /// Touches the middle of an object (at `fx`, `fy` of its size) for a moment, with finger `id`.
  async tap(objectPath, { id = 1, fx = 0.5, fy = 0.5 } = {}) {
    const r = await this.rect(objectPath);
    const x = r.x + r.w * fx, y = r.y + r.h * fy;
    await this.fingerDown(id, x, y);
    await this.page.waitForTimeout(60);
    await this.fingerUp(id);
    await this.page.waitForTimeout(60);
  }

  async press(objectPath, id) {
    const r = await this.rect(objectPath);
    await this.fingerDown(id, r.x + r.w / 2, r.y + r.h / 2);
  }

  async screenshot(file) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    await this.page.screenshot({ path: file });
  }
}

/// From the main menu to the classic levels, by touch.
export async function toClassicLevels(g) {
  await g.waitScene('MainMenu', 40);
  await g.tap('/Canvas/Menu/Play');
  await g.waitActive('/Canvas/Modes');
  await g.tap('/Canvas/Modes/Classic');
  await g.waitActive('/Canvas/LevelSel');
}

/// Splash to classic level 1, every step a touch.
export async function intoClassicLevel1(g) {
  await toClassicLevels(g);
  await g.tap('/Canvas/LevelSel/Levels/Level1/Button');
  await g.waitScene('Train Selection');
  await g.waitActive('/Canvas/Deal/Choose');
  await g.tap('/Canvas/Deal/Choose');
  await g.waitScene('Train simulation', 40);
  await g.waitActive('/Canvas/HUD/Throttle');
}

/// The native game's screenshot of a script's last frame, in a 1280x720 window under Xvfb.
export function desktopScreenshot(binary, script, file, dataDir) {
  execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', binary, '--data-dir', dataDir,
                            '--size', '1280x720', '--script', script, '--screenshot', file],
               { stdio: ['ignore', 'ignore', 'inherit'], timeout: 300000 });
}

/// Mean difference per channel (0..255) of two PNG files, compared as 64x36 averaged blocks, so
/// two rasterisers' edges count for little and a wrong or missing picture for a lot.
export async function pictureDifference(context, fileA, fileB) {
  const page = await context.newPage();
  const [a, b] = [fileA, fileB].map((f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64'));
  const d = await page.evaluate(async ([srcA, srcB]) => {
    const blocks = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = new OffscreenCanvas(64, 36);
      const g = c.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(img, 0, 0, 64, 36);
      return g.getImageData(0, 0, 64, 36).data;
    };
    const [pa, pb] = [await blocks(srcA), await blocks(srcB)];
    let sum = 0, n = 0;
    for (let i = 0; i < pa.length; i += 4) {
      for (let k = 0; k < 3; ++k) sum += Math.abs(pa[i + k] - pb[i + k]);
      n += 3;
    }
    return sum / n;
  }, [a, b]);
  await page.close();
  return d;
}
