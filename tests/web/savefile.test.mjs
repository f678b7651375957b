// The save as a file in the browser: the save panel says whether the browser keeps the save, export
// downloads it, and import takes a file from the picker, puts it in place of the save, downloads the
// replaced one and starts the page again; a refused file changes nothing. Recording is the panel's
// switch, and a report downloads the starting save and the game so far as one file, which the headless
// driver plays back to the same store.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { centre, launch, phone, probe, root, serve, storedEntries, waitForButton, waitForScene } from './harness.mjs';

// The headless driver that plays a report back: MERLON_DRIVE, or one built in this tree.
const drive = process.env.MERLON_DRIVE ||
              ['asan', 'release', 'debug'].map((b) => path.join(root, 'build', b, 'merlon-drive')).find((p) => existsSync(p));

let server, browser, context, page;
const errors = [];

before(async () => {
  server = await serve();
  browser = await launch();
  context = await browser.newContext(phone);
  page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url + 'sw.js');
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

// The page's downloads, as the game starts them (a link to a blob, clicked), and its file picker, kept
// in the page for the test to read.
async function watchDownloadsAndPicker() {
  await page.evaluate(() => {
    window.downloads = [];
    window.pickerOpened = 0;
    HTMLAnchorElement.prototype.click = function () {
      const name = this.download;
      fetch(this.href).then((r) => r.text()).then((text) => window.downloads.push({name, text}));
    };
    HTMLInputElement.prototype.click = function () {
      if (this.type === 'file') window.pickerOpened += 1;
    };
  });
}

async function waitForText(piece) {
  await page.waitForFunction((p) => JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.some((t) => t.includes(p)),
                             piece, {timeout: 10000});
}

// Waits for the page to start again after `mark` was set on the old one (a call made while it reloads
// fails: try again).
async function waitForRestart(mark) {
  const end = Date.now() + 30000;
  for (;;) {
    const started = await page.evaluate((m) => window[m] === undefined && window.merlonReady === true, mark)
                        .catch(() => false);
    if (started) break;
    assert.ok(Date.now() < end, 'the page did not start again');
    await new Promise((r) => setTimeout(r, 200));
  }
}

async function download(count) {
  await page.waitForFunction((n) => window.downloads.length >= n, count, {timeout: 10000});
  return page.evaluate((n) => window.downloads[n - 1], count);
}

// What the picker hands the game once a file is chosen.
function choose(text) {
  return page.evaluate((t) => {
    const at = allocateUTF8(t);
    Module._merlon_import(at);
    _free(at);
  }, text);
}

test('the save panel says whether the browser keeps the save, and export downloads it', async () => {
  await watchDownloadsAndPicker();
  await openSavePanel();
  await page.waitForFunction(() => Module.merlonPersisted !== null, null, {timeout: 10000});
  const texts = (await probe(page)).texts.join('\n');
  assert.match(texts, /This browser (keeps the save for good|may clear the save .*export it)/);
  await press('ExportSave');
  const exported = await download(1);
  assert.match(exported.name, /^merlon-save-\d{8}-\d{6}\.json$/);
  const file = JSON.parse(exported.text);
  assert.equal(file.format, 1);
  assert.deepEqual(file.keys.find((k) => k.key === 'Coins'), {key: 'Coins', type: 'int', value: 4321});
  assert.match(file.checksum, /^fnv1a64:[0-9a-f]{16}$/);
  assert.deepEqual(errors, []);
});

test('a damaged file is refused and changes nothing; a good one replaces the save', async () => {
  const exported = (await download(1)).text;
  await press('ImportSave');
  await page.waitForFunction(() => window.pickerOpened === 1, null, {timeout: 10000});
  const changed = exported.replace('"value": 4321', '"value": 99');
  assert.notEqual(changed, exported);
  const before = await storedEntries(page);
  await choose(changed);
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.some(
                                 (t) => t.includes('checksum does not match')), null, {timeout: 10000});
  assert.deepEqual(await storedEntries(page), before);

  // Another device's save: the same file with its own coins, sealed as the game seals it.
  const other = JSON.parse(exported);
  other.keys.find((k) => k.key === 'Coins').value = 77;
  delete other.checksum;
  const sealed = await page.evaluate((body) => {
    const at = allocateUTF8(body);
    const out = UTF8ToString(Module._merlon_seal(at));
    _free(at);
    return out;
  }, JSON.stringify(other));
  await page.evaluate(() => { window.beforeTheImport = true; });
  await choose(sealed);
  const kept = await download(2);
  assert.match(kept.name, /^merlon-save-\d{8}-\d{6}\.json$/);
  assert.equal(JSON.parse(kept.text).keys.find((k) => k.key === 'Coins').value, 4321, 'the replaced save is downloaded');
  // The page starts again, on the new save (a call made while it reloads fails: try again).
  const end = Date.now() + 30000;
  for (;;) {
    const started = await page.evaluate(() => window.beforeTheImport === undefined && window.merlonReady === true)
                        .catch(() => false);
    if (started) break;
    assert.ok(Date.now() < end, 'the page did not start again');
    await new Promise((r) => setTimeout(r, 200));
  }
  await waitForScene(page, 'City');
  assert.deepEqual((await storedEntries(page)).Coins, ['int', 77]);
  assert.deepEqual(errors, []);
});

test('recording is the save panel\'s switch, and a report downloads a recording that plays back', async () => {
  await watchDownloadsAndPicker();
  await openSavePanel();
  await waitForText('Recording: off');
  await press('ReportProblem');
  await waitForText('Nothing recorded to report');

  await page.evaluate(() => { window.beforeTheSwitch = true; });
  await press('RecordPlay');
  await waitForText('Recording from the title');
  await waitForRestart('beforeTheSwitch');
  assert.equal(await page.evaluate(() => localStorage.getItem('merlon.record')), '1');
  await waitForScene(page, 'City');

  // A little play, then the report.
  await watchDownloadsAndPicker();
  await press('PauseButton');
  await press('Mute');
  await press('SaveEntry');
  await waitForText('Recording: on');
  await press('ReportProblem');
  const report = await download(1);
  assert.match(report.name, /^merlon-report-\d{8}-\d{6}\.txt$/);
  assert.match(report.text, /^merlon-input 1\n/);
  assert.match(report.text, /\nstart-save \[.*"Coins","int",77\]/, 'it starts from the save the game started with');
  assert.match(report.text, /\nend \d+ [0-9a-f]{16}\n$/);
  await waitForText('Report downloaded as ' + report.name);

  // Played back headless, the game follows the recording to its end (its store hashes all agree) and
  // ends muted, as the page was.
  if (drive) {
    const dir = mkdtempSync(path.join(tmpdir(), 'merlon-report-'));
    try {
      const file = path.join(dir, report.name);
      writeFileSync(file, report.text);
      const run = spawnSync(drive, ['--replay', file], {encoding: 'utf8', timeout: 120000});
      assert.equal(run.status, 0, run.stderr);
      assert.match(run.stdout, /^replayed [1-9]\d* frames\n/);
      assert.match(run.stdout, /"Coins":77/);
    } finally {
      rmSync(dir, {recursive: true, force: true});
    }
  } else {
    console.log('# no merlon-drive built: the report was not played back');
  }

  // Switched off at once, with nothing to start again.
  await press('RecordPlay');
  await waitForText('Recording stopped');
  await waitForText('Recording: off');
  assert.equal(await page.evaluate(() => localStorage.getItem('merlon.record')), null);
  assert.deepEqual(errors, []);
});
