// What the browser tests share: the build served on a free local port, Debian's Chromium or Firefox ESR
// (never a downloaded browser) with a software WebGL2, a phone-sized touch page, and a look into the
// game. Both browsers are driven over WebDriver BiDi by puppeteer-core, behind the few calls the tests
// make (the page and context objects below). MERLON_BROWSER=firefox runs the tests in Firefox, which
// has WebGL2 only with a display: on an X server of its own (Xvfb) when none is given.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = process.env.MERLON_SITE || path.join(root, 'build', 'web', 'site');

export const browserName = process.env.MERLON_BROWSER || 'chromium';
if (!['chromium', 'firefox'].includes(browserName)) throw new Error(`MERLON_BROWSER is chromium or firefox, not ${browserName}`);

export const chromiumPath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p));
export const firefoxPath = ['/usr/bin/firefox-esr', '/usr/bin/firefox'].find((p) => existsSync(p));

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

// Firefox's settings for the tests: touch events as a phone's browser has them, and nothing that
// reaches out to the network by itself.
const firefoxPrefs = {
  'dom.w3c_touch_events.enabled': 1,
  'app.update.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'extensions.update.enabled': false,
  // The game asks to keep its save (navigator.storage.persist()): answered as a player who allows it.
  'dom.storageManager.prompt.testing': true,
  'dom.storageManager.prompt.testing.allow': true,
};

// An X server on a free display, for Firefox's WebGL2; resolves to {display, stop()}.
function startXvfb() {
  return new Promise((resolve, reject) => {
    // It says what it tried on the way to a free display; that is kept for when it finds none.
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                    {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
    let said = '';
    x.stderr.on('data', (d) => { said += d; });
    x.once('error', (e) => reject(new Error(`no Xvfb (run scripts/deps.sh --web): ${e.message}`)));
    x.once('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it was ready: ${said}`)));
    x.stdio[3].once('data', (d) => resolve({display: ':' + String(d).trim(), stop: () => x.kill()}));
  });
}

// A sound server with no sound card behind it, for Firefox: without one its audio contexts never run
// (Chromium has a silent output of its own). Resolves to {server, stop()}.
async function startPulse() {
  const dir = mkdtempSync(path.join(tmpdir(), 'merlon-pulse-'));
  const socket = path.join(dir, 'native');
  const pulse = spawn('pulseaudio', ['--daemonize=no', '--exit-idle-time=-1', '-n', '--use-pid-file=no',
                                     '-L', 'module-null-sink', '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
                      {stdio: ['ignore', 'ignore', 'pipe'], env: {...process.env, HOME: dir}});
  let said = '';
  pulse.stderr.on('data', (d) => { said += d; });
  const stop = () => {
    pulse.kill();
    rmSync(dir, {recursive: true, force: true});
  };
  const end = Date.now() + 10000;
  await new Promise((resolve, reject) => {
    pulse.once('error', (e) => reject(new Error(`no pulseaudio (run scripts/deps.sh --web): ${e.message}`)));
    const look = () => {
      if (existsSync(socket)) return resolve();
      if (pulse.exitCode !== null || Date.now() > end) return reject(new Error(`pulseaudio did not start: ${said}`));
      setTimeout(look, 50);
    };
    look();
  }).catch((e) => {
    stop();
    throw e;
  });
  return {server: `unix:${socket}`, stop};
}

export async function launch() {
  let browser;
  const helpers = [];
  if (browserName === 'firefox') {
    if (!firefoxPath) throw new Error('no firefox-esr: run scripts/deps.sh --web');
    const env = {...process.env};
    if (!env.DISPLAY) {
      const xvfb = await startXvfb();
      helpers.push(xvfb);
      env.DISPLAY = xvfb.display;
    }
    if (!env.PULSE_SERVER) {
      const pulse = await startPulse();
      helpers.push(pulse);
      env.PULSE_SERVER = pulse.server;
    }
    try {
      browser = await puppeteer.launch({browser: 'firefox', protocol: 'webDriverBiDi', executablePath: firefoxPath,
                                        headless: false, env, extraPrefsFirefox: firefoxPrefs, defaultViewport: null});
    } catch (e) {
      for (const h of helpers) h.stop();
      throw e;
    }
  } else {
    if (!chromiumPath) throw new Error('no chromium: run scripts/deps.sh --web');
    browser = await puppeteer.launch({browser: 'chrome', protocol: 'webDriverBiDi', executablePath: chromiumPath,
                                      headless: true, args: [...chromiumArgs, '--no-sandbox'], defaultViewport: null});
  }
  return new Browser(browser, helpers);
}

// The calls the tests make, on either browser.
class Browser {
  constructor(browser, helpers) {
    this.browser = browser;
    this.helpers = helpers;  // the X and sound servers started for it
  }
  // options: a page size ({viewport, deviceScaleFactor, isMobile, hasTouch}, as `phone`), and
  // serviceWorkers: 'block' for pages that never register the game's worker.
  async newContext(options = {}) { return new Context(await this.browser.createBrowserContext(), options); }
  async close() {
    try {
      await this.browser.close();
    } finally {
      for (const h of this.helpers) h.stop();
    }
  }
}

class Context {
  constructor(context, options) {
    this.context = context;
    this.options = options;
  }
  viewport(size = this.options.viewport) {
    const o = this.options;
    return size && {...size, deviceScaleFactor: o.deviceScaleFactor ?? 1, isMobile: !!o.isMobile, hasTouch: !!o.hasTouch};
  }
  async newPage() {
    const page = await this.context.newPage();
    if (this.viewport()) await page.setViewport(this.viewport());
    if (this.options.serviceWorkers === 'block')
      await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
    return new Page(page, this);
  }
  close() { return this.context.close(); }
}

const waitUntil = {load: 'load', domcontentloaded: 'domcontentloaded', commit: 'domcontentloaded'};

class Page {
  constructor(page, context) {
    this.page = page;
    this.context = context;
    this.touchscreen = {tap: (x, y) => this.tap(x, y)};
  }
  // A finger's tap, as WebDriver BiDi's touch actions. puppeteer's own tap gives the touch an
  // altitude angle, which Firefox refuses; the rest is what it sends.
  tap(x, y) {
    const touch = {width: 1, height: 1, pressure: 0.5};
    return this.page.mainFrame().browsingContext.performActions([{
      type: 'pointer', id: 'finger', parameters: {pointerType: 'touch'},
      actions: [{type: 'pointerMove', x: Math.round(x), y: Math.round(y)}, {...touch, type: 'pointerDown', button: 0},
                {...touch, type: 'pointerUp', button: 0}],
    }]);
  }
  goto(url, options = {}) { return this.page.goto(url, {waitUntil: waitUntil[options.waitUntil || 'load'], timeout: 60000}); }
  reload() { return this.page.reload({waitUntil: 'load', timeout: 60000}); }
  goBack() { return this.page.goBack({timeout: 30000}); }
  url() { return this.page.url(); }
  title() { return this.page.title(); }
  close() { return this.page.close(); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  // Resolves once fn(arg) in the page is truthy, looked at every frame or every `polling` ms.
  async waitForFunction(fn, arg, {timeout = 30000, polling = 'raf'} = {}) {
    await this.page.waitForFunction(fn, {timeout, polling}, arg);
  }
  waitForTimeout(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }
  screenshot({path}) { return this.page.screenshot({path}); }
  setViewportSize(size) { return this.page.setViewport(this.context.viewport(size)); }
  textContent(selector) { return this.page.$eval(selector, (e) => e.textContent); }
  // 'pageerror' hands over an Error, 'console' a message with text().
  on(event, listener) {
    if (event === 'pageerror') this.page.on('pageerror', (e) => listener(e instanceof Error ? e : new Error(String(e))));
    else if (event === 'console') this.page.on('console', (m) => listener({text: () => m.text()}));
    else throw new Error(`no page event ${event} in the harness`);
  }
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
  // A new save's title waits for the player: on the way into the city, the ads question over it is
  // answered and Play is tapped, as a new player would (a returning player's title moves on by itself).
  if (scene === 'City') {
    const until = Date.now() + timeout;
    while (Date.now() < until) {
      const now = await page.evaluate(
          () => window.merlonReady ? JSON.parse(UTF8ToString(Module._merlon_probe(0))) : null);
      if (now && now.scene === 'City') return;
      // Only a title that waits: a returning player's ads question is left for the city, where it is
      // asked over the city.
      if (now && now.scene === 'Start' && now.titleWaits) {
        const next = now.buttons.find((b) => b.responsive && ['ConsentDialog.Personalized', 'SkipTutorialOffer.Play'].includes(b.label));
        if (next) await page.touchscreen.tap(...centre(next.rect));
      }
      await new Promise((r) => setTimeout(r, 200));
    }
  }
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
