// The save as a file in the browser: the save panel says whether the browser keeps the save, export
// downloads it, and import takes a file from the picker, puts it in place of the save, downloads the
// replaced one and starts the page again; a refused file changes nothing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { centre, launch, phone, probe, serve, storedEntries, waitForButton, waitForScene } from './harness.mjs';

let server, browser, context, page;
const errors = [];

before(async () => {
  server = await serve();
  browser = await launch();
  context = await browser.newContext({...phone, acceptDownloads: true});
  page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url + 'manifest.webmanifest');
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

test('the save panel says whether the browser keeps the save, and export downloads it', async () => {
  await openSavePanel();
  await page.waitForFunction(() => Module.merlonPersisted !== null, null, {timeout: 10000});
  const texts = (await probe(page)).texts.join('\n');
  assert.match(texts, /This browser (keeps the save for good|may clear the save .*export it)/);
  const [download] = await Promise.all([page.waitForEvent('download'), press('ExportSave')]);
  assert.match(download.suggestedFilename(), /^merlon-save-\d{8}-\d{6}\.json$/);
  const file = JSON.parse(readFileSync(await download.path(), 'utf8'));
  assert.equal(file.format, 1);
  assert.deepEqual(file.keys.find((k) => k.key === 'Coins'), {key: 'Coins', type: 'int', value: 4321});
  assert.match(file.checksum, /^fnv1a64:[0-9a-f]{16}$/);
  assert.deepEqual(errors, []);
});

test('a damaged file is refused and changes nothing; a good one replaces the save', async () => {
  const [download] = await Promise.all([page.waitForEvent('download'), press('ExportSave')]);
  const exported = readFileSync(await download.path(), 'utf8');
  const changed = exported.replace('"value": 4321', '"value": 99');
  assert.notEqual(changed, exported);
  const before = await storedEntries(page);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), press('ImportSave')]);
  await chooser.setFiles({name: 'changed.json', mimeType: 'application/json', buffer: Buffer.from(changed)});
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.some(
                                 (t) => t.includes('checksum does not match')), null, {timeout: 10000});
  assert.deepEqual(await storedEntries(page), before);

  // Another device's save: the same file with its own coins, sealed as the game seals it.
  const other = JSON.parse(exported);
  other.keys.find((k) => k.key === 'Coins').value = 77;
  delete other.checksum;
  const sealed = await page.evaluate((body) => {
    const at = allocateUTF8(body);
    // The game's own checksum, through the page: what an export from another device would carry.
    const out = UTF8ToString(Module._merlon_seal(at));
    _free(at);
    return out;
  }, JSON.stringify(other));
  const [kept, chooser3] = await Promise.all([
    page.waitForEvent('download'),
    (async () => {
      const [c] = await Promise.all([page.waitForEvent('filechooser'), press('ImportSave')]);
      await c.setFiles({name: 'other.json', mimeType: 'application/json', buffer: Buffer.from(sealed)});
      return c;
    })(),
  ]);
  void chooser3;
  assert.match(kept.suggestedFilename(), /^merlon-save-\d{8}-\d{6}\.json$/);
  const keptFile = JSON.parse(readFileSync(await kept.path(), 'utf8'));
  assert.equal(keptFile.keys.find((k) => k.key === 'Coins').value, 4321, 'the replaced save is downloaded');
  await page.waitForEvent('load', {timeout: 15000});
  await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
  await waitForScene(page, 'City');
  assert.deepEqual((await storedEntries(page)).Coins, ['int', 77]);
  assert.deepEqual(errors, []);
});
