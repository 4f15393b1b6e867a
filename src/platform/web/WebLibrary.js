// The browser side of the web front end: storage, text on a 2D canvas, Web Audio, the
// page's events. Linked with --js-library; the C++ side declares these in WebBindings.h.
// Everything the page and its tests may read is kept on window.corvanta.

mergeInto(LibraryManager.library, {
  $CV: {
    state: null,
    page: function () {
      if (!CV.state) {
        var page = window.corvanta = window.corvanta || {};
        page.frames = page.frames || 0;
        page.firstFrameDrawn = false;
        page.ready = false;
        page.hidden = document.hidden;
        CV.state = {
          page: page,
          textCanvas: null,
          textContext: null,
          language: 'en',
          audio: null,
          buffers: {},    // effect name -> AudioBuffer | 'loading' | 'failed'
          waiting: [],    // effects asked for while the sound is still locked
          music: null,
          musicName: '',
          musicWanted: false,
          musicVolume: 1,
          musicPaused: false,
          unlocked: false
        };
      }
      return CV.state;
    },
    // The site's file of a sound of the game (sounds are named by content on the site).
    url: function (name) {
      var assets = (Module.corvantaConfig && Module.corvantaConfig.assets) || {};
      return Object.prototype.hasOwnProperty.call(assets, name) ? assets[name] : name;
    },
    newString: function (text) {
      var size = lengthBytesUTF8(text) + 1;
      var ptr = _malloc(size);
      if (ptr) stringToUTF8(text, ptr, size);
      return ptr;
    },
    storage: function () {
      try {
        var s = window.localStorage;
        return s || null;
      } catch (e) {
        return null;
      }
    },
    isQuotaError: function (e) {
      return e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
                   e.code === 22 || e.code === 1014);
    },
    fontFamilies: function (font, language) {
      // The game's font names map to the sans face every phone has; CJK faces follow
      // in the order of the device language so that shared characters get its shapes.
      var latin = '"Liberation Sans", Arial, Helvetica, "Helvetica Neue", Roboto';
      var sc = '"Noto Sans CJK SC", "Noto Sans SC", "PingFang SC", "Microsoft YaHei"';
      var jp = '"Noto Sans CJK JP", "Noto Sans JP", "Hiragino Sans", "Hiragino Kaku Gothic ProN", "Yu Gothic"';
      var cjk = language === 'ja' ? jp + ', ' + sc : sc + ', ' + jp;
      var name = font.replace(/^.*\//, '').replace(/\.(ttf|otf|ttc)$/i, '');
      var own = /^arial$/i.test(name) || name === '' ? '' : '"' + name.replace(/["\\]/g, '') + '", ';
      return own + latin + ', ' + cjk + ', sans-serif';
    },
    textContext: function () {
      var st = CV.page();
      if (!st.textContext) {
        var c = document.createElement('canvas');
        c.width = c.height = 1;
        c.setAttribute('aria-hidden', 'true');
        c.style.cssText = 'position:absolute;left:-10px;top:-10px;width:1px;height:1px;visibility:hidden';
        c.lang = st.language;
        document.body.appendChild(c);
        st.textCanvas = c;
        st.textContext = c.getContext('2d', {willReadFrequently: true});
        if (st.textContext && 'lang' in st.textContext) st.textContext.lang = st.language;
      }
      return st.textContext;
    },
    setFont: function (ctx, fontPtr, px) {
      var st = CV.page();
      ctx.font = px + 'px ' + CV.fontFamilies(UTF8ToString(fontPtr), st.language);
      ctx.textBaseline = 'alphabetic';
      ctx.textAlign = 'left';
    },
    // ---- sound
    context: function () {
      var st = CV.page();
      if (!st.audio) {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return null;
        try {
          st.audio = new Ctx();
        } catch (e) {
          console.log('audio: no Web Audio (' + e + '); the game plays without sound');
          return null;
        }
        st.page.audioState = function () { return st.audio ? st.audio.state : 'none'; };
        st.audio.onstatechange = function () {
          if (st.audio.state === 'running') CV.playWaiting();
        };
      }
      return st.audio;
    },
    running: function () {
      var st = CV.page();
      return st.audio && st.audio.state === 'running' && !st.page.hidden;
    },
    loadEffect: function (name) {
      var st = CV.page();
      var ctx = CV.context();
      if (!ctx || st.buffers[name]) return;
      st.buffers[name] = 'loading';
      fetch(CV.url(name)).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) {
        return new Promise(function (resolve, reject) { ctx.decodeAudioData(bytes, resolve, reject); });
      }).then(function (buffer) {
        st.buffers[name] = buffer;
        CV.playWaiting();
      }, function (e) {
        st.buffers[name] = 'failed';
        console.log('audio: cannot load ' + name + ' (' + e + ')');
      });
    },
    startEffect: function (e) {
      var st = CV.page();
      var ctx = st.audio;
      var buffer = st.buffers[e.name];
      if (!ctx || !buffer || typeof buffer === 'string') return false;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = e.loop;
      source.playbackRate.value = e.pitch;
      var gain = ctx.createGain();
      gain.gain.value = e.gain;
      source.connect(gain);
      if (ctx.createStereoPanner) {
        var pan = ctx.createStereoPanner();
        pan.pan.value = e.pan;
        gain.connect(pan);
        pan.connect(ctx.destination);
      } else {
        gain.connect(ctx.destination);
      }
      source.start();
      return true;
    },
    // Effects asked for while the sound was locked or still loading play once it runs,
    // but only those asked for in the last quarter second: older ones are out of time,
    // and playing them all at once would be a burst.
    playWaiting: function () {
      var st = CV.page();
      if (!CV.running()) return;
      var now = performance.now();
      var keep = [];
      st.waiting.forEach(function (e) {
        if (now - e.at > 250) return;
        var b = st.buffers[e.name];
        if (b === 'loading') keep.push(e);
        else if (b && b !== 'failed') CV.startEffect(e);
      });
      st.waiting = keep;
      CV.startMusic();
    },
    startMusic: function () {
      var st = CV.page();
      if (!st.musicWanted || st.musicPaused || !st.page.ready || st.page.hidden || st.page.holdMusic) return;
      var ctx = CV.context();
      if (st.music && st.music.detached) {
        // Paused by the music switch or the background: its stream comes back where it was.
        st.music.element.src = CV.url(st.musicName);
        if (st.music.resumeAt) st.music.element.currentTime = st.music.resumeAt;
        st.music.detached = false;
      }
      if (!st.music) {
        // Streamed from its own file, fetched only once every image is here (and, on a
        // first visit, once the service worker holds it: the page's holdMusic).
        var el = new Audio();
        el.preload = 'auto';
        el.loop = st.musicLoop;
        el.src = CV.url(st.musicName);
        el.onerror = function () { console.log('audio: cannot play the music ' + st.musicName); };
        st.music = {element: el, gain: null};
        if (ctx && ctx.createMediaElementSource) {
          try {
            var src = ctx.createMediaElementSource(el);
            var gain = ctx.createGain();
            src.connect(gain);
            gain.connect(ctx.destination);
            st.music.gain = gain;
          } catch (e) { /* plays through the element itself */ }
        }
      }
      CV.musicVolume();
      if (!CV.running() && ctx) return;  // starts when the sound unlocks
      if (st.music.element.paused) {
        var p = st.music.element.play();
        if (p && p.catch) p.catch(function () { /* locked until the first touch */ });
      }
    },
    // A paused track lets go of its file, so that nothing more of it streams.
    detachMusic: function () {
      var st = CV.page();
      if (!st.music || st.music.detached) return;
      var el = st.music.element;
      st.music.resumeAt = el.currentTime || 0;
      el.pause();
      el.removeAttribute('src');
      el.load();
      st.music.detached = true;
    },
    musicVolume: function () {
      var st = CV.page();
      if (!st.music) return;
      if (st.music.gain) st.music.gain.gain.value = st.musicVolume;
      else st.music.element.volume = st.musicVolume;
    },
    unlock: function () {
      var st = CV.page();
      var ctx = CV.context();
      st.unlocked = true;
      if (ctx && ctx.state !== 'running' && !st.page.hidden) {
        var p = ctx.resume();
        if (p && p.then) p.then(function () { CV.playWaiting(); }, function () {});
      }
      CV.startMusic();
    }
  },

  // ---- the log and the page

  cvw_log__deps: ['$CV'],
  cvw_log: function (line) {
    console.log(UTF8ToString(line));
  },

  // A haptic pulse where the browser has one; every pulse asked for is kept for tests.
  cvw_vibrate__deps: ['$CV'],
  cvw_vibrate: function (ms) {
    var page = CV.page().page;
    page.vibrations = page.vibrations || [];
    page.vibrations.push(ms);
    if (page.vibrations.length > 100) page.vibrations.shift();
    try {
      if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) { /* refused before the first touch */ }
  },

  // The run's background colour becomes the browser bar's and the page's own (the turn card).
  cvw_theme_colour__deps: ['$CV'],
  cvw_theme_colour: function (r, g, b) {
    var hex = '#' + [r, g, b].map(function (v) { return (256 | v).toString(16).slice(1); }).join('');
    var meta = document.querySelector('meta[name="theme-color"]');
    if (!meta) {
      meta = document.createElement('meta');
      meta.name = 'theme-color';
      document.head.appendChild(meta);
    }
    meta.setAttribute('content', hex);
    document.documentElement.style.setProperty('--corvanta-background', hex);
    CV.page().page.themeColour = hex;
  },

  cvw_language__deps: ['$CV'],
  cvw_language: function () {
    var langs = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || 'en'];
    var first = String(langs[0] || 'en').toLowerCase();
    var code = /^[a-z]{2}(?![a-z])/.exec(first);
    return CV.newString(code ? code[0] : 'en');
  },

  cvw_open_url__deps: ['$CV'],
  cvw_open_url: function (url) {
    try {
      window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
      return 1;
    } catch (e) {
      console.log('app: cannot open a page: ' + e);
      return 0;
    }
  },

  // The share sheet on a touch device that has one, else the clipboard; the answer goes to
  // Module._corvanta_web_share_done(id, result): 0 shared, 1 copied, 2 cancelled (the
  // player closed the sheet, or the browser refused it), 3 neither works here. Every text
  // and answer is kept for tests on window.corvanta.shares.
  cvw_share__deps: ['$CV'],
  cvw_share: function (id, textPtr) {
    var text = UTF8ToString(textPtr);
    var page = CV.page().page;
    page.shares = page.shares || [];
    var entry = {text: text, result: null};
    page.shares.push(entry);
    if (page.shares.length > 20) page.shares.shift();
    var answered = false;
    var done = function (result) {
      if (answered) return;
      answered = true;
      entry.result = ['shared', 'copied', 'cancelled', 'unavailable'][result];
      Module._corvanta_web_share_done(id, result);
    };
    // Without the asynchronous clipboard (a page that is not HTTPS or localhost): a
    // selected text area and the copy command.
    var copyByCommand = function () {
      try {
        var area = document.createElement('textarea');
        area.value = text;
        area.setAttribute('readonly', '');
        area.style.position = 'fixed';
        area.style.opacity = '0';
        area.style.left = '-9999px';
        document.body.appendChild(area);
        area.select();
        var copied = document.execCommand && document.execCommand('copy');
        document.body.removeChild(area);
        return !!copied;
      } catch (e) {
        return false;
      }
    };
    var copy = function () {
      var fallback = function () { done(copyByCommand() ? 1 : 3); };
      try {
        if (navigator.clipboard && navigator.clipboard.writeText) {
          navigator.clipboard.writeText(text).then(function () { done(1); }, fallback);
          return;
        }
      } catch (e) { /* fall back below */ }
      Promise.resolve().then(fallback);
    };
    var touch = (navigator.maxTouchPoints || 0) > 0 ||
                (!!window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    var data = {text: text};
    var canShare = typeof navigator.share === 'function' &&
                   (typeof navigator.canShare !== 'function' || navigator.canShare(data));
    if (!touch || !canShare) {
      copy();
      return;
    }
    try {
      navigator.share(data).then(function () { done(0); }, function (e) {
        var name = e && e.name;
        // Closed by the player, or not allowed now: nothing went wrong, nothing to copy.
        if (name === 'AbortError' || name === 'NotAllowedError') done(2);
        else copy();
      });
    } catch (e) {
      copy();
    }
  },

  cvw_page_address__deps: ['$CV'],
  cvw_page_address: function () {
    var l = window.location;
    var ok = l && (l.protocol === 'https:' || l.protocol === 'http:');
    return CV.newString(ok ? l.origin + l.pathname : '');
  },

  cvw_now_seconds: function () {
    return Date.now() / 1000;
  },

  // ---- storage (localStorage): 1 found, 0 absent, -1 storage unavailable

  cvw_storage_get__deps: ['$CV'],
  cvw_storage_get: function (key, out, lengthOut) {
    var s = CV.storage();
    if (!s) return -1;
    var v;
    try {
      v = s.getItem(UTF8ToString(key));
    } catch (e) {
      return -1;
    }
    if (v === null) return 0;
    HEAPU32[out >> 2] = CV.newString(v);
    HEAP32[lengthOut >> 2] = lengthBytesUTF8(v);
    return 1;
  },

  // 0 written, 1 storage full, 2 storage unavailable
  cvw_storage_set__deps: ['$CV'],
  cvw_storage_set: function (key, value, length) {
    var s = CV.storage();
    if (!s) return 2;
    try {
      // Decoded by length, not up to the first zero byte: a damaged value kept aside may
      // hold NUL characters.
      s.setItem(UTF8ToString(key), new TextDecoder().decode(HEAPU8.subarray(value, value + length)));
      return 0;
    } catch (e) {
      return CV.isQuotaError(e) ? 1 : 2;
    }
  },

  cvw_storage_remove__deps: ['$CV'],
  cvw_storage_remove: function (key) {
    var s = CV.storage();
    if (!s) return 2;
    try {
      s.removeItem(UTF8ToString(key));
      return 0;
    } catch (e) {
      return 2;
    }
  },

  // ---- text

  cvw_text_language__deps: ['$CV'],
  cvw_text_language: function (lang) {
    var st = CV.page();
    st.language = UTF8ToString(lang);
    var tag = st.language === 'zh' ? 'zh-CN' : st.language;
    document.documentElement.lang = tag;
    if (st.textCanvas) st.textCanvas.lang = tag;
    if (st.textContext && 'lang' in st.textContext) st.textContext.lang = tag;
  },

  // Advance of each of the `count` code points of the text, in pixels.
  cvw_text_advances__deps: ['$CV'],
  cvw_text_advances: function (text, font, px, out, count) {
    var ctx = CV.textContext();
    if (!ctx) return 0;
    CV.setFont(ctx, font, px);
    var chars = Array.from(UTF8ToString(text));
    var n = Math.min(count, chars.length);
    var cache = {};
    for (var i = 0; i < n; i++) {
      var c = chars[i];
      if (!(c in cache)) cache[c] = ctx.measureText(c).width;
      HEAPF32[(out >> 2) + i] = cache[c];
    }
    return n;
  },

  cvw_text_width__deps: ['$CV'],
  cvw_text_width: function (text, font, px) {
    var ctx = CV.textContext();
    if (!ctx) return 0;
    CV.setFont(ctx, font, px);
    return ctx.measureText(UTF8ToString(text)).width;
  },

  // Ascent and descent of the font, in whole pixels; with cjk set, the larger of the
  // sans face's and the CJK face's (lines of Chinese or Japanese are as tall as the
  // CJK face makes them).
  cvw_text_metrics__deps: ['$CV'],
  cvw_text_metrics: function (font, px, cjk, ascentOut, descentOut) {
    var ctx = CV.textContext();
    var ascent = Math.ceil(px * 0.905), descent = Math.ceil(px * 0.212);
    if (ctx) {
      CV.setFont(ctx, font, px);
      var m = ctx.measureText('Hg');
      if (m.fontBoundingBoxAscent !== undefined) {
        ascent = Math.ceil(m.fontBoundingBoxAscent);
        descent = Math.ceil(m.fontBoundingBoxDescent);
      }
      if (cjk) {
        var families = CV.fontFamilies(UTF8ToString(font), CV.page().language);
        ctx.font = px + 'px ' + families.substring(families.indexOf('"Noto Sans CJK'));
        var c = ctx.measureText('\u6587');
        if (c.fontBoundingBoxAscent !== undefined) {
          ascent = Math.max(ascent, Math.ceil(c.fontBoundingBoxAscent));
          descent = Math.max(descent, Math.ceil(c.fontBoundingBoxDescent));
        }
      }
    }
    HEAP32[ascentOut >> 2] = ascent;
    HEAP32[descentOut >> 2] = descent;
  },

  // Draws runs of text (joined by '\n'), run i at x xs[i] on line rows[i], into a
  // width x height image and writes its alpha (white glyphs) into out, a byte a pixel.
  cvw_text_draw__deps: ['$CV'],
  cvw_text_draw: function (text, font, px, xs, rows, lineHeight, ascent, width, height, out) {
    var st = CV.page();
    var ctx = CV.textContext();
    if (!ctx) return 0;
    var c = st.textCanvas;
    if (c.width < width || c.height < height) {
      c.width = Math.max(c.width, width);
      c.height = Math.max(c.height, height);
      if ('lang' in ctx) ctx.lang = c.lang;
    }
    ctx.clearRect(0, 0, width, height);
    CV.setFont(ctx, font, px);
    ctx.fillStyle = '#fff';
    var runs = UTF8ToString(text).split('\n');
    for (var i = 0; i < runs.length; i++) {
      ctx.fillText(runs[i], HEAP32[(xs >> 2) + i], HEAP32[(rows >> 2) + i] * lineHeight + ascent);
    }
    var data = ctx.getImageData(0, 0, width, height).data;
    for (var p = 0, n = width * height; p < n; p++) HEAPU8[out + p] = data[p * 4 + 3];
    return 1;
  },

  // ---- sound

  cvw_audio_effect__deps: ['$CV'],
  cvw_audio_effect: function (name, loop, pitch, pan, gain) {
    var st = CV.page();
    if (!CV.context() || st.page.hidden) return;
    var e = {name: UTF8ToString(name), loop: !!loop, pitch: pitch, pan: pan, gain: gain, at: performance.now()};
    CV.loadEffect(e.name);
    if (CV.running() && CV.startEffect(e)) return;
    st.waiting.push(e);
    if (st.waiting.length > 16) st.waiting.shift();
  },

  cvw_audio_preload__deps: ['$CV'],
  cvw_audio_preload: function (name) {
    CV.loadEffect(UTF8ToString(name));
  },

  cvw_music_play__deps: ['$CV'],
  cvw_music_play: function (name, loop) {
    var st = CV.page();
    var n = UTF8ToString(name);
    if (st.music && st.musicName !== n) {
      st.music.element.pause();
      st.music.element.removeAttribute('src');
      st.music = null;
    }
    st.musicName = n;
    st.musicLoop = !!loop;
    st.musicWanted = true;
    st.musicPaused = false;
    if (st.music) {
      st.music.element.loop = st.musicLoop;
      st.music.element.currentTime = 0;
      st.music.resumeAt = 0;
    }
    CV.startMusic();
  },

  cvw_music_volume__deps: ['$CV'],
  cvw_music_volume: function (v) {
    var st = CV.page();
    st.musicVolume = Math.max(0, Math.min(1, v));
    CV.musicVolume();
  },

  cvw_music_pause__deps: ['$CV'],
  cvw_music_pause: function (paused) {
    var st = CV.page();
    st.musicPaused = !!paused;
    if (!st.music) {
      if (!paused) CV.startMusic();
      return;
    }
    if (paused) CV.detachMusic();
    else CV.startMusic();
  },

  // ---- the page: events into the game, the frame's bookkeeping

  // The frame loop: the game's frame on every animation frame, none while it is paused
  // (the page in the background) or once the game has stopped on an error.
  cvw_frames_start__deps: ['$CV'],
  cvw_frames_start: function () {
    var st = CV.page();
    st.framesPaused = false;
    st.frameTick = function () {
      st.frameRequest = 0;
      if (st.framesPaused || ABORT) return;
      st.frameRequest = requestAnimationFrame(st.frameTick);
      try {
        Module._corvanta_web_frame();
      } catch (e) {
        // A frame that failed leaves the game in no state to draw another: it stops, and
        // the page says so.
        cancelAnimationFrame(st.frameRequest);
        st.frameRequest = 0;
        if (!ABORT) abort(e);
        throw e;
      }
    };
    st.frameRequest = requestAnimationFrame(st.frameTick);
  },

  cvw_frames_pause__deps: ['$CV'],
  cvw_frames_pause: function (paused) {
    var st = CV.page();
    if (!st.frameTick) return;
    st.framesPaused = !!paused;
    if (paused && st.frameRequest) {
      cancelAnimationFrame(st.frameRequest);
      st.frameRequest = 0;
    } else if (!paused && !st.frameRequest) {
      st.frameRequest = requestAnimationFrame(st.frameTick);
    }
  },

  cvw_first_frame_drawn__deps: ['$CV'],
  cvw_first_frame_drawn: function () {
    var st = CV.page();
    st.page.firstFrameDrawn = true;
    st.page.firstFrameTime = performance.now();
    if (typeof st.page.onFirstFrame === 'function') {
      try { st.page.onFirstFrame(); } catch (e) { console.log(e); }
    }
    CV.startMusic();
  },

  cvw_frame_drawn__deps: ['$CV'],
  cvw_frame_drawn: function () {
    CV.page().page.frames++;
  },

  // The gamepads' state for this frame, all of them together (the standard mapping):
  // buttons as bits (d-pad up, down, left, right, A, B), the left stick's x and y.
  cvw_gamepad: function (buttonsOut, stickOut) {
    var bits = 0, x = 0, y = 0;
    var pads = [];
    try { pads = (navigator.getGamepads && navigator.getGamepads()) || []; } catch (e) { pads = []; }
    for (var i = 0; i < pads.length; i++) {
      var pad = pads[i];
      if (!pad || pad.connected === false) continue;
      var buttons = pad.buttons || [];
      var order = [12, 13, 14, 15, 0, 1];
      for (var b = 0; b < order.length; b++) {
        var button = buttons[order[b]];
        if (button && (button.pressed || button.value > 0.5)) bits |= 1 << b;
      }
      var axes = pad.axes || [];
      var ax = Number(axes[0]) || 0, ay = Number(axes[1]) || 0;
      if (Math.abs(ax) > Math.abs(x)) x = ax;
      if (Math.abs(ay) > Math.abs(y)) y = ay;
    }
    HEAP32[buttonsOut >> 2] = bits;
    HEAPF32[stickOut >> 2] = x;
    HEAPF32[(stickOut >> 2) + 1] = y;
  },

  cvw_game_ready__deps: ['$CV'],
  cvw_game_ready: function () {
    var page = CV.page().page;
    page.ready = true;
    page.readyTime = performance.now();
    if (typeof page.onReady === 'function') {
      try { page.onReady(); } catch (e) { console.log(e); }
    }
    CV.startMusic();
  },

  // Seconds since the page painted its own splash (index.html), 0 without one.
  cvw_splash_seconds__deps: ['$CV'],
  cvw_splash_seconds: function () {
    var at = CV.page().page.splashShownAt;
    return typeof at === 'number' ? Math.max(0, (performance.now() - at) / 1000) : 0;
  },

  // The canvas's size in device pixels (its CSS size times the capped pixel ratio).
  cvw_canvas_size__deps: ['$CV'],
  cvw_canvas_size: function (maxRatio, wOut, hOut) {
    var canvas = Module.canvas || document.getElementById('canvas');
    var ratio = Math.min(window.devicePixelRatio || 1, maxRatio);
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    CV.page().page.pixelRatio = ratio;
    HEAP32[wOut >> 2] = w;
    HEAP32[hOut >> 2] = h;
  },

  // The pixel ratio of the last cvw_canvas_size and the safe-area insets, read from a
  // hidden probe padded by env(safe-area-inset-*); a test sets --corvanta-safe-top (and
  // -right, -bottom, -left) on the root element to stand in for a phone's notch.
  cvw_view_metrics__deps: ['$CV'],
  cvw_view_metrics: function (out) {
    var st = CV.page();
    if (!st.safeProbe) {
      var probe = document.createElement('div');
      probe.setAttribute('aria-hidden', 'true');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:var(--corvanta-safe-top, env(safe-area-inset-top, 0px)) ' +
        'var(--corvanta-safe-right, env(safe-area-inset-right, 0px)) ' +
        'var(--corvanta-safe-bottom, env(safe-area-inset-bottom, 0px)) ' +
        'var(--corvanta-safe-left, env(safe-area-inset-left, 0px))';
      document.body.appendChild(probe);
      st.safeProbe = probe;
    }
    var style = getComputedStyle(st.safeProbe);
    var inset = function (side) { return parseFloat(style.getPropertyValue('padding-' + side)) || 0; };
    var values = [st.page.pixelRatio || 1, inset('top'), inset('right'), inset('bottom'), inset('left')];
    for (var i = 0; i < 5; i++) HEAPF32[(out >> 2) + i] = values[i];
  },

  cvw_install_page__deps: ['$CV', '$CVText'],
  cvw_install_page: function () {
    var st = CV.page();
    var page = st.page;
    var canvas = Module.canvas || document.getElementById('canvas');
    var call = function (f) {
      return function () {
        try { return f.apply(null, arguments); } catch (e) { console.log('page: ' + e); }
      };
    };
    // The page held the music back (page.holdMusic) and lets it come now.
    page.releaseMusic = function () {
      page.holdMusic = false;
      CV.startMusic();
    };

    // Input: the first finger (or the left mouse button) plays; other pointers are ignored.
    var active = null;
    var pos = function (ev) {
      var r = canvas.getBoundingClientRect();
      return [(ev.clientX - r.left) / Math.max(1, r.width), (ev.clientY - r.top) / Math.max(1, r.height)];
    };
    var send = function (phase, ev) {
      var p = pos(ev);
      Module._corvanta_web_pointer(phase, p[0], p[1]);
    };
    canvas.addEventListener('pointerdown', call(function (ev) {
      CV.unlock();
      ev.preventDefault();
      // A tap beside the text field accepts its text before the game sees the tap.
      if (CVText.serial && CVText.el) CVText.el.blur();
      if (active !== null || (ev.pointerType === 'mouse' && ev.button !== 0)) return;
      active = ev.pointerId;
      if (canvas.setPointerCapture) { try { canvas.setPointerCapture(ev.pointerId); } catch (e) {} }
      send(0, ev);
    }), {passive: false});
    canvas.addEventListener('pointermove', call(function (ev) {
      if (ev.pointerId !== active) return;
      ev.preventDefault();
      send(1, ev);
    }), {passive: false});
    var up = function (phase) {
      return call(function (ev) {
        if (ev.pointerId !== active) return;
        active = null;
        send(phase, ev);
      });
    };
    canvas.addEventListener('pointerup', up(2));
    canvas.addEventListener('pointercancel', up(3));
    // Touch events themselves are stopped: no scroll, zoom, pull-to-refresh or long-press menu.
    ['touchstart', 'touchmove', 'touchend'].forEach(function (t) {
      canvas.addEventListener(t, function (ev) { CV.unlock(); if (ev.cancelable) ev.preventDefault(); }, {passive: false});
    });
    canvas.addEventListener('contextmenu', function (ev) { ev.preventDefault(); });
    // A lost GL context (phones take it in the background) comes back only if asked for.
    canvas.addEventListener('webglcontextlost', call(function (ev) {
      ev.preventDefault();
      Module._corvanta_web_gl_context(0);
    }), false);
    canvas.addEventListener('webglcontextrestored', call(function () {
      Module._corvanta_web_gl_context(1);
    }), false);
    document.addEventListener('gesturestart', function (ev) { ev.preventDefault(); });
    // Browsers differ in which event of a touch may start sound (iOS wants its end).
    ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (t) {
      window.addEventListener(t, function () { CV.unlock(); }, true);
    });

    // Keys: the arrows, Tab and Shift+Tab, Return, Space and Escape are the game's (in the
    // order of engine::Key); the page's text field keeps every key while it edits.
    var gameKeys = {ArrowUp: 0, ArrowDown: 1, ArrowLeft: 2, ArrowRight: 3, Enter: 4, ' ': 4, Escape: 5, Tab: 6};
    window.addEventListener('keydown', call(function (ev) {
      if (CVText.serial || ev.isComposing || ev.altKey || ev.ctrlKey || ev.metaKey) return;
      var key = gameKeys[ev.key];
      if (key === undefined) return;
      ev.preventDefault();  // no scrolling, no focus moving out of the game
      if (key === 6 && ev.shiftKey) key = 7;
      if (ev.repeat && (key === 4 || key === 5)) return;  // held arrows and Tab repeat, the rest once
      Module._corvanta_web_key(key);
    }));

    // Resizes and turns: the game lays itself out again before its next frame.
    var resized = call(function () { Module._corvanta_web_resized(); });
    window.addEventListener('resize', resized);
    window.addEventListener('orientationchange', resized);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', resized);

    // Hidden: no frames, no sound; pagehide saves.
    var visibility = call(function () {
      page.hidden = document.hidden;
      Module._corvanta_web_visibility(document.hidden ? 1 : 0);
      if (st.audio) {
        if (document.hidden) st.audio.suspend();
        else if (st.unlocked) st.audio.resume();
      }
      if (st.music) {
        if (document.hidden) st.music.element.pause();
        else CV.startMusic();
      }
    });
    document.addEventListener('visibilitychange', visibility);
    window.addEventListener('pagehide', call(function () {
      Module._corvanta_web_pagehide();
    }));
    window.addEventListener('pageshow', call(function (ev) {
      if (ev.persisted) visibility();
    }));

    // Back: each press is a back press in the game (one level closes: a fan, a box, a kit
    // screen, the name editor, else the screen's Back button). Only when the game did not
    // take it (the title with nothing open) does the page go back, out of the game.
    //
    // Where the browser has close watchers (Chrome: the phone's back gesture, Escape on a
    // computer), one watcher stands while the game is open and takes each press; it is
    // made again after each press the game took. No history entry is added: a browser
    // skips entries added without a touch, so two presses in a row would leave the page.
    // When a press goes out of the game no watcher stands until the next touch or key, so
    // that a page with nothing before it can still be left.
    var backTaken = function () { return !!Module._corvanta_web_back(); };
    if (typeof window.CloseWatcher === 'function') {
      var watcher = null;
      var watch = call(function () {
        if (watcher) return;
        watcher = new CloseWatcher();
        watcher.addEventListener('close', call(function () {
          watcher = null;
          if (backTaken()) {
            watch();
            return;
          }
          // Out of the game: past the entries an earlier version of the page added.
          history.go(history.state && history.state.corvanta ? -2 : -1);
        }));
      });
      watch();
      canvas.addEventListener('pointerdown', watch, true);
      window.addEventListener('keydown', watch, true);
      window.addEventListener('pageshow', function (ev) { if (ev.persisted) watch(); });
    } else if (window.history && history.pushState) {
      // Elsewhere the page keeps one history entry of its own above the one it was opened
      // on. Going back from it is a press, and the entry is put back; a touch puts it back
      // if it is missing (that back found no page before this one, so the page stayed).
      var armed = function () { return !!(history.state && history.state.corvanta); };
      var arm = function () {
        if (!(history.state && history.state.corvantaBase)) history.replaceState({corvantaBase: true}, '');
        history.pushState({corvanta: true}, '');
      };
      if (!armed()) arm();
      window.addEventListener('popstate', call(function (ev) {
        if (ev.state && ev.state.corvanta) return;
        if (backTaken()) arm();
        else history.back();
      }));
      canvas.addEventListener('pointerdown', function () { if (!armed()) arm(); }, true);
    }

    page.backRequest = backTaken;
    page.screen = function () {
      var ptr = Module._corvanta_web_describe_screen();
      if (!ptr) return null;
      var text = UTF8ToString(ptr);
      _free(ptr);
      return JSON.parse(text);
    };
    page.relayout = function () { Module._corvanta_web_resized(); };
    page.readStore = function () {
      var s = CV.storage();
      try { return s ? s.getItem('corvanta.progress') : null; } catch (e) { return null; }
    };
    page.readKit = function () {
      var s = CV.storage();
      try { return s ? s.getItem('corvanta.kit') : null; } catch (e) { return null; }
    };
    page.save = function () { Module._corvanta_web_pagehide(); };
    // 'none' (never asked for), 'waiting' (asked for, not yet allowed or loaded),
    // 'playing' or 'paused'.
    page.musicState = function () {
      if (!st.musicWanted) return 'none';
      if (st.musicPaused || (st.music && st.music.element.paused && st.page.hidden)) return 'paused';
      return st.music && !st.music.element.paused && CV.running() ? 'playing' : 'waiting';
    };
    // Whether the music's file is being played or fetched (false while it is paused).
    page.musicStreaming = function () {
      return !!(st.music && !st.music.detached && st.music.element.getAttribute('src'));
    };
    page.language = st.language;
    if (document.hidden) visibility();
  },

  // The rest of the images, fetched once the first frame is on screen. They arrive once the
  // rest of the game's code (the page's restOfCode) runs too: the screens after the splash
  // need both. Without the code the game cannot go on, and the page says so.
  cvw_fetch_pack__deps: ['$CV'],
  cvw_fetch_pack: function (url) {
    var name = UTF8ToString(url);
    var page = CV.page().page;
    var code = typeof page.restOfCode === 'function' ? page.restOfCode() : Promise.resolve();
    var attempt = 0;
    var arrived = function (buf) {
      code.then(function () {
        if (!buf) {
          Module._corvanta_web_pack_arrived(0, 0);
          return;
        }
        var bytes = new Uint8Array(buf);
        var ptr = _malloc(Math.max(1, bytes.length));
        HEAPU8.set(bytes, ptr);
        Module._corvanta_web_pack_arrived(ptr, bytes.length);
        _free(ptr);
      }, function () { /* the page has said that the game could not be loaded */ });
    };
    var get = function () {
      fetch(name).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(arrived, function (e) {
        attempt++;
        console.log('files: cannot fetch ' + name + ' (' + e + ')' + (attempt < 5 ? '; trying again' : ''));
        if (attempt < 5) setTimeout(get, 500 * attempt);
        else arrived(null);
      });
    };
    get();
  },

  // The package fetched with the page (index.html keeps its bytes until main takes them).
  cvw_take_first_pack: function (lenOut) {
    var buf = Module.corvantaFirstPack;
    Module.corvantaFirstPack = null;
    if (!buf) { HEAP32[lenOut >> 2] = 0; return 0; }
    var bytes = new Uint8Array(buf);
    var ptr = _malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, ptr);
    HEAP32[lenOut >> 2] = bytes.length;
    return ptr;
  },

  cvw_config_string__deps: ['$CV'],
  cvw_config_string: function (key) {
    var cfg = Module.corvantaConfig || {};
    var v = cfg[UTF8ToString(key)];
    return v === undefined || v === null ? 0 : CV.newString(String(v));
  },

  // ---- one line of text typed into the page's own field (WebTextInput)

  $CVText: {
    el: null,
    serial: 0,          // the editing the field's events belong to, 0 for none
    box: [0, 0, 0, 0],  // left, top, width, height as fractions of the canvas
    composing: false,
    canvas: function () { return Module.canvas || document.getElementById('canvas'); },
    // Tells the game about the field; nothing once the editing is over.
    send: function (kind, value, composing) {
      if (!CVText.serial) return;
      var v = CV.newString(value || '');
      var c = CV.newString(composing || '');
      try {
        Module._corvanta_web_text_event(CVText.serial, kind, v, c);
      } finally {
        _free(v);
        _free(c);
      }
    },
    // Over the game's field, its text about the field's height (16 px at least, below
    // which phones zoom the page to a focused field).
    place: function () {
      var el = CVText.el;
      if (!el || !CVText.serial) return;
      var r = CVText.canvas().getBoundingClientRect();
      var b = CVText.box;
      var px = function (v) { return Math.round(v * 100) / 100 + 'px'; };
      var h = b[3] * r.height;
      el.style.left = px(r.left + b[0] * r.width);
      el.style.top = px(r.top + b[1] * r.height);
      el.style.width = px(Math.max(1, b[2] * r.width));
      el.style.height = px(Math.max(1, h));
      el.style.fontSize = Math.max(16, Math.round(h * 0.7)) + 'px';
    },
    element: function () {
      if (CVText.el) return CVText.el;
      var el = document.createElement('input');
      el.type = 'text';
      el.id = 'corvanta-text';
      ['autocomplete', 'autocorrect', 'autocapitalize'].forEach(function (a) { el.setAttribute(a, 'off'); });
      el.setAttribute('spellcheck', 'false');
      el.setAttribute('enterkeyhint', 'done');
      el.setAttribute('inputmode', 'text');
      // Dark with light text, as a game's field usually is. The page turns selection,
      // callouts and touch gestures off; a field needs them.
      el.style.cssText = 'position:fixed;display:none;z-index:10;box-sizing:border-box;margin:0;border:0;' +
        'padding:0 0.3em;border-radius:0.25em;background:#121218;color:#f0f0f0;caret-color:#f0f0f0;' +
        'outline:2px solid #4678c8;' +
        'user-select:text;-webkit-user-select:text;-webkit-touch-callout:default;touch-action:manipulation;';
      var call = function (f) {
        return function (ev) {
          try { f(ev); } catch (e) { console.log('text: ' + e); }
        };
      };
      el.addEventListener('compositionstart', call(function () { CVText.composing = true; }));
      el.addEventListener('compositionupdate', call(function (ev) { CVText.send(1, '', ev.data); }));
      el.addEventListener('compositionend', call(function () {
        CVText.composing = false;
        CVText.send(0, el.value, '');
      }));
      el.addEventListener('input', call(function (ev) {
        if (ev.isComposing || CVText.composing) return;  // capped once the composition ends
        CVText.send(0, el.value, '');
      }));
      el.addEventListener('keydown', call(function (ev) {
        if (ev.isComposing || CVText.composing || ev.keyCode === 229) return;  // the input method's keys
        if (ev.key === 'Enter' || ev.key === 'Escape' || ev.key === 'Esc') {
          ev.preventDefault();
          ev.stopPropagation();
          CVText.send(ev.key === 'Enter' ? 2 : 3, el.value, '');
        }
      }));
      // The keyboard closed, a tap elsewhere, the page hidden: the text stands.
      el.addEventListener('blur', call(function () { CVText.send(2, el.value, ''); }));
      var place = call(CVText.place);
      window.addEventListener('resize', place);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', place);
      document.body.appendChild(el);
      CVText.el = el;
      return el;
    }
  },

  cvw_text_input_begin__deps: ['$CV', '$CVText'],
  cvw_text_input_begin: function (serial, text, left, top, width, height) {
    var el = CVText.element();
    CVText.serial = 0;  // a blur or input while it is set up belongs to no editing
    CVText.composing = false;
    el.value = UTF8ToString(text);
    el.lang = document.documentElement.lang;
    el.style.fontFamily = CV.fontFamilies('', CV.page().language);
    el.style.display = 'block';
    CVText.box = [left, top, width, height];
    CVText.serial = serial;
    CVText.place();
    // Now, inside the touch's event: phones open their keyboard for this focus only.
    try { el.focus({preventScroll: true}); } catch (e) { el.focus(); }
    try { el.setSelectionRange(el.value.length, el.value.length); } catch (e) { /* not focused */ }
  },

  cvw_text_input_value__deps: ['$CVText'],
  cvw_text_input_value: function (text) {
    var el = CVText.el;
    if (!el) return;
    el.value = UTF8ToString(text);
    try { el.setSelectionRange(el.value.length, el.value.length); } catch (e) { /* not focused */ }
  },

  cvw_text_input_end__deps: ['$CV', '$CVText'],
  cvw_text_input_end: function () {
    CVText.serial = 0;
    CVText.composing = false;
    var el = CVText.el;
    if (!el) return;
    var focused = document.activeElement === el;
    el.style.display = 'none';
    if (focused) el.blur();
    var canvas = CVText.canvas();
    if (canvas) {
      try { canvas.focus({preventScroll: true}); } catch (e) { canvas.focus(); }
    }
  },

  // ---- the score service's requests (FetchTransport)

  $CVNet: {
    // Retry-After as whole seconds from now: a number of seconds or an HTTP date; -1 for none.
    retryAfter: function (value) {
      if (value === null || value === undefined) return -1;
      var text = String(value).trim();
      var seconds = /^[0-9]+$/.test(text) ? parseInt(text, 10) : NaN;
      if (isNaN(seconds)) {
        var at = Date.parse(text);
        if (isNaN(at)) return -1;
        seconds = Math.max(0, Math.ceil((at - Date.now()) / 1000));
      }
      return Math.min(seconds, 0x7fffffff);
    },
    headers: function (lines) {
      var out = {};
      lines.split('\n').forEach(function (line) {
        var i = line.indexOf(': ');
        if (i > 0) out[line.substring(0, i)] = line.substring(i + 2);
      });
      return out;
    }
  },

  // Answers through Module._corvanta_web_fetch_done, once: the status, body and Retry-After,
  // or status 0 with the reason (no connection, no answer in time). The reasons name the
  // address only: the request's headers, where the player's token is, never reach the log.
  cvw_fetch_start__deps: ['$CV', '$CVNet'],
  cvw_fetch_start: function (transport, id, method, url, body, bodyLength, headers, timeoutMs) {
    var verb = UTF8ToString(method);
    var address = UTF8ToString(url);
    var sent = bodyLength > 0 ? new TextDecoder().decode(HEAPU8.slice(body, body + bodyLength)) : null;
    var fields = CVNet.headers(UTF8ToString(headers));
    if (sent !== null) fields['Content-Type'] = 'application/json';
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var answered = false;
    var answer = function (status, text, retryAfter, error) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      var textPtr = CV.newString(text);
      var errorPtr = CV.newString(error);
      try {
        Module._corvanta_web_fetch_done(transport, id, status, textPtr, textPtr ? lengthBytesUTF8(text) : 0,
                                        retryAfter, errorPtr);
      } finally {
        _free(textPtr);
        _free(errorPtr);
      }
    };
    // The timeout covers the whole answer, its body included.
    var timer = setTimeout(function () {
      answer(0, '', -1, 'no answer from ' + address + ' within ' + timeoutMs + ' ms');
      if (controller) controller.abort();
    }, Math.max(1, timeoutMs));
    var failed = function (e) {
      answer(0, '', -1, 'no connection to ' + address + ' (' + ((e && e.message) || e) + ')');
    };
    try {
      fetch(address, {
        method: verb,
        headers: fields,
        body: sent,
        cache: 'no-store',
        credentials: 'omit',
        redirect: 'error',
        signal: controller ? controller.signal : undefined
      }).then(function (r) {
        return r.text().then(function (text) {
          answer(r.status, text, CVNet.retryAfter(r.headers.get('Retry-After')), '');
        });
      }).catch(failed);
    } catch (e) {
      // fetch refused the request itself (a bad address, say): answered as a failure, later.
      Promise.resolve(e).then(failed);
    }
  }
});
