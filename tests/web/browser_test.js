'use strict';
// The web build on an emulated phone (390 x 844 at 3 device pixels, touch) in headless Chromium,
// driven through the DevTools protocol so that every touch arrives as the browser's own events.
// One browser, one profile, one build, in the order a player meets them:
//  1. the bot wins level 0 (seed 7), the picture of the level is not blank and shows the bar,
//     the run stops at its frame budget and saves its settings; the service worker and the
//     manifest are accepted meanwhile;
//  2. a reload is served by the worker and finds those settings; the page fills the screen and
//     neither scrolls nor zooms under a swipe, a pinch or a double tap; the first touch starts the
//     music, heard on the page's audio output; the start button and items are touched, with two
//     fingers too, and the items are in the bar; the screen is kept awake in the level only; the
//     settings panel switches the music off, and the output falls silent but for a tap's sound;
//  3. with the server gone, a reload still starts and plays, with the music still off;
//  4. turned on its side, the page letterboxes the upright game;
//  5. a new build served there replaces the old one as a whole once the old page is closed, and
//     one whose files are not all its own is refused.
// Arguments: --source DIR --build DIR (the web build) --modules DIR (where npm put puppeteer-core)
// [--keep DIR] (pictures of each step).
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { PHONE, PHONE_LANDSCAPE, launch, serve, earOnTheOutput } = require('./chromium_client');

const SEED = 7;
// Level 0 is won (its win panel shown) within its first 900 frames with this seed; the bot stops at the budget.
const LEVEL0_FRAMES = 900;
const BAR_RGB = [235, 182, 121];
const NORMAL = 'Main/Canvas/Normal/';
const START = NORMAL + 'PanelHall/panel/Start';
const SETTINGS_BUTTON = NORMAL + 'PanelMain/panel/backBtn';
const SETTINGS = NORMAL + 'PanelGameSetting/Panel/middleBG/';
// RMS on the output: above 0.003 is heard, below 0.0002 is silence.

function option(name) {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : undefined;
}

const steps = [];
let stepStart = Date.now();
function passed(what) {
  const now = Date.now();
  steps.push(`${what} (${((now - stepStart) / 1000).toFixed(1)} s)`);
  console.log(`ok: ${what} (${((now - stepStart) / 1000).toFixed(1)} s)`);
  stepStart = now;
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// The page's report (see index.html): the texts of its <pre id=...> elements.
function report(page) {
  return page.evaluate(() => {
    const texts = {};
    for (const e of document.querySelectorAll('#report pre')) texts[e.id] = e.textContent;
    return texts;
  });
}

// Waits, polling the page every 50 ms, for `fn` (run in the page) to answer truly; its answer.
async function until(page, what, fn, arg, timeout = 30000) {
  try {
    const handle = await page.waitForFunction(fn, { polling: 50, timeout }, arg);
    return await handle.jsonValue();
  } catch (e) {
    throw new Error(`${what}: not within ${timeout / 1000} s (${e.message.split('\n')[0]})`);
  }
}

// Helpers every page gets, for the waits above.
function pageHelpers() {
  window.game = () => {
    try {
      return Module.gameState();
    } catch (e) {
      return null; // not running yet
    }
  };
  window.panelOpen = (name) => {
    const s = window.game();
    return !!s && s.panels.includes(name);
  };
  window.inBar = () => {
    const s = window.game();
    return s ? s.bar.filter((k) => k !== 'nont' && k[0] !== 'w') : [];
  };
  // Heard: some RMS above `level` since `t` (page time).
  window.heardSince = (t, level) => window.heard.some(([at, rms]) => at > t && rms > level);
  // Silence: for the last `ms`, no RMS above `level`.
  window.silentFor = (ms, level) => {
    const now = performance.now();
    const recent = window.heard.filter(([at]) => at > now - ms);
    return recent.length >= ms / 40 && window.heard.length > 0 && window.heard[0][0] < now - ms &&
           recent.every(([, rms]) => rms < level);
  };
  // The canvas's picture (it keeps its last frame), sampled every `step` device pixels.
  window.picture = (step) => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, 0, 0);
    const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
    const rows = [];
    for (let y = 0; y < copy.height; y += step) {
      const row = [];
      for (let x = 0; x < copy.width; x += step) {
        const i = (y * copy.width + x) * 4;
        row.push([data[i], data[i + 1], data[i + 2]]);
      }
      rows.push(row);
    }
    return rows;
  };
}

// Not blank, and the bar across a row of the lower half.
function checkPicture(rows, what) {
  const colours = new Set(rows.flat().map((px) => px.join(',')));
  check(colours.size >= 300, `${what} is blank or nearly (${colours.size} colours)`);
  const near = (px) => px.every((v, i) => Math.abs(v - BAR_RGB[i]) <= 25);
  let best = 0;
  for (const row of rows.slice(rows.length >> 1)) best = Math.max(best, row.filter(near).length / row.length);
  check(best >= 0.4, `${what} shows no bar (at most ${Math.round(best * 100)}% of a row has its colour)`);
  return { colours: colours.size, bar: best };
}

async function keepPicture(page, keep, name) {
  if (keep) await page.screenshot({ path: path.join(keep, name + '.png') });
}

// The uncovered items on show, with where they are on the page.
async function freeItems(page) {
  return page.evaluate(() => game().heap.filter((h) => h.active && !h.flying && h.covered === 0)
    .map((h) => ({ path: h.path, kind: h.kind, at: Module.where(h.path) }))
    .filter((h) => h.at));
}

async function where(page, objectPath) {
  const at = await page.evaluate((p) => Module.where(p), objectPath);
  check(at, `${objectPath} is not on the page`);
  return at;
}

async function touch(page, objectPath) {
  const [x, y] = await where(page, objectPath);
  await page.touchscreen.tap(x, y);
}

async function waitForHall(page, what) {
  await until(page, `${what}: the hall`, () => Module.firstFrameAt !== undefined && panelOpen('PanelHall'),
              undefined, 60000);
}

// Touches the start button and waits for the level to be in play.
async function startLevel(page) {
  await touch(page, START);
  await until(page, 'the level after a touch on the start button',
              () => panelOpen('PanelMain') && game().gameState === 'Runtime' && game().heap.length > 0);
}

// Takes an uncovered item by touch; the bar then holds `expect` items. `avoid` keeps three of a
// kind out of the bar (they would break).
async function takeItem(page, expect, avoid = []) {
  await until(page, 'the items at rest', () => game().flying === 0 && game().tapLock === 0);
  const items = (await freeItems(page)).filter((h) => !avoid.includes(h.kind));
  check(items.length > 0, 'no uncovered item to touch');
  await page.touchscreen.tap(items[0].at[0], items[0].at[1]);
  await until(page, `item ${items[0].path} in the bar after a touch`, (n) => inBar().length === n, expect);
  return items[0];
}

// A build that differs from `build` in its page only, with its own worker (made as a build makes
// it), in `work`/next: the files, the cache's name.
function nextBuild(source, build, work) {
  const folder = path.join(work, 'next');
  fs.mkdirSync(folder);
  for (const name of fs.readdirSync(build)) {
    if (/^(tripleheap\.(js|wasm|data)|manifest\.webmanifest|icon-\d+\.png)$/.test(name))
      fs.symlinkSync(path.join(build, name), path.join(folder, name));
  }
  fs.writeFileSync(path.join(folder, 'index.html'),
                   fs.readFileSync(path.join(build, 'index.html'), 'utf8')
                     .replace('</head>', '<meta name="tripleheap-build" content="next">\n</head>'));
  const made = childProcess.spawnSync('cmake', [`-DFOLDER=${folder}`,
    `-DTEMPLATE=${path.join(source, 'src', 'app', 'web', 'service-worker.js')}`,
    '-P', path.join(source, 'cmake', 'web-offline.cmake')], { encoding: 'utf8' });
  check(made.status === 0, `cmake/web-offline.cmake failed: ${made.stderr}`);
  const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  return { folder, hash: /const BUILD = '(\w+)'/.exec(worker)[1],
           files: JSON.parse(/const FILES = (\{[^}]*\});/.exec(worker)[1]) };
}

async function main() {
  const source = option('source');
  const build = option('build');
  const keep = option('keep');
  const puppeteer = require(path.resolve(option('modules'), 'puppeteer-core'));
  if (keep) fs.mkdirSync(keep, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tripleheap-web-'));
  const started = Date.now();
  let server = await serve(source, build);
  const { port } = server;
  const base = server.url + 'index.html';
  const browser = await launch(puppeteer, path.join(work, 'profile'));
  let page;
  try {
    page = await browser.newPage();
    // The bot's run draws every frame: at 1 device pixel (in software GL) it takes half the time.
    await page.emulate({ ...PHONE, viewport: { ...PHONE.viewport, deviceScaleFactor: 1 } });
    await page.evaluateOnNewDocument(earOnTheOutput);
    await page.evaluateOnNewDocument(pageHelpers);
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));

    // 1. The bot plays level 0 on a first visit.
    await page.goto(`${base}?autoplay&seed=${SEED}&ads=success&frames=${LEVEL0_FRAMES}`);
    await until(page, 'the bot in level 0 with an item in the bar',
                () => panelOpen('PanelMain') && inBar().length > 0, undefined, 120000);
    const picture = checkPicture(await page.evaluate(() => picture(4)), 'the picture of level 0');
    await keepPicture(page, keep, 'level0');
    await until(page, "the bot's run to its end", () => document.getElementById('result').textContent !== '',
                undefined, 180000);
    const first = await report(page);
    check(/^level=0 result=won /m.test(first.log), `the bot did not win level 0:\n${JSON.stringify(first, null, 1)}`);
    check(first.result.trim() === 'exit=2' && first.log.includes('frame limit'),
          `the run did not end at its frame budget after level 0:\n${JSON.stringify(first, null, 1)}`);
    const saved = JSON.parse(first.saved || '{}');
    check(Object.keys(saved).length > 0, `the run saved no settings:\n${JSON.stringify(first, null, 1)}`);
    check(first.awake.startsWith('held\n') && first.awake.trim().endsWith('released'),
          `the screen was not kept awake for the level only: ${JSON.stringify(first.awake)}`);
    passed(`the bot won level 0 (${picture.colours} colours, the bar across ` +
           `${Math.round(picture.bar * 100)}% of a row; the screen kept awake for the level)`);

    // The browser's own word on the web app: the manifest without errors, the worker active.
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.url.endsWith('/manifest.webmanifest') && manifest.errors.length === 0,
          `the manifest was not accepted: ${JSON.stringify(manifest.errors)} (${manifest.url})`);
    const parsed = JSON.parse(manifest.data);
    check(parsed.display === 'standalone' && parsed.orientation === 'portrait' &&
          parsed.icons.map((i) => i.sizes).join() === '192x192,512x512',
          `the manifest lacks what an installed app needs: ${manifest.data}`);
    for (const icon of parsed.icons) {
      const answer = await page.evaluate(async (src) => {
        const r = await fetch(src);
        const image = await createImageBitmap(await r.blob());
        return `${image.width}x${image.height}`;
      }, icon.src);
      check(answer === icon.sizes, `icon ${icon.src} is ${answer}, not ${icon.sizes}`);
    }
    const cacheName = await until(page, 'the service worker active with its cache', async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const names = await caches.keys();
      return r && r.active && r.active.state === 'activated' && names.length === 1 && names[0];
    });
    const worker = fs.readFileSync(path.join(build, 'sw.js'), 'utf8');
    check(cacheName === 'tripleheap-' + /const BUILD = '(\w+)'/.exec(worker)[1],
          `the worker's cache is ${cacheName}, not this build's`);
    passed(`the manifest and the service worker were accepted (cache ${cacheName})`);

    // 2. A player's visit: the page comes from the worker, with the settings the bot saved.
    await page.emulate(PHONE);
    await page.goto(`${base}?seed=${SEED}`);
    await waitForHall(page, 'the second visit');
    const again = await report(page);
    check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the second visit is not served by the worker');
    check(JSON.stringify(JSON.parse(again.restored || '{}')) === JSON.stringify(saved),
          `a reload did not find the saved settings:\nsaved ${JSON.stringify(saved)}\nrestored ${again.restored}`);
    const screen = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const c = document.getElementById('canvas');
      return { rect: [r.left, r.top, r.width, r.height], pixels: [c.width, c.height],
               scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight] };
    });
    check(screen.rect.join() === '0,0,390,844' && screen.pixels.join() === '1170,2532' &&
          screen.scroll.join() === '390,844',
          `the page does not fill the phone's screen exactly: ${JSON.stringify(screen)}`);
    passed('a reload came from the service worker with the saved settings; the page fills the screen');

    // Swipes, pinches and double taps where the hall has nothing to press: nothing moves.
    const quiet = () => page.evaluate(() => [scrollX, scrollY, visualViewport.scale, visualViewport.offsetTop,
                                             document.scrollingElement.scrollTop]);
    const before = JSON.stringify(await quiet());
    const heardFrom = await page.evaluate(() => performance.now());
    const finger = await page.touchscreen.touchStart(195, 150);
    for (let y = 170; y <= 450; y += 40) await finger.move(195, y);
    await finger.end();
    const swipeUp = await page.touchscreen.touchStart(195, 450);
    for (let y = 430; y >= 150; y -= 40) await swipeUp.move(195, y);
    await swipeUp.end();
    const left = await page.touchscreen.touchStart(170, 200);
    const right = await page.touchscreen.touchStart(220, 200);
    for (let d = 10; d <= 120; d += 10) {
      await left.move(170 - d, 200 - d / 2);
      await right.move(220 + d, 200 + d / 2);
    }
    await left.end();
    await right.end();
    await page.touchscreen.tap(195, 120);
    await page.touchscreen.tap(195, 120);
    await until(page, 'the page still after the gestures', (was) => {
      const now = JSON.stringify([scrollX, scrollY, visualViewport.scale, visualViewport.offsetTop,
                                  document.scrollingElement.scrollTop]);
      return now === was;
    }, before, 2000);
    passed(`a swipe, a pinch and a double tap neither scrolled nor zoomed the page (${before})`);

    // The music is heard once the page has been touched, and goes on.
    await until(page, 'the music on the audio output after the first touch',
                (t) => heardSince(t, 0.003), heardFrom, 10000);
    await new Promise((r) => setTimeout(r, 600));
    const music = await page.evaluate(() => heard.filter(([at]) => at > performance.now() - 500).map(([, rms]) => rms));
    check(music.filter((rms) => rms > 0.001).length >= 0.8 * music.length,
          `the music does not go on after the first touch: ${music.map((v) => v.toFixed(4))}`);
    passed('the music is heard after the first touch, and goes on');

    await startLevel(page);
    await until(page, 'the screen kept awake in the level', () => Module.screenAwake(), undefined, 5000);
    const one = await takeItem(page, 1);
    // Two fingers: the first rests on an item, the second takes another meanwhile.
    await until(page, 'the items at rest', () => game().flying === 0 && game().tapLock === 0);
    let items = await freeItems(page);
    const a = items[0];
    const thumb = await page.touchscreen.touchStart(a.at[0], a.at[1]);
    await until(page, 'the first finger\'s item in the bar', () => inBar().length === 2);
    await until(page, 'the items at rest', () => game().flying === 0 && game().tapLock === 0);
    items = await freeItems(page);
    const pair = one.kind === a.kind ? items.filter((h) => h.kind !== a.kind) : items;
    check(pair.length > 0, 'no uncovered item for the second finger');
    const b = pair[0];
    const index = await page.touchscreen.touchStart(b.at[0], b.at[1]);
    await until(page, 'the second finger\'s item in the bar while the first still rests', () => inBar().length === 3);
    await index.end();
    await thumb.end();
    const bar = await page.evaluate(() => inBar());
    check([one.kind, a.kind, b.kind].sort().join() === [...bar].sort().join(),
          `the bar holds ${bar}, not the items touched (${one.kind}, ${a.kind}, ${b.kind})`);
    await keepPicture(page, keep, 'touched');
    passed(`touches started the level and took three items, two fingers at once (${bar})`);

    // The settings panel, by touch: the music off, and silence.
    await touch(page, SETTINGS_BUTTON);
    await until(page, 'the settings panel', () => panelOpen('PanelGameSetting'));
    await touch(page, SETTINGS + 'musicIcon/btnMusic');
    const off = await page.evaluate(() => performance.now());
    await until(page, 'silence after the music is switched off', () => silentFor(500, 0.0002), undefined, 10000);
    await touch(page, SETTINGS + 'btnClose');
    await until(page, 'the level again', () => !panelOpen('PanelGameSetting') && game().gameState === 'Runtime');
    await until(page, 'silence in the level', () => silentFor(300, 0.0002), undefined, 10000);
    const tapAt = await page.evaluate(() => performance.now());
    await takeItem(page, 4, bar.filter((k) => bar.filter((j) => j === k).length === 2));
    await until(page, "a tap's sound", (t) => heardSince(t, 0.003), tapAt, 5000);
    passed('the music falls silent when switched off in the settings; a tap is heard');

    // The change is stored; the screen may sleep again once the level is left.
    await until(page, 'the settings stored after the change', (t) => Module.storedAt > t, off, 10000);
    await touch(page, SETTINGS_BUTTON);
    await until(page, 'the settings panel', () => panelOpen('PanelGameSetting'));
    await touch(page, SETTINGS + 'Button');
    await until(page, 'the hall after giving the level up', () => panelOpen('PanelHall'));
    await until(page, 'the screen let go after the level', () => !Module.screenAwake(), undefined, 5000);
    passed('giving the level up lets the screen sleep');

    // 3. Offline: the server is gone, and the game still starts and plays.
    await server.stop();
    server = null;
    await page.reload();
    await waitForHall(page, 'the offline visit');
    const offline = await report(page);
    check(JSON.parse(offline.restored || '{}').BGSoundSwitch === 'false',
          `the music switched off by touch did not stay off over a reload: ${offline.restored}`);
    await startLevel(page);
    await takeItem(page, 1);
    passed('with the server gone a reload starts and plays, the music still off');

    // 4. On its side: the upright game between two plain bands.
    await page.setViewport(PHONE_LANDSCAPE);
    await until(page, 'the canvas turned', () => document.getElementById('canvas').width === 2532);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const wide = await page.evaluate(() => picture(6));
    const column = (f) => wide.map((row) => row[Math.floor(row.length * f)]);
    const colours = (f) => new Set(column(f).map((px) => px.join(',')));
    const [leftBand, rightBand, middle] = [colours(0.05), colours(0.95), colours(0.5)];
    check(leftBand.size === 1 && rightBand.size === 1 && [...leftBand][0] === [...rightBand][0] && middle.size > 20,
          `turned on its side, the page does not letterbox the upright game (bands of ${leftBand.size} and ` +
          `${rightBand.size} colours, ${middle.size} in the middle)`);
    await keepPicture(page, keep, 'landscape');
    passed('on its side the page letterboxes the game');

    // 5. A new build on the same origin: its worker installs beside the old one, takes over once
    // the old build's page is closed, and its cache alone is left, holding its files only.
    const next = nextBuild(source, build, work);
    server = await serve(source, next.folder, port);
    // First with a page that is not the one its worker lists (as when a build lands while the
    // worker fetches): the install fails and the old build's cache stays alone.
    const page2 = path.join(next.folder, 'index.html');
    const made = fs.readFileSync(page2, 'utf8');
    fs.writeFileSync(page2, made.replace('content="next"', 'content="another"'));
    const refused = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      await r.update();
      const worker = r.installing || r.waiting;
      if (worker && worker.state !== 'redundant')
        await new Promise((resolve) => worker.addEventListener('statechange', () => {
          if (worker.state === 'redundant' || worker.state === 'installed') resolve();
        }));
      return { state: worker ? worker.state : 'none', waiting: !!r.waiting, caches: await caches.keys() };
    });
    check(refused.state === 'redundant' && !refused.waiting && refused.caches.join() === cacheName,
          `a build whose page is not the one its worker lists was installed: ${JSON.stringify(refused)}`);
    fs.writeFileSync(page2, made);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await until(page, "the new build's worker installed and waiting", async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!r.waiting;
    }, undefined, 30000);
    check(await page.evaluate(() => !document.querySelector('meta[name=tripleheap-build]')),
          'the running page changed under the new build');
    const watcher = await browser.newPage();
    const sw = await watcher.createCDPSession();
    // The browser's own word: the version that waits, then the same version activated.
    const waiting = new Set();
    const activated = new Promise((resolve) => sw.on('ServiceWorker.workerVersionUpdated', ({ versions }) => {
      for (const v of versions) {
        if (v.status === 'installed') waiting.add(v.versionId);
        if (v.status === 'activated' && waiting.has(v.versionId)) resolve();
      }
    }));
    await sw.send('ServiceWorker.enable');
    await page.close();
    page = watcher;
    await Promise.race([activated, new Promise((r, fail) => setTimeout(() => fail(new Error(
      "the new build's worker did not take over once the old page was closed")), 30000))]);
    await page.emulate(PHONE);
    await page.evaluateOnNewDocument(earOnTheOutput);
    await page.evaluateOnNewDocument(pageHelpers);
    await page.goto(`${base}?seed=${SEED}`);
    await waitForHall(page, 'the new build');
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const files = {};
      for (const name of names) {
        const cache = await caches.open(name);
        for (const request of await cache.keys()) {
          const body = await (await cache.match(request)).arrayBuffer();
          const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
          files[new URL(request.url).pathname.slice(1)] = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
        }
      }
      return { names, files, page: !!document.querySelector('meta[name=tripleheap-build]') };
    });
    check(cached.page, 'a page opened after the update still shows the old build');
    check(cached.names.join() === 'tripleheap-' + next.hash,
          `the caches after the update are ${cached.names}, not the new build's alone (tripleheap-${next.hash})`);
    check(JSON.stringify(cached.files, Object.keys(next.files).sort()) ===
          JSON.stringify(next.files, Object.keys(next.files).sort()),
          `the new cache does not hold exactly the new build's files: ${JSON.stringify(cached.files)}`);
    passed("a new build's worker refused a file not its own, then took over once the old page was closed, " +
           'its cache alone left');
    check(problems.length === 0, `the page reported errors: ${problems.join('; ')}`);
    console.log(`all checks passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (e) {
    if (page) {
      try {
        console.error('the page reported:', JSON.stringify(await report(page), null, 1));
        await keepPicture(page, keep, 'failed');
      } catch (ignored) { /* the page is gone */ }
    }
    throw e;
  } finally {
    await browser.close();
    if (server) await server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (e) => {
  console.error(`FAILED: ${e.message}`);
  process.exit(1);
});
