// A new build reaches an installed game: the service worker keeps the old files for offline starts,
// fetches the new ones in the background when the game starts, and the start after that runs them.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, phone, serve, site, waitForAsync } from './harness.mjs';

let copy, server, browser;

before(async () => {
  copy = mkdtempSync(path.join(tmpdir(), 'merlon-site-'));
  cpSync(site, copy, {recursive: true});
  server = await serve(copy);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  rmSync(copy, {recursive: true, force: true});
});

// What a new build changes: the page and the worker's stamp.
function publish(mark) {
  const page = path.join(copy, 'index.html');
  writeFileSync(page, readFileSync(page, 'utf8').replace('<title>Merlon</title>', `<title>Merlon ${mark}</title>`));
  const worker = path.join(copy, 'sw.js');
  writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const VERSION = '([^']*)'/, `const VERSION = '$1-${mark}'`));
}

async function start(page) {
  await page.goto(server.url);
  await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
}

test('a new build is picked up on the start after the one that fetched it', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await start(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  assert.equal(await page.title(), 'Merlon');

  publish('v2');
  // This start still runs the cached build (it may be offline), and fetches the new one meanwhile.
  await page.reload();
  await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
  assert.equal(await page.title(), 'Merlon');
  await waitForAsync(page, async () => {
    const keys = await caches.keys();
    return keys.length === 1 && keys[0].endsWith('-v2');  // the new build whole, the old one gone
  });

  await start(page);
  assert.equal(await page.title(), 'Merlon v2');
  await context.close();
});
