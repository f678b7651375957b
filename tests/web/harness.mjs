// What the browser tests share: the build served on a free local port, Debian's Chromium (never a
// downloaded browser) with a software WebGL2, a phone-sized touch page, and a look into the game.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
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

// Starts scripts/serve-web.py on a free port; resolves to {url, stop(), requests}: requests holds what
// the server answered, as it saw it ({method, path, status, encoding, bytes}, status line and headers
// counted in the bytes), in order.
export function serve(dir = site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts', 'serve-web.py'), '--host', '127.0.0.1', '--port', '0',
                                     '--dir', dir, '--quiet', '--log-requests'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    const requests = [];
    let out = '', url = null;
    server.stdout.on('data', (d) => {
      out += d;
      let nl;
      while ((nl = out.indexOf('\n')) >= 0) {
        const line = out.slice(0, nl);
        out = out.slice(nl + 1);
        const m = line.match(/^serving (http:\/\/\S+)/);
        if (m && !url) {
          url = m[1];
          resolve({url, requests, stop: () => new Promise((done) => {
            if (server.exitCode !== null) return done();
            server.once('exit', done);
            server.kill();
          })});
        } else if (line.startsWith('{')) {
          requests.push(JSON.parse(line));
        }
      }
    });
    server.once('exit', (code) => { if (!url) reject(new Error(`serve-web.py ended (${code}) before serving`)); });
  });
}

// A built site names the game's files by their content (merlon.<hash>.wasm): the name of the one
// built from `name` (merlon.wasm) in dir.
export function builtName(name, dir = site) {
  const dot = name.lastIndexOf('.');
  const pattern = new RegExp(`^${name.slice(0, dot).replace(/[-.]/g, '\\$&')}\\.[0-9a-f]{12}\\${name.slice(dot)}$`);
  const found = readdirSync(dir).filter((f) => pattern.test(f));
  if (found.length !== 1) throw new Error(`${name} in ${dir}: ${found.length ? found.join(', ') : 'none'} (build the web preset)`);
  return found[0];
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
