// The save in a phone's browser under stress: the local-storage item that holds it replaced by
// garbage, cut short, or unable to grow (the storage quota spent), two tabs at once, and the tab
// closed in the middle of a battle. Each time the player sees their progress or a clear notice, never
// a blank page, and nothing the game had stored before is lost.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launch, phone, probe, serve, storedEntries, waitForScene } from './harness.mjs';

const kLost = 'Part of the saved progress was damaged and could not be read';
const kFull = "Progress can't be saved: the device is full";

let server, browser;

before(async () => {
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// A player who has finished the tutorial and answered the ads question, with some coins.
const played = {app: 'merlon', layout: 1, entries: {
  tutorialProgress: ['int', 20], AdsConsent: ['string', 'Personalized'], Coins: ['int', 4321],
  barracksState: ['string', 'built'], barracksLevel: ['int', 1], equippedInfantry: ['int', 1]}};

// A fresh page whose local storage holds `items` (name -> text) before the game starts.
async function open(items) {
  const context = await browser.newContext({...phone, serviceWorkers: 'block'});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url + 'sw.js');  // a page of the origin, for its storage
  await page.evaluate((all) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(all)) localStorage.setItem(k, v);
  }, items);
  await page.goto(server.url);
  return {context, page, errors};
}

const texts = async (page) => (await probe(page)).texts;
const items = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));

test('a save replaced by garbage or cut short is kept aside, and the player is told', async () => {
  const whole = JSON.stringify(played);
  for (const [name, text] of [['garbage', '\u0000\u00ff not a save {{{'], ['cut short', whole.slice(0, whole.length / 2)]]) {
    const {context, page, errors} = await open({merlon: text});
    await waitForScene(page, 'City');
    await page.waitForFunction((t) => JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.includes(t), kLost,
                               {timeout: 10000});
    const kept = Object.entries(await items(page)).filter(([k]) => k.startsWith('merlon.corrupt-'));
    assert.equal(kept.length, 1, `${name}: the damaged save was not kept aside`);
    assert.equal(kept[0][1], text, `${name}: the kept copy is not what was there`);
    assert.deepEqual(errors, [], name);
    await context.close();
  }
});

test('with the storage quota spent, play goes on, the player is told, and nothing stored is lost', async () => {
  const {context, page, errors} = await open({merlon: JSON.stringify(played)});
  await waitForScene(page, 'City');
  // Fill what the origin may store, so the save cannot grow by a byte.
  await page.evaluate(() => {
    let chunk = 'x'.repeat(1 << 20);
    for (let i = 0; chunk.length > 0; ++i) {
      try { localStorage.setItem('filler' + i, chunk); } catch (e) { chunk = chunk.slice(0, chunk.length >> 1); --i; }
    }
  });
  // A change the game must store: the page hidden stores the departure time.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await setHidden(false);
  await page.waitForFunction((t) => JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.includes(t), kFull,
                             {timeout: 10000});
  // What was stored before is all still there.
  const stored = await storedEntries(page);
  for (const [k, v] of Object.entries(played.entries)) assert.deepEqual(stored[k], v, k);
  // Room again: the waiting values are written and the notice goes.
  await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('filler')) localStorage.removeItem(k); });
  await setHidden(true);
  await setHidden(false);
  await page.waitForFunction((t) => !JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.includes(t), kFull,
                             {timeout: 10000});
  assert.equal((await storedEntries(page)).dateQuit?.[0], 'string');
  assert.deepEqual(errors, []);
  await context.close();
});

test('two tabs at once: the second says so and the first keeps playing and saving', async () => {
  const {context, page} = await open({merlon: JSON.stringify(played)});
  await waitForScene(page, 'City');
  const second = await context.newPage();
  await second.goto(server.url);
  await second.waitForFunction(() => window.merlonRefused === true, null, {timeout: 15000});
  assert.match(await second.textContent('#status'), /already open in another tab/);
  assert.equal((await probe(page)).scene, 'City');
  assert.deepEqual((await storedEntries(second)).Coins, played.entries.Coins);
  // The first one closed, the second starts by itself with the same save.
  await page.close();
  await waitForScene(second, 'City');
  assert.deepEqual((await storedEntries(second)).Coins, played.entries.Coins);
  await context.close();
});

test('the tab closed in the middle of a battle: the next start has the progress saved before it', async () => {
  const {context, page} = await open({merlon: JSON.stringify(played)});
  await waitForScene(page, 'City');
  const defend = (await probe(page)).buttons.find((b) => b.label === 'CityBuilder.ToFightScene' && b.responsive);
  assert.ok(defend, 'no Defend control in the city');
  await page.touchscreen.tap((defend.rect[0] + defend.rect[2]) / 2, (defend.rect[1] + defend.rect[3]) / 2);
  await waitForScene(page, 'FightScene');
  await page.waitForTimeout(1500);
  const during = await storedEntries(page);
  // Closed with no warning, as a phone drops a tab in the background.
  await page.close({runBeforeUnload: false});

  const next = await context.newPage();
  await next.goto(server.url);
  await waitForScene(next, 'City');
  const after = await storedEntries(next);
  // Every key stored before the close is there; the progress keys as they were (the city may have paid
  // coins for the absence since, never taken any).
  for (const k of Object.keys(during)) assert.ok(k in after, `${k} is gone`);
  for (const [k, v] of Object.entries(played.entries)) if (k !== 'Coins') assert.deepEqual(after[k], v, k);
  assert.ok(after.Coins[1] >= during.Coins[1], `coins ${during.Coins[1]} -> ${after.Coins[1]}`);
  assert.ok(!(await texts(next)).includes(kLost));
  await context.close();
});
