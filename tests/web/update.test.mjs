// What a phone's connection carries, counted where the server sees it: a first visit downloads each
// file once, compressed, inside half a megabyte (the service worker keeps the copies the page fetched);
// a repeat visit asks the network for no game file; and a new build reaches an installed game: the
// worker keeps the old files for offline starts, fetches what changed in the background when the game
// starts, and the start after that runs the new build.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { builtName, launch, phone, serve, site, waitForAsync, waitForScene } from './harness.mjs';

const FIRST_VISIT_BUDGET = 500_000;  // bytes on the wire, headers included

let copy, server, browser, context, page;

before(async () => {
  copy = mkdtempSync(path.join(tmpdir(), 'merlon-site-'));
  cpSync(site, copy, {recursive: true});
  server = await serve(copy);
  browser = await launch();
  context = await browser.newContext(phone);
  page = await context.newPage();
});

after(async () => {
  await context?.close();
  await browser?.close();
  await server?.stop();
  rmSync(copy, {recursive: true, force: true});
});

const named = ['merlon.js', 'merlon.wasm', 'merlon.data', 'icon-192.png', 'icon-512.png'];

// The requests from here on, once the server has had a moment to answer stragglers.
async function requestsDuring(body) {
  const from = server.requests.length;
  await body();
  await page.waitForTimeout(500);
  return server.requests.slice(from);
}

// Everything the worker keeps is in its cache: the page, the manifest and the content-named files.
function workerFilled(page) {
  return waitForAsync(page, async (count) => {
    const keys = await caches.keys();
    if (keys.length !== 1) return false;
    return (await (await caches.open(keys[0])).keys()).length === count;
  }, named.length + 2);
}

async function start(url = server.url) {
  await page.goto(url);
  await page.waitForFunction(() => window.merlonReady === true, null, {timeout: 30000});
}

test('a first visit downloads each file once, compressed, inside half a megabyte', async (t) => {
  const seen = await requestsDuring(async () => {
    await start();
    await waitForScene(page, 'City');  // a new save's title waits for Play
    await page.waitForFunction(() => window.merlonCityAt !== undefined, null, {timeout: 30000});
    await page.evaluate(() => navigator.serviceWorker.ready);
    await workerFilled(page);
  });
  const paths = seen.map((r) => r.path);
  for (const p of new Set(paths)) assert.equal(paths.filter((q) => q === p).length, 1, `${p} asked for twice: ${paths}`);
  for (const f of named.map((n) => builtName(n, copy))) assert.ok(paths.includes('/' + f), `${f} in ${paths}`);
  for (const r of seen.filter((q) => q.path === '/' || named.some((n) => q.path === '/' + builtName(n, copy)))) {
    assert.equal(r.status, 200, r.path);
    if (!r.path.endsWith('.png')) assert.equal(r.encoding, 'br', `${r.path} sent compressed`);
  }
  const bytes = seen.reduce((sum, r) => sum + r.bytes, 0);
  t.diagnostic(`first visit: ${seen.length} requests, ${bytes} bytes`);
  assert.ok(bytes <= FIRST_VISIT_BUDGET, `${bytes} bytes on a first visit: ${JSON.stringify(seen)}`);
});

test('a repeat visit asks the network for no game file, only the worker\'s own update check', async () => {
  const seen = await requestsDuring(async () => {
    await start();
    await waitForScene(page, 'City');  // a new save's title waits for Play
    await page.waitForFunction(() => window.merlonCityAt !== undefined, null, {timeout: 30000});
  });
  assert.deepEqual(seen.filter((r) => r.path !== '/sw.js'), []);
});

// A new build: merlon.js changed (so a new name, without compressed copies: the server sends it as it
// is), the page naming it, and the worker with a new stamp.
function publish(mark) {
  const oldName = builtName('merlon.js', copy);
  const js = readFileSync(path.join(copy, oldName), 'utf8') + `\nwindow.merlonBuildMark = '${mark}';\n`;
  const newName = `merlon.${createHash('sha256').update(js).digest('hex').slice(0, 12)}.js`;
  writeFileSync(path.join(copy, newName), js);
  for (const f of ['index.html', 'sw.js']) {
    let text = readFileSync(path.join(copy, f), 'utf8').replaceAll(oldName, newName);
    if (f === 'index.html') text = text.replace('<title>Merlon</title>', `<title>Merlon ${mark}</title>`);
    text = text.replace(/(const VERSION = '|name="merlon-build" content=")([^'"]*)/, `$1$2-${mark}`);
    writeFileSync(path.join(copy, f), text);
    for (const z of ['.br', '.gz']) rmSync(path.join(copy, f + z), {force: true});
  }
  renameSync(path.join(copy, oldName), path.join(copy, oldName + '.old'));  // nobody may need the old one now
  return newName;
}

test('a new build is picked up on the start after the one that fetched it, and only what changed is fetched', async () => {
  assert.equal(await page.title(), 'Merlon');
  const newJs = publish('v2');
  // This start still runs the cached build (it may be offline), and fetches the new one meanwhile.
  const seen = await requestsDuring(async () => {
    await start();
    assert.equal(await page.title(), 'Merlon');
    assert.equal(await page.evaluate(() => window.merlonBuildMark), undefined);
    await waitForAsync(page, async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0].endsWith('-v2');  // the new build whole, the old one gone
    });
  });
  const fetched = seen.filter((r) => r.status === 200).map((r) => r.path).sort();
  assert.deepEqual(fetched, ['/', '/' + newJs, '/sw.js'].sort(), JSON.stringify(seen));

  await start();
  assert.equal(await page.title(), 'Merlon v2');
  assert.equal(await page.evaluate(() => window.merlonBuildMark), 'v2');
});
