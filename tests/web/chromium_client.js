'use strict';
// Chromium driven through the DevTools protocol (puppeteer-core, on the Debian chromium found on
// PATH or in TRIPLEHEAP_CHROMIUM): the browser, a phone to emulate, the web build served on
// 127.0.0.1, and the ear the tests put on the page's Web Audio output. Shared by the browser
// test and the phone figures (bench/web).
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each, touch only.
const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/120.0.0.0 Mobile Safari/537.36',
};
const PHONE_LANDSCAPE = {
  ...PHONE.viewport, width: PHONE.viewport.height, height: PHONE.viewport.width, isLandscape: true,
};

function findChromium() {
  if (process.env.TRIPLEHEAP_CHROMIUM) return process.env.TRIPLEHEAP_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) { /* not here */ }
    }
  }
  return null;
}

// One headless browser with a fresh profile; software WebGL (SwiftShader) as a machine without
// a GPU has, and nothing that reaches out to the network on its own.
async function launch(puppeteer, profile) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    protocolTimeout: 120000,
  });
}

// scripts/web-serve.py on `folder`, on `port` (0: any free one); resolves once it listens.
function serve(source, folder, port = 0) {
  return new Promise((resolve, reject) => {
    const server = childProcess.spawn('python3', [path.join(source, 'scripts', 'web-serve.py'), folder,
                                                  '--port', String(port), '--quiet'],
                                      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const exited = new Promise((done) => server.once('exit', done));
    server.once('exit', (code) => reject(new Error(`web-serve.py ended (${code}) before it served`)));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (!m) return;
      server.stdout.removeAllListeners('data');
      server.stdout.resume();
      resolve({
        port: Number(m[1]),
        url: `http://127.0.0.1:${m[1]}/`,
        stop: async () => {
          if (server.exitCode === null && server.signalCode === null) server.kill('SIGTERM');
          await exited;
        },
      });
    });
  });
}

// Put in every page before its own scripts: whatever the page connects to its audio output goes
// through an analyser first, read every 20 ms into window.heard as [time, RMS] pairs.
function earOnTheOutput() {
  const connect = AudioNode.prototype.connect;
  const ears = new Map();
  window.heard = [];
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!(target instanceof AudioDestinationNode)) return connect.call(this, target, ...rest);
    let ear = ears.get(target);
    if (!ear) {
      const ctx = target.context;
      ear = ctx.createGain();
      const analyser = ctx.createAnalyser();
      analyser.fftSize = 1024;
      connect.call(ear, analyser);
      connect.call(ear, target);
      ears.set(target, ear);
      const samples = new Float32Array(analyser.fftSize);
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        let sum = 0;
        for (const v of samples) sum += v * v;
        window.heard.push([performance.now(), ctx.state === 'running' ? Math.sqrt(sum / samples.length) : 0]);
        if (window.heard.length > 2000) window.heard.splice(0, 1000);
      }, 20);
    }
    return connect.call(this, ear, ...rest);
  };
}

module.exports = { PHONE, PHONE_LANDSCAPE, findChromium, launch, serve, earOnTheOutput };
