// The save as a file in the browser: the save panel says whether the browser keeps the save, export
// downloads it, and import takes a file from the picker, puts it in place of the save, downloads the
// replaced one and starts the page again; a refused file changes nothing.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { centre, launch, phone, probe, serve, storedEntries, waitForButton, waitForScene } from './harness.mjs';

let server, browser, context, page;
const errors = [];

before(async () => {
  server = await serve();
  browser = await launch();
  context = await browser.newContext(phone);
  page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url + 'sw.js');
  await page.evaluate(() => localStorage.setItem('merlon', JSON.stringify(
                          {app: 'merlon', layout: 1,
                           entries: {tutorialProgress: ['int', 20], AdsConsent: ['string', 'Personalized'],
                                     Coins: ['int', 4321]}})));
  await page.goto(server.url);
  await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
  await waitForScene(page, 'City');
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function press(name) {
  const button = await waitForButton(page, name);
  await page.touchscreen.tap(...centre(button.rect));
}

async function openSavePanel() {
  await press('PauseButton');
  await press('SaveEntry');
  await waitForButton(page, 'ExportSave');
}

// The page's downloads, as the game starts them (a link to a blob, clicked), and its file picker, kept
// in the page for the test to read.
async function watchDownloadsAndPicker() {
  await page.evaluate(() => {
    window.downloads = [];
    window.pickerOpened = 0;
    HTMLAnchorElement.prototype.click = function () {
      const name = this.download;
      fetch(this.href).then((r) => r.text()).then((text) => window.downloads.push({name, text}));
    };
    HTMLInputElement.prototype.click = function () {
      if (this.type === 'file') window.pickerOpened += 1;
    };
  });
}

async function download(count) {
  await page.waitForFunction((n) => window.downloads.length >= n, count, {timeout: 10000});
  return page.evaluate((n) => window.downloads[n - 1], count);
}

// What the picker hands the game once a file is chosen.
function choose(text) {
  return page.evaluate((t) => {
    const at = allocateUTF8(t);
    Module._merlon_import(at);
    _free(at);
  }, text);
}

test('the save panel says whether the browser keeps the save, and export downloads it', async () => {
  await watchDownloadsAndPicker();
  await openSavePanel();
  await page.waitForFunction(() => Module.merlonPersisted !== null, null, {timeout: 10000});
  const texts = (await probe(page)).texts.join('\n');
  assert.match(texts, /This browser (keeps the save for good|may clear the save .*export it)/);
  await press('ExportSave');
  const exported = await download(1);
  assert.match(exported.name, /^merlon-save-\d{8}-\d{6}\.json$/);
  const file = JSON.parse(exported.text);
  assert.equal(file.format, 1);
  assert.deepEqual(file.keys.find((k) => k.key === 'Coins'), {key: 'Coins', type: 'int', value: 4321});
  assert.match(file.checksum, /^fnv1a64:[0-9a-f]{16}$/);
  assert.deepEqual(errors, []);
});

test('a damaged file is refused and changes nothing; a good one replaces the save', async () => {
  const exported = (await download(1)).text;
  await press('ImportSave');
  await page.waitForFunction(() => window.pickerOpened === 1, null, {timeout: 10000});
  const changed = exported.replace('"value": 4321', '"value": 99');
  assert.notEqual(changed, exported);
  const before = await storedEntries(page);
  await choose(changed);
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.some(
                                 (t) => t.includes('checksum does not match')), null, {timeout: 10000});
  assert.deepEqual(await storedEntries(page), before);

  // Another device's save: the same file with its own coins, sealed as the game seals it.
  const other = JSON.parse(exported);
  other.keys.find((k) => k.key === 'Coins').value = 77;
  delete other.checksum;
  const sealed = await page.evaluate((body) => {
    const at = allocateUTF8(body);
    const out = UTF8ToString(Module._merlon_seal(at));
    _free(at);
    return out;
  }, JSON.stringify(other));
  await page.evaluate(() => { window.beforeTheImport = true; });
  await choose(sealed);
  const kept = await download(2);
  assert.match(kept.name, /^merlon-save-\d{8}-\d{6}\.json$/);
  assert.equal(JSON.parse(kept.text).keys.find((k) => k.key === 'Coins').value, 4321, 'the replaced save is downloaded');
  // The page starts again, on the new save (a call made while it reloads fails: try again).
  const end = Date.now() + 30000;
  for (;;) {
    const started = await page.evaluate(() => window.beforeTheImport === undefined && window.merlonReady === true)
                        .catch(() => false);
    if (started) break;
    assert.ok(Date.now() < end, 'the page did not start again');
    await new Promise((r) => setTimeout(r, 200));
  }
  await waitForScene(page, 'City');
  assert.deepEqual((await storedEntries(page)).Coins, ['int', 77]);
  assert.deepEqual(errors, []);
});
