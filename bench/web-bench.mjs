// The browser build's figures for bench/README.md: its download (merlon.wasm + merlon.js + merlon.data,
// as the build compressed them for a server to send: brotli, and gzip for browsers without it) and the time from navigation to the first frame of the city
// that takes touches, in headless Chromium (software WebGL2) on an upright phone page, median of 5
// fresh loads (no cache, no service worker). Run after a web build: node bench/web-bench.mjs
import { statSync } from 'node:fs';
import path from 'node:path';

import { builtName, launch, phone, serve, site, waitForAsync, waitForScene } from '../tests/web/harness.mjs';

const files = ['merlon.wasm', 'merlon.js', 'merlon.data'];
let br = 0, gz = 0;
for (const f of files) {
  const name = path.join(site, builtName(f));
  const raw = statSync(name).size, b = statSync(name + '.br').size, g = statSync(name + '.gz').size;
  br += b;
  gz += g;
  console.log(`${f}: ${(raw / 1024).toFixed(0)} KiB, brotli ${(b / 1024).toFixed(0)} KiB, gzip ${(g / 1024).toFixed(0)} KiB`);
}
console.log(`download: brotli ${(br / 1024).toFixed(0)} KiB, gzip ${(gz / 1024).toFixed(0)} KiB`);

const server = await serve();
const browser = await launch();

// A first visit over the wire, counted by the server (status lines and headers included), until the
// service worker holds the game; then a second visit.
{
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const sum = (rs) => `${rs.length} requests, ${rs.reduce((n, r) => n + r.bytes, 0)} bytes`;
  await page.goto(server.url);
  await waitForScene(page, 'City', 60000);  // a new save's title waits for the player's Play
  await page.waitForFunction(() => window.merlonCityAt !== undefined, null, {timeout: 60000});
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitForAsync(page, async () => {
    const keys = await caches.keys();
    return keys.length === 1 && (await (await caches.open(keys[0])).keys()).length >= 7;
  });
  await page.waitForTimeout(500);
  console.log(`first visit: ${sum(server.requests)}`);
  const from = server.requests.length;
  await page.goto(server.url);
  await waitForScene(page, 'City', 60000);
  await page.waitForFunction(() => window.merlonCityAt !== undefined, null, {timeout: 60000});
  await page.waitForTimeout(500);
  const again = server.requests.slice(from);
  console.log(`second visit: ${sum(again)} (${again.map((r) => `${r.path} ${r.status}`).join(', ')})`);
  await context.close();
}
const times = [];
for (let i = 0; i < 5; i++) {
  const context = await browser.newContext({...phone, serviceWorkers: 'block'});
  const page = await context.newPage();
  await page.goto(server.url + 'sw.js');  // a page of the origin, for its storage before the game runs
  await page.evaluate(() => localStorage.setItem('merlon', JSON.stringify(
                          {app: 'merlon', layout: 1, entries: {tutorialProgress: ['int', 20], AdsConsent: ['string', 'Personalized'],
                                                               AdsStatusIsSet: ['string', 'Yes'], AdsEnabled: ['string', 'Yes']}})));
  await page.goto(server.url, {waitUntil: 'commit'});
  await page.waitForFunction(() => window.merlonCityAt !== undefined, null, {timeout: 60000, polling: 50});
  const ms = await page.evaluate(() => window.merlonCityAt - performance.getEntriesByType('navigation')[0].startTime);
  times.push(ms);
  await context.close();
}
times.sort((a, b) => a - b);
console.log(`navigation to the first interactive city frame: median ${times[2].toFixed(0)} ms (of ${times.map((t) => t.toFixed(0)).join(', ')})`);
await browser.close();
await server.stop();
