'use strict';
// The web build's figures on an emulated phone (390 x 844 at 3 device pixels, touch) in headless
// Chromium: what a first visit downloads, the time from the page's start to the game's first
// frame, and frames a second while the bot plays level 1. Not a test: a measure to compare
// builds by, on one machine.
//   node bench/web/phone_figures.js --source DIR --build DIR --modules DIR [--runs N] [--screen WxH@R]
// (--screen: another screen, in CSS pixels at R device pixels each, still touch only.)
// (--modules: a node_modules folder holding puppeteer-core, as tests/web/browser_test.sh makes.)
const fs = require('fs');
const os = require('os');
const path = require('path');
const { PHONE, launch, serve } = require('../../tests/web/chromium_client');

function option(name, fallback) {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

async function main() {
  const source = option('source');
  const build = option('build');
  const runs = Number(option('runs', '3'));
  const screen = /^(\d+)x(\d+)@([\d.]+)$/.exec(option('screen', '') || '');
  const device = screen ? { ...PHONE, viewport: { ...PHONE.viewport, width: +screen[1], height: +screen[2],
                                                  deviceScaleFactor: +screen[3] } } : PHONE;
  const puppeteer = require(path.resolve(option('modules'), 'puppeteer-core'));
  const server = await serve(source, build);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tripleheap-figures-'));
  try {
    for (let run = 0; run < runs; ++run) {
      // A fresh profile each run: a first visit, nothing cached.
      const browser = await launch(puppeteer, path.join(work, 'profile' + run));
      try {
        const page = await browser.newPage();
        await page.emulate(device);
        let bytes = 0;
        const cdp = await page.createCDPSession();
        await cdp.send('Network.enable');
        cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
        await page.goto(`${server.url}index.html?autoplay&seed=7&ads=success&frames=2400`);
        await page.waitForFunction(() => Module.firstFrameAt !== undefined, { polling: 50, timeout: 120000 });
        const firstFrame = await page.evaluate(() => Module.firstFrameAt);
        const firstBytes = bytes;
        // Level 1 follows level 0's win panel: frames are counted once it is in play (read from
        // the bot's lines, which every build's page shows).
        await page.waitForFunction(() => /^level=0 result=won /m.test(document.getElementById('log').textContent),
                                   { polling: 100, timeout: 300000 });
        await new Promise((r) => setTimeout(r, 4000));
        const fps = await page.evaluate(() => new Promise((resolve) => {
          let frames = 0;
          const was = Module.onFrame;
          Module.onFrame = () => { ++frames; was(); };
          const start = performance.now();
          setTimeout(() => {
            Module.onFrame = was;
            resolve(frames * 1000 / (performance.now() - start));
          }, 5000);
        }));
        console.log(`run ${run + 1}: ${(firstBytes / 1e6).toFixed(2)} MB downloaded by the first frame, ` +
                    `first frame after ${Math.round(firstFrame)} ms, ${fps.toFixed(1)} frames/s while the bot plays level 1`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
