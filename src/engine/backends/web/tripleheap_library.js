// The browser's side of the web platform: text drawn by a 2D canvas, sound through Web Audio,
// and the saved files' folder kept in IndexedDB. Linked in with --js-library.
mergeInto(LibraryManager.library, {
  $TH: {
    // Chinese first on every common system; the page may load a web font of that family too.
    fontStack: '"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC", "PingFang SC", ' +
               '"Hiragino Sans GB", "Microsoft YaHei", sans-serif',
    canvas: null,
    context: function () {
      if (!TH.canvas) {
        TH.canvas = document.createElement('canvas');
        TH.canvas.width = 16;
        TH.canvas.height = 16;
      }
      return TH.canvas.getContext('2d', { willReadFrequently: true });
    },
    font: function (pixels, bold) {
      return (bold ? 'bold ' : '') + pixels + 'px ' + TH.fontStack;
    },

    audio: null,
    buffers: {},   // file -> AudioBuffer, or a list of voices waiting for it
    voices: {},    // id -> { source, gain, file, loop, pitch, volume }
    nextVoice: 1,
    paused: false,
    ensureAudio: function () {
      if (TH.audio) return TH.audio;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      TH.audio = new Context();
      return TH.audio;
    },
    startVoice: function (id) {
      var v = TH.voices[id];
      var buffer = v && TH.buffers[v.file];
      if (!v || !(buffer instanceof AudioBuffer) || v.source) return;
      var ctx = TH.audio;
      v.gain = ctx.createGain();
      v.gain.gain.value = v.volume;
      v.gain.connect(ctx.destination);
      v.source = ctx.createBufferSource();
      v.source.buffer = buffer;
      v.source.loop = !!v.loop;
      v.source.playbackRate.value = v.pitch;
      v.source.connect(v.gain);
      v.source.onended = function () { if (!v.loop) delete TH.voices[id]; };
      v.source.start();
    },
    load: function (file) {
      if (TH.buffers[file]) return;
      TH.buffers[file] = [];
      var bytes;
      try { bytes = FS.readFile(file); } catch (e) { console.warn('sound ' + file + ' cannot be read'); return; }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      TH.audio.decodeAudioData(copy, function (buffer) {
        var waiting = TH.buffers[file];
        TH.buffers[file] = buffer;
        waiting.forEach(TH.startVoice);
      }, function () { console.warn('sound ' + file + ' cannot be decoded'); });
    },

    syncing: false,
    syncAgain: false,
    sync: function () {
      if (TH.syncing) { TH.syncAgain = true; return; }
      TH.syncing = true;
      FS.syncfs(false, function (err) {
        TH.syncing = false;
        if (err) console.warn('the saved files could not be stored: ' + err);
        if (TH.syncAgain) { TH.syncAgain = false; TH.sync(); return; }
        // When the files were last all stored: a reader may reload the page after it.
        Module.storedAt = performance.now();
        if (Module.onSynced) Module.onSynced();
      });
    },
  },

  th_text_width__deps: ['$TH'],
  th_text_width: function (text, pixels, bold) {
    var ctx = TH.context();
    ctx.font = TH.font(pixels, bold);
    return ctx.measureText(UTF8ToString(text)).width;
  },

  th_text_metrics__deps: ['$TH'],
  th_text_metrics: function (pixels, bold, out) {
    var ctx = TH.context();
    ctx.font = TH.font(pixels, bold);
    var m = ctx.measureText('国Mg');
    var ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
    if (!(ascent > 0)) { ascent = m.actualBoundingBoxAscent; descent = m.actualBoundingBoxDescent; }
    HEAP32[out >> 2] = Math.ceil(ascent);
    HEAP32[(out >> 2) + 1] = Math.ceil(descent);
  },

  th_text_draw__deps: ['$TH'],
  th_text_draw: function (text, pixels, bold, width, height, ascent, out) {
    var ctx = TH.context();
    if (TH.canvas.width < width) TH.canvas.width = width;
    if (TH.canvas.height < height) TH.canvas.height = height;
    ctx.clearRect(0, 0, width, height);
    ctx.font = TH.font(pixels, bold);
    ctx.fillStyle = '#fff';
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(UTF8ToString(text), 0, ascent);
    var rgba = ctx.getImageData(0, 0, width, height).data;
    for (var i = 0, n = width * height; i < n; ++i) HEAPU8[out + i] = rgba[i * 4 + 3];
  },

  th_audio_start__deps: ['$TH'],
  th_audio_start: function () {
    var ctx = TH.ensureAudio();
    if (ctx && ctx.state === 'suspended' && !TH.paused) ctx.resume();
  },

  th_audio_play__deps: ['$TH'],
  th_audio_play: function (file, loop, pitch, volume) {
    var ctx = TH.ensureAudio();
    if (!ctx) return 0;
    var id = TH.nextVoice++;
    var name = UTF8ToString(file);
    TH.voices[id] = { source: null, gain: null, file: name, loop: loop, pitch: pitch > 0 ? pitch : 1, volume: volume };
    var buffer = TH.buffers[name];
    if (buffer instanceof AudioBuffer) TH.startVoice(id);
    else { TH.load(name); if (Array.isArray(TH.buffers[name])) TH.buffers[name].push(id); }
    return id;
  },

  th_audio_stop__deps: ['$TH'],
  th_audio_stop: function (id) {
    var v = TH.voices[id];
    if (!v) return;
    delete TH.voices[id];
    if (v.source) { v.source.onended = null; try { v.source.stop(); } catch (e) {} v.source.disconnect(); v.gain.disconnect(); }
  },

  th_audio_volume__deps: ['$TH'],
  th_audio_volume: function (id, volume) {
    var v = TH.voices[id];
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
  },

  th_audio_pause__deps: ['$TH'],
  th_audio_pause: function (paused) {
    TH.paused = !!paused;
    if (!TH.audio) return;
    if (paused) TH.audio.suspend(); else TH.audio.resume();
  },

  th_storage_sync__deps: ['$TH'],
  th_storage_sync: function () { TH.sync(); },

  // The page's side of the game's run: what it reports, and when it has drawn.
  th_page_text: function (id, text, append) {
    var e = document.getElementById(UTF8ToString(id));
    if (!e) return;
    if (append) e.textContent += UTF8ToString(text); else e.textContent = UTF8ToString(text);
  },

  th_page_frame: function () {
    if (Module.firstFrameAt === undefined) {
      Module.firstFrameAt = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
    if (Module.onFrame) Module.onFrame();
  },

  th_page_playing: function (playing) {
    if (Module.onPlaying) Module.onPlaying(!!playing);
  },

  th_page_result: function (status) {
    if (Module.onResult) Module.onResult(status);
  },

  th_page_result_after_sync__deps: ['$TH'],
  th_page_result_after_sync: function (status) {
    Module.onSynced = function () {
      Module.onSynced = null;
      if (Module.onResult) Module.onResult(status);
    };
    TH.sync();
  },

  th_storage_restore: function (folder) {
    var path = UTF8ToString(folder);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function (err) {
      if (err) console.warn('the saved files could not be restored: ' + err);
      Module.ccall('th_start', null, [], []);
    });
  },
});
