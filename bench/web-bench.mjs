// The browser build's figures for bench/README.md: its download (merlon.wasm + merlon.js + merlon.data,
// as the build compressed them for a server to send: brotli, and gzip for browsers without it) and the time from navigation to the first frame of the city
// that takes touches, in headless Chromium (software WebGL2) on an upright phone page, median of 5
// fresh loads (no cache, no service worker); then the running frame of the city and of a gate defence.
// Run after a web build: node bench/web-bench.mjs
import { statSync } from 'node:fs';
import path from 'node:path';

import { builtName, centre, launch, phone, probe, serve, site, waitForAsync, waitForScene } from '../tests/web/harness.mjs';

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

// The running frame: the time between the page's frames (requestAnimationFrame, which the game draws in)
// over 300 frames of the city as it stands with its townsfolk walking, and of the gate defence's field
// once its fight runs, after a second to settle. The page frames at most 60 times a second, so 16.7 ms
// is the floor: more is the game's frame.
const frameTimes = (page) => page.evaluate(() => new Promise((done) => {
  const gaps = [];
  let last = -1;
  const tick = (now) => {
    if (last >= 0) gaps.push(now - last);
    last = now;
    if (gaps.length < 300) requestAnimationFrame(tick);
    else done(gaps);
  };
  requestAnimationFrame(tick);
}));
const figures = (gaps) => {
  gaps.sort((a, b) => a - b);
  const at = (q) => gaps[Math.min(gaps.length - 1, Math.round(q * (gaps.length - 1)))];
  return `median ${at(0.5).toFixed(1)} ms, p99 ${at(0.99).toFixed(1)} ms`;
};
{
  const context = await browser.newContext({...phone, serviceWorkers: 'block'});
  const page = await context.newPage();
  await page.goto(server.url + 'sw.js');
  await page.evaluate(() => localStorage.setItem('merlon', JSON.stringify(
                          {app: 'merlon', layout: 1, entries: {tutorialProgress: ['int', 20], Level: ['int', 12], wallLevel: ['int', 8],
                                                               archerLevel: ['int', 8], towerLevel: ['int', 1], AdsConsent: ['string', 'Personalized'],
                                                               AdsStatusIsSet: ['string', 'Yes'], AdsEnabled: ['string', 'Yes']}})));
  await page.goto(server.url);
  await waitForScene(page, 'City', 60000);
  await page.waitForFunction(() => window.merlonCityAt !== undefined, null, {timeout: 60000});
  await page.waitForTimeout(1000);
  console.log(`running frame, the city: ${figures(await frameTimes(page))}`);
  // Into the gate defence, as the player goes: Defend, then the fight's start.
  const press = async (label) => {
    await page.waitForFunction(
        (l) => JSON.parse(UTF8ToString(Module._merlon_probe(0))).buttons.some((b) => b.label === l && b.responsive),
        label, {timeout: 30000});
    const button = (await probe(page)).buttons.find((b) => b.label === label && b.responsive);
    await page.touchscreen.tap(...centre(button.rect));
  };
  await press('CityBuilder.ToFightScene');
  await waitForScene(page, 'FightScene', 60000);
  await press('FightManager.StartFight');
  await page.waitForTimeout(6000);  // the first wave on the field
  console.log(`running frame, the gate defence (wave 12, as its fight runs): ${figures(await frameTimes(page))}`);
  await context.close();
}
await browser.close();
await server.stop();
