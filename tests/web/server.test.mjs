// What scripts/serve-web.py sends, asked directly (no browser): the compressed copy the request
// accepts, the file's type, Vary, cache headers by kind of file, revalidation, and nothing outside the
// site or under a copy's own name.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { after, before, test } from 'node:test';

import { builtName, serve, site } from './harness.mjs';

let server;
before(async () => { server = await serve(); });
after(async () => { await server?.stop(); });

function get(p, headers = {}) {
  return new Promise((resolve, reject) => {
    const {hostname, port} = new URL(server.url);
    const req = request({hostname, port, path: p, headers}, (res) => {  // the path as it is, not normalised
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    });
    req.on('error', reject);
    req.end();
  });
}

const immutable = 'public, max-age=31536000, immutable';

test('each file comes in the encoding the request takes, as its own type, with Vary', async () => {
  const wasm = builtName('merlon.wasm');
  const raw = readFileSync(path.join(site, wasm));
  const cases = [
    // [Accept-Encoding, the encoding sent]
    [undefined, undefined],
    ['gzip', 'gzip'],
    ['gzip, deflate, br', 'br'],
    ['br;q=0, gzip', 'gzip'],
    ['BR', 'br'],
    ['identity', undefined],
    ['deflate', undefined],
  ];
  for (const [accept, sent] of cases) {
    const r = await get('/' + wasm, accept ? {'Accept-Encoding': accept} : {});
    assert.equal(r.status, 200, accept);
    assert.equal(r.headers['content-type'], 'application/wasm', accept);
    assert.equal(r.headers['content-encoding'], sent, accept);
    assert.equal(r.headers.vary, 'Accept-Encoding', accept);
    assert.equal(r.headers['cache-control'], immutable, accept);
    assert.equal(Number(r.headers['content-length']), r.body.length, accept);
    const body = sent === 'br' ? brotliDecompressSync(r.body) : sent === 'gzip' ? gunzipSync(r.body) : r.body;
    assert.ok(body.equals(raw), `${accept}: the file itself`);
  }
});

test('the page, the manifest and the worker are revalidated; content-named files kept for good', async () => {
  const kinds = [
    ['/', 'text/html; charset=utf-8', 'no-cache'],
    ['/index.html', 'text/html; charset=utf-8', 'no-cache'],
    ['/sw.js', 'text/javascript; charset=utf-8', 'no-cache'],
    ['/manifest.webmanifest', 'application/manifest+json', 'no-cache'],
    ['/' + builtName('merlon.js'), 'text/javascript; charset=utf-8', immutable],
    ['/' + builtName('merlon.data'), 'application/octet-stream', immutable],
    ['/' + builtName('icon-192.png'), 'image/png', immutable],
  ];
  for (const [p, type, cache] of kinds) {
    const r = await get(p, {'Accept-Encoding': 'br'});
    assert.equal(r.status, 200, p);
    assert.equal(r.headers['content-type'], type, p);
    assert.equal(r.headers['cache-control'], cache, p);
    // An unchanged file costs a 304 with no body.
    const again = await get(p, {'Accept-Encoding': 'br', 'If-None-Match': r.headers.etag});
    assert.equal(again.status, 304, p);
    assert.equal(again.body.length, 0, p);
  }
  // The pictures are sent as they are (they are compressed already), so they vary by nothing.
  const icon = await get('/' + builtName('icon-192.png'), {'Accept-Encoding': 'br'});
  assert.equal(icon.headers['content-encoding'], undefined);
  assert.equal(icon.headers.vary, undefined);
  // Another encoding's tag does not match this one's copy.
  const br = await get('/sw.js', {'Accept-Encoding': 'br'});
  const gz = await get('/sw.js', {'Accept-Encoding': 'gzip', 'If-None-Match': br.headers.etag});
  assert.equal(gz.status, 200);
  assert.equal(gz.headers['content-encoding'], 'gzip');
});

test('nothing outside the site, and no copy under its own name', async () => {
  // The build's own folder is the site's parent: its cache file is there to be reached for.
  for (const p of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/sw.js.br', '/index.html.gz', '/nothing.js', '/.hidden']) {
    const r = await get(p);
    assert.equal(r.status, 404, p);
  }
});
