// The browser build's figures for bench/README.md: its download (merlon.wasm + merlon.js + merlon.data,
// gzipped as a server would send them) and the time from navigation to the first frame of the city
// that takes touches, in headless Chromium (software WebGL2) on an upright phone page, median of 5
// fresh loads (no cache, no service worker). Run after a web build: node bench/web-bench.mjs
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch, phone, serve, site } from '../tests/web/harness.mjs';

const files = ['merlon.wasm', 'merlon.js', 'merlon.data'];
let total = 0;
for (const f of files) {
  const raw = readFileSync(path.join(site, f));
  const gz = gzipSync(raw, {level: 9}).length;
  total += gz;
  console.log(`${f}: ${(raw.length / 1024).toFixed(0)} KiB, gzipped ${(gz / 1024).toFixed(0)} KiB`);
}
console.log(`download, gzipped: ${(total / 1024).toFixed(0)} KiB (${(total / 1048576).toFixed(2)} MiB)`);

const server = await serve();
const browser = await launch();
const times = [];
for (let i = 0; i < 5; i++) {
  const context = await browser.newContext({...phone, serviceWorkers: 'block'});
  const page = await context.newPage();
  await page.goto(server.url + 'manifest.webmanifest');  // the origin's storage, before the game runs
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
