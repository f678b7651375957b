// A gate defence in the browser build, as a player on a phone fights it: out of the city through
// Defend, the wave started, the game sped up and squads deployed by touch, the enemy seen to march and
// the squad to walk out on the browser's navigation engine, the wave won, and back to the city with
// the new level saved. Pictures in out/web-shots/ (docs/screenshots/web/ with MERLON_UPDATE_SCREENSHOTS=1).
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { centre, launch, phone, probe, root, serve, storedEntries, waitForScene } from './harness.mjs';

const shots = process.env.MERLON_UPDATE_SCREENSHOTS === '1' ? path.join(root, 'docs', 'screenshots', 'web')
                                                             : path.join(root, 'out', 'web-shots');
mkdirSync(shots, {recursive: true});

let server, browser, page;
const errors = [];

before(async () => {
  server = await serve();
  browser = await launch();
  const context = await browser.newContext({...phone, serviceWorkers: 'block'});
  page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Controls are found by what they do (the driver's labels), as several share a name.
async function waitForLabel(label, timeout = 30000) {
  await page.waitForFunction(
      (l) => JSON.parse(UTF8ToString(Module._merlon_probe(0))).buttons.some((b) => b.label === l && b.responsive),
      label, {timeout});
  return (await probe(page)).buttons.find((b) => b.label === label && b.responsive);
}

async function press(label) {
  const button = await waitForLabel(label);
  await page.touchscreen.tap(...centre(button.rect));
}

const at = async (name) => (await probe(page, name)).at;
const flat = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

test('a gate defence is fought and won by touch, and the city keeps the new level', async () => {
  // A player with the barracks built and infantry equipped, who has answered the ads question.
  await page.goto(server.url + 'sw.js');  // a page of the origin, for its storage
  await page.evaluate(() => localStorage.setItem('merlon', JSON.stringify({app: 'merlon', layout: 1, entries: {
    tutorialProgress: ['int', 12], barracksState: ['string', 'built'], barracksLevel: ['int', 1],
    equippedInfantry: ['int', 1], Coins: ['int', 500], AdsConsent: ['string', 'Personalized']}})));
  await page.goto(server.url);
  await waitForScene(page, 'City');

  await press('CityBuilder.ToFightScene');
  await waitForScene(page, 'FightScene');
  // The preparation screen announces the wave's kinds beside the deck.
  await waitForLabel('FightManager.StartFight');
  assert.ok((await probe(page)).texts.includes('The enemy is coming with:'));
  await press('FightManager.StartFight');
  await press('GameSpeed.SetSpeed3');
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._merlon_probe(allocateUTF8('EnemySpearman')))).at,
                             null, {timeout: 20000});
  const enemyFrom = await at('EnemySpearman');

  await press('AllySpawner.SpawnInfantry');
  await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._merlon_probe(allocateUTF8('Infantry1')))).at,
                             null, {timeout: 20000});
  const squadFrom = await at('Infantry1');
  await page.waitForTimeout(1500);
  // Both sides walk: the enemy toward the gate, the squad out to meet it.
  assert.ok(flat(await at('EnemySpearman'), enemyFrom) > 1, `the enemy stood at ${enemyFrom}`);
  assert.ok(flat(await at('Infantry1'), squadFrom) > 1, `the squad stood at ${squadFrom}`);
  await page.screenshot({path: path.join(shots, '08-fight.png')});

  // More squads as the command points come in, until the wave is beaten.
  const end = Date.now() + 150000;
  for (;;) {
    const now = await probe(page);
    if (now.texts.includes('Victory! The gate holds')) break;
    assert.ok(!now.texts.some((t) => t === 'The gate has fallen'), `the gate fell: ${now.texts}`);
    assert.ok(Date.now() < end, `no victory yet: ${now.texts}`);
    const deploy = now.buttons.find((b) => b.label === 'AllySpawner.SpawnInfantry' && b.responsive);
    if (deploy) await page.touchscreen.tap(...centre(deploy.rect));
    await page.waitForTimeout(1000);
  }
  await page.screenshot({path: path.join(shots, '09-fight-won.png')});
  let entries = await storedEntries(page);
  assert.deepEqual(entries.Level, ['int', 2]);
  assert.ok(entries.Kills[1] >= 3, `kills ${entries.Kills}`);

  // Continue goes back to the preparation screen, whose own way back to the city is then pressed.
  await press('FightManager.GoNeutral');
  await page.waitForFunction(() => !JSON.parse(UTF8ToString(Module._merlon_probe(0))).texts.includes('Victory! The gate holds'),
                             null, {timeout: 10000});
  await press('FightManager.GoToCity');
  await waitForScene(page, 'City', 60000);
  entries = await storedEntries(page);
  assert.deepEqual(entries.fightSceneTutorialProgress, ['int', 9]);
  assert.deepEqual(errors, []);
});
