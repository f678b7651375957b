// The browser build end to end, as a player on a phone meets it: one page in Debian's Chromium on an
// upright phone-sized touch screen, the steps in the order a player takes them (each builds on the
// last), pictures of what is on screen in out/web-shots/ (in docs/screenshots/web/ with
// MERLON_UPDATE_SCREENSHOTS=1, as the window tests do).
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { centre, launch, phone, probe, root, serve, storedEntries, waitForAsync, waitForButton, waitForScene } from './harness.mjs';

const shots = process.env.MERLON_UPDATE_SCREENSHOTS === '1' ? path.join(root, 'docs', 'screenshots', 'web')
                                                             : path.join(root, 'out', 'web-shots');
mkdirSync(shots, {recursive: true});

let server, browser, context, page;
const errors = [];
const logs = [];

before(async () => {
  server = await serve();
  browser = await launch();
  context = await browser.newContext(phone);
  page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => logs.push(m.text()));
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function touch(x, y) {
  await page.touchscreen.tap(x, y);
}

async function shoot(name) {
  await page.screenshot({path: path.join(shots, name)});
}

test('the game loads and its start scene reaches the city', async () => {
  // The city's tutorial is not in the game yet and holds back taps on buildings until it is done: the
  // save starts as a player's who has finished it (as the headless opening does).
  await page.goto(server.url + 'sw.js');  // a page of the origin, for its storage
  await page.evaluate(() => localStorage.setItem('merlon', JSON.stringify(
                          {app: 'merlon', layout: 1, entries: {tutorialProgress: ['int', 20]}})));
  await page.goto(server.url);
  await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
  await waitForScene(page, 'City');
  // A new player is asked about ads first, over the city.
  await waitForButton(page, 'Personalized');
  await shoot('01-city-consent.png');
  assert.deepEqual(errors, []);
  // The page made the WebGL context early, with the settings the game asks for.
  assert.deepEqual(logs.filter((l) => l.includes('WebGL context')), []);
  // Nothing of the sound is made before the first touch (the browser would keep it silent anyway).
  assert.deepEqual(await page.evaluate(() => [!!Module.merlonAudio, Module.merlonAudio.ctx, Object.keys(Module.merlonAudio.clips)]),
                   [true, null, []]);
});

test('a touch presses a button: the consent answer is stored', async () => {
  const button = await waitForButton(page, 'Personalized');
  await touch(...centre(button.rect));
  await page.waitForFunction(() => !JSON.parse(UTF8ToString(Module._merlon_probe(0))).buttons.some((b) => b.name === 'Personalized'),
                             null, {timeout: 10000});
  const entries = await storedEntries(page);
  assert.deepEqual(entries.AdsConsent, ['string', 'Personalized']);
  await shoot('02-city.png');
});

test('the city\'s citizens walk its streets', async () => {
  const at = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._merlon_probe(allocateUTF8('Citizen0')))).at);
  const before = await at();
  assert.ok(before, 'no citizen in the city');
  // A stroll of 1.6 m/s: two seconds take a citizen well over a metre along; a busy machine's slow
  // frames are given up to ten.
  let now = before;
  for (const end = Date.now() + 10000; Date.now() < end && Math.hypot(now[0] - before[0], now[2] - before[2]) <= 1;) {
    await page.waitForTimeout(500);
    now = await at();
  }
  assert.ok(Math.hypot(now[0] - before[0], now[2] - before[2]) > 1, `the citizen stood at ${before}`);
});

test('a touch focuses a building', async () => {
  // The keep's plot is in view on an upright phone; its tap point is where the game would take it.
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._merlon_probe(allocateUTF8('keep')))).tap, null,
                             {timeout: 10000});
  const {tap} = await probe(page, 'keep');
  await touch(tap[0], tap[1]);
  const enter = await waitForButton(page, 'OpenBuildingButton');
  await shoot('03-keep-focused.png');
  // And the focused building's Enter control opens it.
  await touch(...centre(enter.rect));
  await page.waitForFunction(() => !JSON.parse(UTF8ToString(Module._merlon_probe(0))).buttons.some((b) => b.name === 'OpenBuildingButton'),
                             null, {timeout: 10000});
  await page.waitForTimeout(500);
  await shoot('04-keep-opened.png');
  // The browser's back gesture is the game's back key, as Escape is on the desktop: the pause menu.
  const url = page.url();
  await page.goBack();
  const resume = await waitForButton(page, 'Resume');
  assert.equal(page.url(), url, 'the page stays');
  await shoot('05-back-pauses.png');
  await touch(...centre(resume.rect));
  await page.waitForFunction(() => !JSON.parse(UTF8ToString(Module._merlon_probe(0))).buttons.some((b) => b.name === 'Resume'),
                             null, {timeout: 10000});
  // The first touch made the sound; the menu's controls click, so the click's clip was handed over.
  assert.deepEqual(await page.evaluate(() => [Module.merlonAudio.ctx.state, Object.keys(Module.merlonAudio.clips)]),
                   ['running', ['clickButtonAudio']]);
});

test('a second tab of the game waits for the first, which holds the save', async () => {
  const second = await context.newPage();
  await second.goto(server.url);
  await second.waitForFunction(() => window.merlonRefused === true, null, {timeout: 15000});
  assert.match(await second.textContent('#status'), /already open in another tab/);
  assert.equal(await second.evaluate(() => typeof Module._merlon_probe), 'undefined', 'the game did not start');
  await second.close();
});

test('a reload keeps what was set before it', async () => {
  await page.reload();
  await waitForScene(page, 'City');
  await page.waitForTimeout(1000);
  const {buttons} = await probe(page);
  assert.ok(!buttons.some((b) => b.name === 'Personalized'), 'consent is not asked again');
  assert.deepEqual((await storedEntries(page)).AdsConsent, ['string', 'Personalized']);
});

test('the page hidden stores the departure time, shown again counts the absence', async () => {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const before = (await storedEntries(page)).dateQuit;
  await page.waitForTimeout(1100);  // departures are stored to the second
  await setHidden(true);
  const hidden = await storedEntries(page);
  assert.equal(hidden.dateQuit[0], 'string');
  assert.notDeepEqual(hidden.dateQuit, before, 'a fresh departure time');
  assert.deepEqual(hidden.dateQuitCounted, ['string', '']);
  await setHidden(false);
  const shown = await storedEntries(page);
  assert.deepEqual(shown.dateQuitCounted, hidden.dateQuit, 'the absence was checked on return');
});

test('a second load with no network starts the game from the service worker', async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitForAsync(page, async () => (await caches.keys()).some((k) => k.startsWith('merlon-')));
  await server.stop();
  server = null;
  await page.reload();
  await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
  await waitForScene(page, 'City');
  await page.waitForTimeout(500);
  await shoot('06-offline-start.png');
  assert.deepEqual((await storedEntries(page)).AdsConsent, ['string', 'Personalized']);
  assert.deepEqual(errors, []);
});

test('turned sideways, the city takes the landscape layout at the same sharpness', async () => {
  await page.setViewportSize({width: 844, height: 390});
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas');
    return c.width === 844 * devicePixelRatio && c.height === 390 * devicePixelRatio;
  }, null, {timeout: 10000});
  await page.waitForTimeout(1500);
  const {buttons} = await probe(page);
  assert.ok(buttons.some((b) => b.name === 'FightButton'), 'the city controls are there');
  for (const b of buttons) {
    assert.ok(b.rect[0] >= -0.5 && b.rect[2] <= 844.5 && b.rect[1] >= -0.5 && b.rect[3] <= 390.5, `${b.name} on screen`);
  }
  await shoot('07-landscape.png');
});
