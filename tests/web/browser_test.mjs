// The web game in Debian's chromium, played by touch alone on a phone-sized screen: splash to classic
// level 1, driven and completed with throttle, brake and branch fingers (two at once), then a
// reload that must find the coins and the unlocked level kept. Then at 1280x720: the level's
// picture held against the desktop game's, and a panel. Screenshots go to $STEELWAY_WEB_SHOTS.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { GamePage, desktopScreenshot, intoClassicLevel1, launch, pictureDifference, root, startServer,
         toClassicLevels } from './lib.mjs';

const shots = process.env.STEELWAY_WEB_SHOTS || path.join(root, 'build/web/shots');
const desktopBinary = process.env.STEELWAY_DESKTOP_BINARY || path.join(root, 'build/dev/steelway');

function step(what) {
  console.log(`browser: ${what}`);
}

// A number at the start of a HUD figure ("412 m" -> 412), NaN for "--".
const figure = (text) => parseFloat(text);

// The throttle is a slider that jumps to where it is touched; `share` 0 is the bottom, 1 the top.
// The ends are reached by dragging past them, as a thumb does.
async function setThrottle(g, share, id = 2) {
  const r = await g.rect('/Canvas/HUD/Throttle');
  const x = r.x + r.w / 2, y = r.y + r.h * (1 - share);
  await g.fingerDown(id, x, Math.min(r.y + r.h - 1, Math.max(r.y + 1, y)));
  await g.page.waitForTimeout(50);
  if (share <= 0 || share >= 1) {
    await g.fingerMove(id, x, share <= 0 ? r.y + r.h + 30 : r.y - 30);
    await g.page.waitForTimeout(50);
  }
  await g.fingerUp(id);
}

async function playAndKeep(context, url) {
  const g = await GamePage.open(context, url);
  // Headless chromium lets sound start unasked; a phone's browser holds it until a gesture, as here.
  const before = await g.page.evaluate(async () => {
    await Module.steelwayAudio().suspend();
    return Module.steelwayAudio().state;
  });
  // Held upright, the phone shows the notice and the game waits behind it.
  await g.page.setViewportSize({ width: 390, height: 844 });
  await g.waitFor('the turn-your-phone notice', () => g.page.evaluate(() => Module.steelwayPortrait() === 1), 10);
  await g.screenshot(path.join(shots, 'phone_portrait.png'));
  await g.page.setViewportSize({ width: 844, height: 390 });
  await g.waitFor('the notice to go', () => g.page.evaluate(() => Module.steelwayPortrait() === 0), 10);
  await intoClassicLevel1(g);
  // Browsers hold sound until a gesture; the first touch (PLAY) released it.
  const after = await g.page.evaluate(() => Module.steelwayAudio().state);
  step(`sound ${before} before the first touch, ${after} after it`);
  assert.equal(before, 'suspended');
  assert.equal(after, 'running');
  await g.screenshot(path.join(shots, 'phone_level.png'));

  // Two fingers at once: the brake held while the branch button and the throttle are touched.
  await g.press('/Canvas/HUD/BrakeButton', 1);
  await g.page.waitForTimeout(150);
  assert.equal(await g.value('print field BreakTrigger.buttonPressed'), 'true');
  await g.tap('/Canvas/HUD/LeftButton', { id: 2 });
  await setThrottle(g, 1, 3);
  assert.equal(await g.value('print field BreakTrigger.buttonPressed'), 'true', 'the brake let go under a second finger');
  assert.equal(await g.value('print field ControlPointSelector.selectedBranch'), '0', 'the left branch was not taken while braking');
  assert.equal(await g.value('print field Slider.value'), '1', 'the throttle did not follow the finger');
  await g.fingerUp(1);
  // Letting the brake go leaves the train coasting until the throttle is touched again.
  await setThrottle(g, 1, 3);
  step('brake, branch and throttle taken by two fingers at once');

  // Drive as a player reading the HUD would: ease off before the platform, brake onto the mark,
  // open the doors, close them once the passengers are aboard, then on to the goal.
  let phase = 'cruise', shown = 0, stalledSince = Date.now(), doorsAt = 0;
  await g.waitFor('the complete panel', async () => {
    if (await g.holds('expect /Canvas/CompletePanel active')) return true;
    if (!(await g.holds('expect /Canvas/HUD/Throttle active'))) return false;
    const dist = figure(await g.value('print text /Canvas/HUD/Driver/NextStop/Figure'));
    const speed = figure(await g.value('print text /Canvas/HUD/Driver/Speed/Figure'));
    if (Date.now() - shown > 5000) {
      step(`${phase}: ${dist} m to the stop at ${speed} km/h` + (process.env.STEELWAY_WEB_DEBUG ?
        `; brake ${await g.value('print field BreakTrigger.buttonPressed')}, throttle ${await g.value('print field Slider.value')}, ${g.touches.size} fingers` : ''));
      if (process.env.STEELWAY_WEB_DEBUG) await g.screenshot(path.join(shots, `debug_${Date.now()}.png`));
      shown = Date.now();
    }
    // Standing with the throttle open (after the level's opening scene): touch it again, as a
    // player would.
    const driving = phase === 'cruise' || phase === 'goal';
    if (speed > 0 || !driving) stalledSince = Date.now();
    else if (Date.now() - stalledSince > 3000) {
      await setThrottle(g, 1);
      stalledSince = Date.now();
    }
    if (phase === 'cruise' && dist < 140) {
      await setThrottle(g, 0.25);
      phase = 'approach';
    } else if (phase === 'approach' && dist < 8) {
      // The throttle closed first: a held brake keeps the speed the throttle asked for.
      await setThrottle(g, 0);
      await g.page.waitForTimeout(50);
      await g.press('/Canvas/HUD/BrakeButton', 1);
      phase = 'braking';
    } else if (phase === 'braking' && speed <= 0) {
      await g.fingerUp(1);
      doorsAt = Date.now();
      phase = 'standing';
    } else if (phase === 'standing' && Date.now() - doorsAt > 1500) {
      // The doors answer once the train has stood a moment; a player taps again until they do.
      if ((await g.value('print field StationStop.counted')) === 'true') {
        doorsAt = Date.now();
        phase = 'doors';
      } else {
        assert.ok(Date.now() - doorsAt < 15000, 'the doors never opened at the platform');
        await g.tap('/Canvas/HUD/Driver/Doors');
        await g.page.waitForTimeout(500);
      }
    } else if (phase === 'doors' && Date.now() - doorsAt > 3000) {
      await g.tap('/Canvas/HUD/Driver/Doors');
      await g.page.waitForTimeout(800);
      await setThrottle(g, 1);
      phase = 'goal';
    }
    return false;
  }, 150);
  if (g.touches.size) await g.fingerUp(1);
  const coins = Number(await g.value('print store TotalScore'));
  const level = Number(await g.value('print store CurrentLevel'));
  step(`classic level 1 complete: ${coins} coins, next level ${level}`);
  assert.ok(coins > 0, 'no coins earned');
  assert.equal(level, 1);
  await g.page.waitForTimeout(1500); // the panel's figures count up
  await g.screenshot(path.join(shots, 'phone_complete_panel.png'));

  await g.tap('/Canvas/CompletePanel/Box/Home');
  await g.waitScene('MainMenu', 40);
  await g.screenshot(path.join(shots, 'phone_menu.png'));
  // What the page keeps is what reached IndexedDB: wait for the copy after the last commit.
  await g.page.waitForFunction(() => Module.steelwaySyncs > 0);

  await g.reload();
  await g.waitScene('MainMenu', 40);
  assert.equal(Number(await g.value('print store TotalScore')), coins, 'the coins were not kept');
  assert.equal(Number(await g.value('print store CurrentLevel')), 1, 'the next level was not kept');
  await g.waitFor('the coins on the menu', async () =>
    (await g.value('print text /Canvas/Menu/Coins/Value')) === String(coins));
  await toClassicLevels(g);
  await g.query('expect /Canvas/LevelSel/Levels/Level2/Lock inactive');
  await g.query('expect /Canvas/LevelSel/Levels/Level3/Lock active');
  step(`after a reload: ${coins} coins and level 2 open`);

  // The browser's storage full: the page's copy fails, and the player is told as of a full disk,
  // until a copy gets through again.
  await g.page.evaluate(() => {
    window.keptSyncfs = FS.syncfs;
    FS.syncfs = (populate, done) => done(new DOMException('The quota has been exceeded.', 'QuotaExceededError'));
    Module._steelway_page_hidden();
  });
  await g.waitFor('the storage notice', async () => (await g.call('steelway_notice')).includes(
    'Progress cannot be saved in this browser (writing it failed: The quota has been exceeded)'), 10);
  await g.page.waitForTimeout(300);
  await g.screenshot(path.join(shots, 'phone_storage_full.png'));
  await g.page.evaluate(() => {
    FS.syncfs = window.keptSyncfs;
    Module._steelway_page_hidden();
  });
  await g.waitFor('the all-clear', async () => (await g.call('steelway_notice')) === 'Progress is saved again.', 10);
  step('a full browser storage said on screen, and its end');
  await g.page.close();
}

async function levelAgainstDesktop(context, url) {
  const g = await GamePage.open(context, url);
  await g.waitScene('MainMenu', 40);
  await g.screenshot(path.join(shots, 'wide_menu.png'));
  await intoClassicLevel1(g);
  await g.page.waitForTimeout(2500);
  const web = path.join(shots, 'wide_level.png');
  await g.screenshot(web);
  await g.tap('/Canvas/HUD/PauseButton');
  await g.waitActive('/Canvas/PausePanel');
  await g.page.waitForTimeout(500);
  await g.screenshot(path.join(shots, 'wide_pause_panel.png'));
  await g.page.close();

  // The desktop's picture comes by the same road, through the menus (tests/scripts/
  // classic0_menu_road.txt), so the house banner over the HUD and the chosen train's top speed
  // are in both.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'steelway-web-'));
  const desk = path.join(shots, 'desktop_level.png');
  desktopScreenshot(desktopBinary, path.join(root, 'tests/scripts/classic0_menu_road.txt'), desk,
                    path.join(dir, 'data'));
  const same = await pictureDifference(context, web, desk);
  const menu = await pictureDifference(context, path.join(shots, 'wide_menu.png'), desk);
  step(`level picture: ${same.toFixed(1)} from the desktop's (the menu is ${menu.toFixed(1)} from it)`);
  fs.rmSync(dir, { recursive: true, force: true });
  // Two rasterisers round edges apart by a little; a missing HUD, sky or train moves it by tens.
  const bound = 8;
  assert.ok(same < bound, `the browser's level looks unlike the desktop's (${same.toFixed(1)}, bound ${bound})`);
  assert.ok(menu > 4 * bound, `the comparison cannot tell the menu from the level (${menu.toFixed(1)})`);
}

const server = await startServer();
const browser = await launch();
let failed = false;
try {
  // A 19.5:9 phone at twice the density, held sideways.
  const phone = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
                                           hasTouch: true, isMobile: true });
  if (!process.env.STEELWAY_WEB_ONLY_PICTURE) await playAndKeep(phone, server.url + '?windowed');
  await phone.close();
  const wide = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  await levelAgainstDesktop(wide, server.url);
  await wide.close();
  step(`passed; screenshots in ${shots}`);
} catch (e) {
  failed = true;
  console.error(`browser: FAILED ${e.stack || e}`);
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed ? 1 : 0);
