// What the browser tests share: the build served on a free local port, Debian's Chromium (never a
// downloaded browser) with a software WebGL2, a phone-sized touch page, and a look into the game.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = process.env.MERLON_SITE || path.join(root, 'build', 'web', 'site');

export const chromiumPath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p));

// WebGL2 without a GPU (SwiftShader), and nothing that reaches out to the network by itself.
export const chromiumArgs = [
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-default-apps',
];

// An upright phone: 390 × 844 CSS pixels at 3 device pixels each, touch, a mobile viewport.
export const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// Starts scripts/serve-web.py on a free port; resolves to {url, stop()}.
export function serve(dir = site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts', 'serve-web.py'), '--host', '127.0.0.1', '--port', '0',
                                     '--dir', dir, '--quiet'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving (http:\/\/\S+)/);
      if (m) resolve({url: m[1], stop: () => new Promise((done) => { server.once('exit', done); server.kill(); })});
    });
    server.once('exit', (code) => reject(new Error(`serve-web.py ended (${code}) before serving`)));
  });
}

export async function launch() {
  if (!chromiumPath) throw new Error('no chromium: run scripts/deps.sh');
  return chromium.launch({executablePath: chromiumPath, args: chromiumArgs});
}

// The game's own account of the screen (merlon_probe): scene, controls and texts in CSS pixels, and
// where a tap on the named world object would land.
export function probe(page, name) {
  return page.evaluate((n) => {
    const arg = n ? allocateUTF8(n) : 0;
    const text = UTF8ToString(Module._merlon_probe(arg));
    if (arg) _free(arg);
    return JSON.parse(text);
  }, name || '');
}

export async function waitForScene(page, scene, timeout = 30000) {
  await page.waitForFunction((s) => window.merlonReady && JSON.parse(UTF8ToString(Module._merlon_probe(0))).scene === s,
                             scene, {timeout});
}

export async function waitForButton(page, name, timeout = 15000) {
  await page.waitForFunction(
      (n) => JSON.parse(UTF8ToString(Module._merlon_probe(0))).buttons.some((b) => b.name === n && b.responsive),
      name, {timeout});
  return (await probe(page)).buttons.find((b) => b.name === name);
}

export function centre(rect) { return [(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2]; }

// The store as the page keeps it.
export function storedEntries(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('merlon') || '{"entries":{}}').entries);
}

// Waits until an async check in the page comes true (waitForFunction takes a promise for true).
export async function waitForAsync(page, check, arg, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await page.evaluate(check, arg)) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${check}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}
