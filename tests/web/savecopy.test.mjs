// The save's two copies in the browser: the local-storage item and its copy in IndexedDB. A save
// cleared from local storage comes back from IndexedDB, the older of the two copies never wins over a
// whole newer one, and a damaged newer one gives way to the whole older one.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { centre, launch, phone, serve, storedEntries, waitForAsync, waitForButton, waitForScene } from './harness.mjs';

let server, browser, context, page;
const errors = [];

function item(coins) {
  return JSON.stringify({app: 'merlon', layout: 1,
                         entries: {tutorialProgress: ['int', 20], AdsConsent: ['string', 'Personalized'],
                                   Coins: ['int', coins]}});
}

// The copy in IndexedDB as the page reads it before the game starts: {seq, text}, or null.
function readCopy() {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('merlon', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('save');
    open.onsuccess = () => {
      const get = open.result.transaction('save', 'readonly').objectStore('save').get('merlon');
      get.onsuccess = () => { resolve(get.result || null); open.result.close(); };
    };
  }));
}

function writeCopy(copy) {
  return page.evaluate((c) => new Promise((resolve) => {
    const open = indexedDB.open('merlon', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('save');
    open.onsuccess = () => {
      const tx = open.result.transaction('save', 'readwrite');
      tx.objectStore('save').put(c, 'merlon');
      tx.oncomplete = () => { open.result.close(); resolve(); };
    };
  }), copy);
}

async function start() {
  await page.goto(server.url);
  await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
  await waitForScene(page, 'City');
}

// Something the game writes at once: the mute switch in the pause menu.
async function makeTheGameWrite() {
  for (const name of ['PauseButton', 'Mute', 'Resume']) {
    const button = await waitForButton(page, name);
    await page.touchscreen.tap(...centre(button.rect));
  }
}

before(async () => {
  server = await serve();
  browser = await launch();
  context = await browser.newContext(phone);
  page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url + 'sw.js');
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('a save cleared from local storage is recovered from IndexedDB', async () => {
  await page.evaluate((text) => localStorage.setItem('merlon', text), item(4321));
  await start();
  await makeTheGameWrite();
  await waitForAsync(page, () => new Promise((resolve) => {
    const open = indexedDB.open('merlon', 1);
    open.onsuccess = () => {
      const get = open.result.transaction('save', 'readonly').objectStore('save').get('merlon');
      get.onsuccess = () => { resolve(!!get.result && get.result.text.includes('4321')); open.result.close(); };
    };
  }));
  const copy = await readCopy();
  assert.ok(copy.seq >= 1);
  assert.equal(String(copy.seq), await page.evaluate(() => localStorage.getItem('merlon.seq')));

  await page.evaluate(() => localStorage.clear());
  await start();
  await makeTheGameWrite();
  assert.deepEqual((await storedEntries(page)).Coins, ['int', 4321]);
  assert.deepEqual(errors, []);
});

test('the older copy never wins, whichever of the two it is', async () => {
  // The item is newer: its coins.
  await page.goto(server.url + 'sw.js');
  await page.evaluate((text) => { localStorage.setItem('merlon', text); localStorage.setItem('merlon.seq', '100'); },
                      item(5));
  await writeCopy({seq: 50, text: item(9)});
  await start();
  await makeTheGameWrite();
  assert.deepEqual((await storedEntries(page)).Coins, ['int', 5]);
  assert.ok((await readCopy()).seq > 100, 'the copy is written on with the next number');

  // The copy is newer (the item's write was refused, say): the copy's coins.
  await page.goto(server.url + 'sw.js');
  await page.evaluate((text) => { localStorage.setItem('merlon', text); localStorage.setItem('merlon.seq', '3'); },
                      item(6));
  await writeCopy({seq: 500, text: item(8)});
  await start();
  await makeTheGameWrite();
  assert.deepEqual((await storedEntries(page)).Coins, ['int', 8]);
  assert.deepEqual(errors, []);
});

test('a damaged newer copy gives way to the whole older one, is kept aside, and the player is told', async () => {
  const damaged = item(1).slice(0, 40);
  const cases = [
    {name: 'the item newer and damaged', item: damaged, seq: 100, copy: {seq: 50, text: item(8)}, coins: 8},
    {name: 'the copy newer and damaged', item: item(6), seq: 3, copy: {seq: 500, text: damaged}, coins: 6},
  ];
  for (const c of cases) {
    await page.goto(server.url + 'sw.js');
    await page.evaluate(({text, seq}) => {
      localStorage.clear();
      localStorage.setItem('merlon', text);
      localStorage.setItem('merlon.seq', String(seq));
    }, {text: c.item, seq: c.seq});
    await writeCopy(c.copy);
    await page.goto(server.url);
    await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
    await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.some(
                                   (t) => t.includes('saved progress was damaged')), null, {timeout: 20000});
    await waitForScene(page, 'City');
    assert.deepEqual((await storedEntries(page)).Coins, ['int', c.coins], c.name);
    const aside = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('merlon.corrupt-'))
                                                .map((k) => localStorage.getItem(k)));
    assert.deepEqual(aside, [damaged], `${c.name}: kept aside as it was`);
    // Both copies whole again, with the save the game went on from, under a number past both.
    await waitForAsync(page, (coins) => new Promise((resolve) => {
      const open = indexedDB.open('merlon', 1);
      open.onsuccess = () => {
        const get = open.result.transaction('save', 'readonly').objectStore('save').get('merlon');
        get.onsuccess = () => {
          let whole = false;
          try { whole = JSON.parse(get.result.text).entries.Coins[1] === coins; } catch (e) {}
          resolve(whole);
          open.result.close();
        };
      };
    }), c.coins);
    assert.ok((await readCopy()).seq > Math.max(c.seq, c.copy.seq), c.name);
  }
  assert.deepEqual(errors, []);
});
