// The browser build in Debian's chromium (headless, SwiftShader's WebGL 2), as a phone: 390x844 CSS
// pixels at ratio 3, touch. Serves build/web/app on 127.0.0.1 and checks that the page loads without
// a console error, shows its first frame in time at the phone's full resolution, that a touch
// shoots (the score rises) and starts the sound, that going to the background pauses and saves,
// that the bot started from the address finishes a level, that a reload keeps the money and that
// a second tab is refused. Screenshots go to the output folder; the figures are printed.
//
//   node tests/web/browser-test.mjs WEB_DIR OUT_DIR [FIRST_PORT]
// The server takes the first free port of FIRST_PORT..FIRST_PORT+9 (other checkouts may be testing).
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const [webDir, outDir, portArg] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: browser-test.mjs WEB_DIR OUT_DIR [PORT]');
  process.exit(2);
}
const firstPort = Number(portArg || 8180);
// SwiftShader draws on the CPU and the machine may be shared: generous, but a hang still fails.
const FIRST_FRAME_LIMIT_MS = 30000;
const LEVEL_LIMIT_MS = 300000;

const results = [];
let failures = 0;
function check(name, ok, detail = '') {
  results.push({ name, ok });
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' — ' + detail : ''}`);
}

// A plain static server: the page, its code and its packed assets.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'hooprun.html';
  const file = path.resolve(webDir, path.normalize(name));
  if (!file.startsWith(path.resolve(webDir)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
let port = 0;
for (let p = firstPort; p < firstPort + 10 && !port; p++) {
  try {
    await new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(p, '127.0.0.1', () => { server.off('error', reject); resolve(); });
    });
    port = p;
  } catch (e) {
    if (e.code !== 'EADDRINUSE') throw e;
  }
}
if (!port) {
  console.error(`browser-test: no free port in ${firstPort}..${firstPort + 9}`);
  process.exit(1);
}
const base = `http://127.0.0.1:${port}/hooprun.html`;

fs.mkdirSync(outDir, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hooprun-chromium-'));
const args = [
  '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--no-default-browser-check', '--disable-quic', '--disable-default-apps', '--disable-extensions',
  '--disable-domain-reliability', '--metrics-recording-only', '--mute-audio',
  // As a phone's browser: sound only after a touch.
  '--autoplay-policy=user-gesture-required',
  // Frames keep coming in a page that is not in front (the test switches between two tabs).
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses to run as root otherwise
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: 'new', args, userDataDir: profile, dumpio: !!process.env.HOOPRUN_WEB_TEST_VERBOSE,
});

const phone = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
};

const pages = [];
async function openPage(label) {
  const page = await browser.newPage();
  await page.emulate(phone);
  const errors = [];
  const log = [];
  page.on('console', (m) => {
    log.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e.stack || e)));
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()}`));
  const cdp = await page.target().createCDPSession();
  const p = { page, errors, log, cdp, label };
  pages.push(p);
  return p;
}

// Null until the game has started (the code ready, the saves loaded), and while the page navigates.
async function state(p) {
  try {
    return await p.page.evaluate(() => (window.Module && Module.calledRun ? JSON.parse(UTF8ToString(Module._hooprun_state())) : null));
  } catch (e) {
    if (/context was destroyed|Cannot find context/.test(e.message)) return null;
    throw e;
  }
}

async function waitFor(p, what, fn, limitMs) {
  const start = Date.now();
  for (;;) {
    const v = await fn();
    if (v) return Date.now() - start;
    if (Date.now() - start > limitMs) throw new Error(`${p.label}: ${what} not within ${limitMs} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function tap(p, x, y, holdMs = 80) {
  const point = { x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
  await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await new Promise((r) => setTimeout(r, holdMs));
  await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function shot(p, name) {
  const file = path.join(outDir, name);
  await p.page.screenshot({ path: file });
  return file;
}

function percentile(sorted, f) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.ceil(f * sorted.length) - 1)] : 0;
}

let exitCode = 1;
let step = 'start';
try {
  step = 'load';
  // 1. The page loads; the first frame comes in time, at the phone's full resolution.
  const a = await openPage('first tab');
  const t0 = Date.now();
  await a.page.goto(base, { waitUntil: 'load' });
  await waitFor(a, 'the first frame', async () => ((await state(a))?.frames ?? 0) > 0, FIRST_FRAME_LIMIT_MS);
  const firstFrameTotal = Date.now() - t0;
  check(`first frame within ${FIRST_FRAME_LIMIT_MS} ms`, true, `${firstFrameTotal} ms from navigation`);
  let s = await state(a);
  check('the drawing buffer is the phone screen (1170x2532)', s.width === 1170 && s.height === 2532, `${s.width}x${s.height}`);
  // The splash and the menu: let the first level's screen come up before looking.
  await waitFor(a, 'the level', async () => (await state(a))?.levelStarted, 60000);
  await new Promise((r) => setTimeout(r, 1500));
  await shot(a, 'web-level.png');

  step = 'touch';
  // 2. A touch shoots: taps on the middle of the screen until the score rises.
  const before = (await state(a)).score;
  const audioBefore = await a.page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
  let after = before;
  for (let i = 0; i < 40 && after <= before; i++) {
    await tap(a, 195 + ((i * 37) % 60) - 30, 480 + ((i * 53) % 80) - 40);
    await new Promise((r) => setTimeout(r, 450));
    after = (await state(a)).score;
  }
  check('a touch shoots and the score rises', after > before, `score ${before} -> ${after}`);
  await shot(a, 'web-after-shots.png');
  const audioAfter = await a.page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
  check('the sound runs after the first touch', audioAfter === 'running', `audio context ${audioBefore} -> ${audioAfter}`);

  step = 'background';
  // 3. The background pauses and saves: no frame is stepped while hidden, the saves are synced.
  const syncsBefore = await a.page.evaluate(() => Module.hooprunSyncs);
  const setHidden = (hidden) => a.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await new Promise((r) => setTimeout(r, 700));
  const framesHidden = (await state(a)).frames;
  await new Promise((r) => setTimeout(r, 700));
  const framesStill = (await state(a)).frames;
  const syncsHidden = await a.page.evaluate(() => Module.hooprunSyncs);
  check('in the background nothing is drawn', framesStill === framesHidden, `frames ${framesHidden} -> ${framesStill}`);
  check('going to the background saves', syncsHidden > syncsBefore && a.log.some((l) => l.includes('in the background')), `syncs ${syncsBefore} -> ${syncsHidden}`);
  await setHidden(false);
  await waitFor(a, 'frames after the foreground', async () => (await state(a)).frames > framesStill, 10000);

  step = 'bot';
  // 4. The bot from the address finishes a level; the money is credited and stored.
  const balanceBefore = (await state(a)).balance;
  const times = [];
  await a.page.goto(`${base}?autoplay=1&seed=7`, { waitUntil: 'load' });
  await waitFor(a, 'the first frame of the bot run', async () => ((await state(a))?.frames ?? 0) > 0, FIRST_FRAME_LIMIT_MS);
  // Frame times while the bot plays, as the page sees them (requestAnimationFrame).
  await a.page.evaluate(() => {
    window.hooprunFrameTimes = [];
    let last = 0;
    const tick = (t) => { if (last) window.hooprunFrameTimes.push(t - last); last = t; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const levelMs = await waitFor(a, 'the end of the bot run', () => a.page.evaluate(() => Module.hooprunRunOver !== undefined), LEVEL_LIMIT_MS);
  const runOver = await a.page.evaluate(() => Module.hooprunRunOver);
  times.push(...(await a.page.evaluate(() => window.hooprunFrameTimes)));
  s = await state(a);
  check('?autoplay=1 finishes a level', runOver === 0 && a.log.some((l) => l.includes('"summary":true') && l.includes('"finished":1')), `exit ${runOver} after ${levelMs} ms`);
  check('the level pays money', s.balance > balanceBefore, `balance ${balanceBefore} -> ${s.balance}`);
  await shot(a, 'web-autoplay-end.png');
  await waitFor(a, 'the saves stored', () => a.page.evaluate(() => Module.hooprunSyncs > 0), 10000);
  await new Promise((r) => setTimeout(r, 500));

  step = 'reload';
  // 5. A reload keeps the money.
  const balance = s.balance;
  await a.page.reload({ waitUntil: 'load' });
  await waitFor(a, 'the first frame after the reload', async () => ((await state(a))?.frames ?? 0) > 0, FIRST_FRAME_LIMIT_MS);
  await waitFor(a, 'the level after the reload', async () => (await state(a))?.levelStarted, 60000);
  s = await state(a);
  check('a reload keeps the money', s.balance === balance, `balance ${balance} -> ${s.balance}`);
  await shot(a, 'web-after-reload.png');
  check('no console error', a.errors.length === 0, a.errors.slice(0, 5).join(' | '));

  step = 'second tab';
  // 6. A second tab on the same saves is refused while the first is open.
  const b = await openPage('second tab');
  await b.page.goto(base, { waitUntil: 'load' });
  await waitFor(b, 'the refusal', () => b.page.evaluate(() => Module.hooprunRefused === true), 15000);
  const refusal = await b.page.$eval('#status', (e) => e.textContent);
  await new Promise((r) => setTimeout(r, 500));
  check('a second tab is refused', refusal.includes('another tab') && (await state(b)) === null, refusal);
  await shot(b, 'web-second-tab.png');
  check('the second tab logs no error', b.errors.length === 0, b.errors.join(' | '));


  times.sort((x, y) => x - y);
  console.log(`figures: first frame ${firstFrameTotal} ms from navigation; frame time (requestAnimationFrame, ${times.length} frames) ` +
    `p50 ${percentile(times, 0.5).toFixed(1)} ms, p95 ${percentile(times, 0.95).toFixed(1)} ms, p99 ${percentile(times, 0.99).toFixed(1)} ms; ` +
    `bot level ${(levelMs / 1000).toFixed(1)} s`);
  console.log(`screenshots in ${outDir}`);
  exitCode = failures === 0 ? 0 : 1;
} catch (e) {
  console.log(`FAIL (at: ${step}) ${e.message}`);
  if (process.env.HOOPRUN_WEB_TEST_VERBOSE) console.log(e.stack);
  failures++;
  // What the pages said, to see why.
  for (const p of pages) {
    console.log(`--- ${p.label}: the last lines of its console`);
    for (const line of p.log.slice(-40)) console.log(`  ${line}`);
    for (const err of p.errors) console.log(`  error: ${err}`);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
const passed = results.filter((r) => r.ok).length;
console.log(`${passed} passed, ${failures} failed`);
process.exit(failures === 0 ? exitCode : 1);
