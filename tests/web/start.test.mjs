// The start's own files: the font atlas baked at build time reaches the page whole or the page says it
// cannot start, and the start does not download a file twice (the page preloads what merlon.js asks for).
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { builtName, launch, phone, serve, site, waitForScene } from './harness.mjs';

let browser;

before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

async function withSite(change, body) {
  const copy = mkdtempSync(path.join(tmpdir(), 'merlon-site-'));
  cpSync(site, copy, {recursive: true});
  change(copy);
  const server = await serve(copy);
  const context = await browser.newContext({...phone, serviceWorkers: 'block'});
  try {
    await body(await context.newPage(), server.url);
  } finally {
    await context.close();
    await server.stop();
    rmSync(copy, {recursive: true, force: true});
  }
}

test('each file of the start is downloaded once', async () => {
  await withSite(() => {}, async (page, url) => {
    await page.goto(url);
    await waitForScene(page, 'City');  // a new save's title waits for Play
    await page.waitForFunction(() => window.merlonCityAt !== undefined, null, {timeout: 30000});
    const names = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name.split('/').pop()));
    for (const f of ['merlon.js', 'merlon.wasm', 'merlon.data'].map((n) => builtName(n, site)))
      assert.equal(names.filter((n) => n === f).length, 1, `${f} in ${names}`);
  });
});

test('a damaged font atlas stops the start with a message that says so', async () => {
  // merlon.data holds the atlas alone: one byte changed in the middle of its pixels.
  await withSite((dir) => {
    const file = path.join(dir, builtName('merlon.data', dir));
    const data = readFileSync(file);
    data[data.length >> 1] ^= 0x5a;
    writeFileSync(file, data);
    for (const z of ['.br', '.gz']) rmSync(file + z);  // the server would send the sound copy
  }, async (page, url) => {
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Merlon cannot start'),
                               null, {timeout: 30000});
    const text = await page.evaluate(() => document.getElementById('status').textContent);
    assert.match(text, /font atlas \/fonts\/merlon\.atlas is damaged \(its check sum does not match\)/);
    assert.equal(await page.evaluate(() => window.merlonReady), undefined, 'no frame of the game was drawn');
  });
});
