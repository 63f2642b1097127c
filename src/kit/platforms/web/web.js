// The web kit's JavaScript half, run before the game starts, in the page or
// under Node: PNG files read and written, the page's events queued for the
// game's polls, the console panel, text through a 2D canvas, and the player's
// files kept in the site's storage.
var yishen = (Module.yishen = Module.yishen || {});
yishen.inNode = typeof process === 'object' && typeof window === 'undefined';

// ---- PNG ---------------------------------------------------------------------------
// Under Node, whose zlib inflates (the page has pako: decodePngSteps).
yishen.inflate = function (bytes) {
    if (yishen.inNode) return new Uint8Array(require('zlib').inflateSync(bytes));
    throw new Error('no inflate');
};

// RGB rows of a PNG file as the kit wants them (alpha dropped, as the masks
// carry transparency); null when the file is not a picture it can read. A
// generator, stopping after every row, so the page can decode a picture
// between its own tasks.
yishen.decodePngSteps = function* (bytes) {
    const sig = [137, 80, 78, 71, 13, 10, 26, 10];
    if (bytes.length < 8 || sig.some((v, i) => bytes[i] !== v)) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let pos = 8, w = 0, h = 0, depth = 0, type = 0, interlace = 0, palette = null;
    const parts = [];
    while (pos + 8 <= bytes.length) {
        const len = view.getUint32(pos), kind = String.fromCharCode(...bytes.subarray(pos + 4, pos + 8));
        const data = bytes.subarray(pos + 8, pos + 8 + len);
        if (data.length !== len) return null;
        if (kind === 'IHDR') {
            w = view.getUint32(pos + 8);
            h = view.getUint32(pos + 12);
            depth = data[8];
            type = data[9];
            interlace = data[12];
        } else if (kind === 'PLTE') palette = data;
        else if (kind === 'IDAT') parts.push(data);
        else if (kind === 'IEND') break;
        pos += 12 + len;
    }
    if (!w || !h || w > 16384 || h > 16384 || interlace !== 0 || !parts.length) return null;
    const channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[type];
    if (!channels || (type === 3 && !palette) || (depth !== 8 && depth !== 16 && !(depth < 8 && channels === 1)))
        return null;
    const joined = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) {
        joined.set(p, at);
        at += p.length;
    }
    let raw;
    if (typeof pako !== 'undefined') {
        // Inflated a slice at a time too: a large picture's data in one go holds
        // the page for tens of milliseconds.
        const inflater = new pako.Inflate();
        for (let at = 0; at < joined.length && !inflater.ended; at += 32768) {
            const end = Math.min(joined.length, at + 32768);
            inflater.push(joined.subarray(at, end), end === joined.length);
            if (inflater.err) return null;
            yield;
        }
        raw = inflater.result;
        if (!raw || !inflater.ended) return null;
    } else {
        try {
            raw = yishen.inflate(joined);
        } catch (e) {
            return null;
        }
    }
    const bpp = Math.max(1, (channels * depth) >> 3), stride = (w * channels * depth + 7) >> 3;
    if (raw.length < (stride + 1) * h) return null;
    const rows = new Uint8Array(stride * h);
    for (let y = 0; y < h; ++y) {
        const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const o = y * stride;
        for (let x = 0; x < stride; ++x) {
            const a = x >= bpp ? rows[o + x - bpp] : 0, b = y ? rows[o - stride + x] : 0;
            const c = x >= bpp && y ? rows[o - stride + x - bpp] : 0;
            let v = src[x];
            if (f === 1) v += a;
            else if (f === 2) v += b;
            else if (f === 3) v += (a + b) >> 1;
            else if (f === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            rows[o + x] = v & 255;
        }
        yield;
    }
    const out = new Uint32Array(w * h);
    const step = depth === 16 ? 2 : 1;
    for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x) {
            const o = y * stride;
            let r, g, b;
            if (depth < 8) {
                const per = 8 / depth, byte = rows[o + Math.floor(x / per)];
                const v = (byte >> (8 - depth * (1 + (x % per)))) & ((1 << depth) - 1);
                if (type === 3) [r, g, b] = [palette[v * 3], palette[v * 3 + 1], palette[v * 3 + 2]];
                else r = g = b = Math.round((v * 255) / ((1 << depth) - 1));
            } else {
                const s = o + x * channels * step;
                if (type === 3) {
                    const v = rows[s];
                    [r, g, b] = [palette[v * 3], palette[v * 3 + 1], palette[v * 3 + 2]];
                } else if (channels >= 3) [r, g, b] = [rows[s], rows[s + step], rows[s + 2 * step]];
                else r = g = b = rows[s];
            }
            out[y * w + x] = ((r << 16) | (g << 8) | b) >>> 0;
            if (x === w - 1) yield;
        }
    return {w: w, h: h, pixels: out};
};
yishen.decodePng = function (bytes) {
    const steps = yishen.decodePngSteps(bytes);
    for (;;) {
        const step = steps.next();
        if (step.done) return step.value;
    }
};
// The same, giving the page back the main thread every few milliseconds: a
// picture loaded during play (the defeat scene's) never holds it for a frame.
yishen.decodePngPaced = async function (bytes) {
    const steps = yishen.decodePngSteps(bytes);
    let since = performance.now();
    for (;;) {
        const step = steps.next();
        if (step.done) return step.value;
        if (performance.now() - since > 6) {
            yishen.gaveWay();
            await new Promise(function (resume) { yishen.timer(resume, 0); });
            since = performance.now();
        }
    }
};

yishen.crc = function (bytes) {
    if (!yishen.crcTable) {
        yishen.crcTable = new Uint32Array(256);
        for (let n = 0; n < 256; ++n) {
            let c = n;
            for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
            yishen.crcTable[n] = c >>> 0;
        }
    }
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = yishen.crcTable[(c ^ bytes[i]) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
};

// An RGB PNG of XRGB pixels (the simulator's pictures); Node only, whose zlib deflates.
yishen.encodePng = function (pixels, w, h) {
    if (!yishen.inNode) return null;
    const raw = new Uint8Array((w * 3 + 1) * h);
    for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x) {
            const p = pixels[y * w + x], o = y * (w * 3 + 1) + 1 + x * 3;
            raw[o] = (p >> 16) & 255;
            raw[o + 1] = (p >> 8) & 255;
            raw[o + 2] = p & 255;
        }
    const chunk = (kind, data) => {
        const out = new Uint8Array(12 + data.length), v = new DataView(out.buffer);
        v.setUint32(0, data.length);
        for (let i = 0; i < 4; ++i) out[4 + i] = kind.charCodeAt(i);
        out.set(data, 8);
        v.setUint32(8 + data.length, yishen.crc(out.subarray(4, 8 + data.length)));
        return out;
    };
    const ihdr = new Uint8Array(13), hv = new DataView(ihdr.buffer);
    hv.setUint32(0, w);
    hv.setUint32(4, h);
    ihdr.set([8, 2, 0, 0, 0], 8);
    const parts = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                   chunk('IDAT', new Uint8Array(require('zlib').deflateSync(raw, {level: 6}))),
                   chunk('IEND', new Uint8Array(0))];
    const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) {
        out.set(p, at);
        at += p.length;
    }
    return out;
};

// ---- text --------------------------------------------------------------------------
// One canvas to write lines on, then read back as coverage; none under Node.
yishen.textCanvas = function () {
    if (yishen.ink !== undefined) return yishen.ink;
    yishen.ink = null;
    if (typeof OffscreenCanvas !== 'undefined') yishen.ink = new OffscreenCanvas(64, 64).getContext('2d', {willReadFrequently: true});
    else if (typeof document !== 'undefined')
        yishen.ink = document.createElement('canvas').getContext('2d', {willReadFrequently: true});
    return yishen.ink;
};
// The game's faces as the page loaded them: the dialogue's handwriting face
// and the sans that stands in for every other.
yishen.fontFor = function (face, em) {
    const family = face === '问藏书房' ? "'YishenKai', 'YishenSans'" : "'YishenSans', 'YishenKai'";
    return em + 'px ' + family + ', sans-serif';
};

// ---- events ------------------------------------------------------------------------
yishen.events = [];
yishen.lines = [];
yishen.lineWaiter = null;
if (typeof yishenPage !== 'undefined') {
    yishen.readLine = yishenPage.readLine;
    yishen.write = yishenPage.write;
}
// A line for the player on the page itself (the devtools console is not where a player looks).
yishen.notice = function (text) {
    if (typeof yishenPage !== 'undefined') yishenPage.notice(text);
};

// The virtual keys the game polls, by the key's place on the keyboard.
yishen.virtualKey = function (code) {
    const named = {ArrowUp: 0x26, ArrowDown: 0x28, ArrowLeft: 0x25, ArrowRight: 0x27, Space: 0x20,
                   Escape: 0x1b, Enter: 0x0d, NumpadEnter: 0x0d, ShiftLeft: 0x10, ShiftRight: 0x10,
                   F1: 0x70, F2: 0x71, // F1: the settings screen; F2: the look switch (the kit answers both)
                   // the sound keys as in the window: - and = (or the keypad's) step the volume, M mutes
                   Minus: 0xbd, NumpadSubtract: 0x6d, Equal: 0xbb, NumpadAdd: 0x6b};
    if (code in named) return named[code];
    if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
    if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
    return 0;
};

yishen.open = function (w, h) {
    yishen.gameW = w;
    yishen.gameH = h;
    if (yishen.inNode || typeof document === 'undefined') return;
    const canvas = (yishen.canvas = document.getElementById('game'));
    yishen.ctx = canvas.getContext('2d');
    yishen.picture = document.getElementById('picture');
    // Opaque: the compositor need not blend it with the page under it.
    yishen.pictureCtx = yishen.picture.getContext('2d', {alpha: false});
    canvas.style.display = 'block';
    yishen.picture.style.display = 'block';
    document.body.classList.add('playing');
    if (typeof yishenPage !== 'undefined') yishenPage.hideConsole();
    canvas.focus();
    yishen.picW = 800;
    yishen.picH = 900;
    yishen.layOut();
    yishen.timeFrames();
    if (yishen.listening) return;
    yishen.listening = true;
    const held = {};
    window.addEventListener('resize', yishen.layOut);
    // The bar above may grow (a notice on a narrow page) without the window changing size.
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(yishen.layOut).observe(document.getElementById('stage'));
    // Fullscreen kept from the last visit, at the first key or click the page may use for it.
    const again = function (e) {
        if (!yishen.fullscreenAtGesture) return;
        yishen.fullscreenAtGesture = false;
        if (e.code !== 'F11' && !document.fullscreenElement) yishen.toggleFullscreen();
    };
    // Keys typed into the console panel are its own: the Enter of the last answer,
    // still on its way up the page as the canvas opens, never reaches the game.
    const typed = function (e) { return e.target && e.target.id === 'answer'; };
    window.addEventListener('keydown', function (e) {
        if (typed(e)) return;
        again(e);
        if (e.code === 'F11') {
            e.preventDefault();
            yishen.toggleFullscreen();
            return;
        }
        const vk = yishen.virtualKey(e.code);
        if (!vk || !yishen.canvas || yishen.canvas.style.display === 'none') return;
        e.preventDefault();
        if (held[e.code]) return;
        held[e.code] = true;
        yishen.events.push([1, vk, 1, 0]);
    });
    window.addEventListener('keyup', function (e) {
        const vk = yishen.virtualKey(e.code);
        if (!vk || !held[e.code]) return;
        held[e.code] = false;
        yishen.events.push([1, vk, 0, 0]);
    });
    // Window pixels of the game's own window size, the picture's shape kept.
    const at = function (e) {
        const r = canvas.getBoundingClientRect();
        const x = Math.floor(((e.clientX - r.left) / r.width) * yishen.gameW);
        const y = Math.floor(((e.clientY - r.top) / r.height) * yishen.gameH);
        return [Math.max(0, Math.min(yishen.gameW - 1, x)), Math.max(0, Math.min(yishen.gameH - 1, y))];
    };
    window.addEventListener('mousemove', function (e) { yishen.events.push([2, 0x200].concat(at(e))); });
    window.addEventListener('mousedown', function (e) {
        if (e.target === canvas) again(e);
        if (e.button === 0 && e.target === canvas) yishen.events.push([2, 0x201].concat(at(e)));
    });
    window.addEventListener('mouseup', function (e) {
        if (e.button === 0) yishen.events.push([2, 0x202].concat(at(e)));
    });
    yishen.listenToTouch(canvas);
    // A screen whose pointer is a finger gets the pad at once.
    if (typeof matchMedia !== 'undefined' && matchMedia('(pointer: coarse)').matches) yishen.showTouchPad();
    // The page hidden or left during a fight pauses it, as the window losing focus does.
    const focus = function (on) {
        if (on === yishen.focused) return;
        yishen.focused = on;
        for (const code in held)
            if (held[code]) {
                held[code] = false;
                yishen.events.push([1, yishen.virtualKey(code), 0, 0]);
            }
        yishen.events.push([3, on ? 1 : 0, 0, 0]);
    };
    yishen.focused = true;
    window.addEventListener('blur', function () { focus(false); });
    window.addEventListener('focus', function () { focus(true); });
    document.addEventListener('visibilitychange', function () { focus(document.visibilityState === 'visible'); });

    // However the page went fullscreen or back, the game saves it as the window's F11.
    document.addEventListener('fullscreenchange', function () {
        yishen.events.push([4, document.fullscreenElement ? 1 : 0, 0, 0]);
    });
};

// The whole page goes fullscreen, its bar too: its button brings it back.
// Touch: the first finger on the picture or the pad beside it drags the ship or
// taps (the kit tells which by what the game is doing), the pad's buttons hold
// their game keys; the browser's own scrolling, zooming and mouse clicks made
// of touches are kept out. Positions go as picture pixels (800 x 900).
yishen.listenToTouch = function (canvas) {
    const area = document.getElementById('play');
    if (!area) return;
    let finger = null; // the dragging touch's identifier
    const buttons = {}; // touch identifier: its button
    const spot = function (t) {
        const r = canvas.getBoundingClientRect();
        return [Math.round(((t.clientX - r.left) / r.width) * 800), Math.round(((t.clientY - r.top) / r.height) * 900)];
    };
    const press = function (button, on) {
        button.classList.toggle('held', on);
        yishen.events.push([5, 10, Number(button.dataset.vk), on ? 1 : 0]);
    };
    area.addEventListener('touchstart', function (e) {
        yishen.showTouchPad();
        if (canvas.style.display === 'none') return;
        e.preventDefault();
        for (const t of e.changedTouches) {
            const button = t.target.closest && t.target.closest('[data-vk]');
            if (button) {
                buttons[t.identifier] = button;
                press(button, true);
            } else if (finger === null) {
                finger = t.identifier;
                yishen.events.push([5, t.target === canvas ? 1 : 4].concat(spot(t)));
            }
        }
    }, { passive: false });
    area.addEventListener('touchmove', function (e) {
        if (canvas.style.display === 'none') return;
        e.preventDefault();
        for (const t of e.changedTouches)
            if (t.identifier === finger) yishen.events.push([5, 2].concat(spot(t)));
    }, { passive: false });
    const lift = function (e) {
        if (canvas.style.display === 'none') return;
        e.preventDefault();
        for (const t of e.changedTouches) {
            if (buttons[t.identifier]) {
                press(buttons[t.identifier], false);
                delete buttons[t.identifier];
            } else if (t.identifier === finger) {
                finger = null;
                yishen.events.push([5, 3].concat(spot(t)));
            }
        }
    };
    area.addEventListener('touchend', lift, { passive: false });
    area.addEventListener('touchcancel', lift, { passive: false });
};

// The pad of buttons under or beside the picture, once the page knows it is touched.
yishen.showTouchPad = function () {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    yishen.layOut();
};

yishen.toggleFullscreen = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
    if (typeof yishenPage !== 'undefined' && yishenPage.asking()) yishenPage.refocus();
    else if (yishen.canvas && yishen.canvas.style.display !== 'none') yishen.canvas.focus();
};
// The button works from the first question on, before the canvas opens, and says what it does next.
if (!yishen.inNode && typeof document !== 'undefined' && document.getElementById('fullscreen')) {
    const button = document.getElementById('fullscreen');
    button.addEventListener('click', function () { yishen.toggleFullscreen(); });
    document.addEventListener('fullscreenchange', function () {
        const word = document.fullscreenElement ? '退出全屏' : '全屏';
        button.textContent = typeof yishenPage !== 'undefined' ? yishenPage.say(word) : word;
    });
}

// The picture as large as the page allows with its shape, in CSS pixels: its
// canvas keeps the picture's own pixels and the browser scales it as it
// composes the page, with no copy of ours; the canvas over it has the
// screen's pixels (a high-density screen is used) for what is drawn sharp.
yishen.layOut = function () {
    const canvas = yishen.canvas;
    if (!canvas) return;
    const stage = document.getElementById('stage');
    const sw = stage.clientWidth || window.innerWidth, sh = stage.clientHeight || window.innerHeight;
    const dpr = window.devicePixelRatio || 1;
    let scale = Math.min(sw / yishen.picW, sh / yishen.picH);
    // Within a tenth larger than the picture's own pixels, shown at them: every
    // pixel exact where scaling would only soften it, and nothing to scale.
    if (scale * dpr >= 1 && scale * dpr < 1.1) scale = 1 / dpr;
    const cssW = Math.max(1, Math.floor(yishen.picW * scale)), cssH = Math.max(1, Math.floor(yishen.picH * scale));
    const w = Math.round(cssW * dpr), h = Math.round(cssH * dpr);
    // Nothing changed: the page's own layout is left as it is.
    if (canvas.width === w && canvas.height === h && canvas.style.width === cssW + 'px' &&
        canvas.style.height === cssH + 'px')
        return;
    for (const c of [canvas, yishen.picture]) {
        c.style.width = cssW + 'px';
        c.style.height = cssH + 'px';
    }
    canvas.width = w;
    canvas.height = h;
    // Sized anew, the canvas is empty: the next picture's lines are made for its pixels.
    yishen.overlay = '';
    canvas.style.opacity = '0';
};

// The game's latest picture, drawn at the page's next frame: the game may flush
// more often than the screen shows, and only the last before a frame is seen.
// Its bytes are already the canvas's (the game converts them), so the page copies
// them from the game's memory as they are.
yishen.present = function (rgba, w, h, picW, picH) {
    if (!yishen.ctx) return;
    yishen.latest = {rgba: rgba, w: w, h: h, tiles: [], rects: [], fresh: false};
    if (picW !== yishen.picW || picH !== yishen.picH) {
        yishen.picW = picW;
        yishen.picH = picH;
        yishen.layOut();
    }
    yishen.frames = (yishen.frames || 0) + 1;
    yishen.presentsSinceYield += 1;
    if (!yishen.drawAsked) {
        yishen.drawAsked = true;
        requestAnimationFrame(yishen.show);
    }
};

// A line of the picture at the canvas's own pixels, over the scaled picture;
// fresh when it was not in the last picture just so.
yishen.tile = function (rgba, x, y, w, h, fresh) {
    if (!yishen.latest) return;
    yishen.latest.tiles.push([rgba, x, y, w, h]);
    if (fresh) yishen.latest.fresh = true;
};
// One rectangle of colour over the canvas (the volume's bars, the pad's pointer).
yishen.rect = function (x, y, w, h, r, g, b) {
    if (yishen.latest) yishen.latest.rects.push([x, y, w, h, 'rgb(' + r + ',' + g + ',' + b + ')']);
};

// Bytes of the game's memory seen as an ImageData, copied by nothing until it is drawn.
yishen.image = function (at, w, h) {
    return new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4), w, h);
};

yishen.show = function () {
    yishen.drawAsked = false;
    const p = yishen.latest;
    if (!p || !yishen.ctx) return;
    yishen.latest = null;
    const picture = yishen.picture;
    if (picture.width !== p.w || picture.height !== p.h) {
        picture.width = p.w;
        picture.height = p.h;
    }
    yishen.pictureCtx.putImageData(yishen.image(p.rgba, p.w, p.h), 0, 0);
    // The canvas over it drawn again only when what it shows changed, and
    // hidden when it shows nothing, so the page composes the picture alone.
    // (Emscripten's minifier loses a destructuring for-of: plain loops.)
    let key = '';
    for (let i = 0; i < p.tiles.length; ++i) key += p.tiles[i].slice(1).join(',') + ';';
    for (let i = 0; i < p.rects.length; ++i) key += p.rects[i].join(',') + ';';
    if (p.fresh || key !== yishen.overlay) {
        const ctx = yishen.ctx;
        if (yishen.overlay) ctx.clearRect(0, 0, yishen.canvas.width, yishen.canvas.height);
        for (let i = 0; i < p.tiles.length; ++i) {
            const t = p.tiles[i];
            ctx.putImageData(yishen.image(t[0], t[3], t[4]), t[1], t[2]);
        }
        for (let i = 0; i < p.rects.length; ++i) {
            const r = p.rects[i];
            ctx.fillStyle = r[4];
            ctx.fillRect(r[0], r[1], r[2], r[3]);
        }
        yishen.tiles = (yishen.tiles || 0) + p.tiles.length;
        yishen.overlay = key;
        yishen.canvas.style.opacity = key ? '1' : '0';
    }
    if (!yishen.shown) yishen.firstPictureAt = performance.now();
    yishen.shown = (yishen.shown || 0) + 1;
};

// ---- the game's waits ----------------------------------------------------------------
// A nap on the page's timers: the task scheduler's keeps the milliseconds asked
// (a chain of plain timers is held to 4 ms each), and nothing spins meanwhile.
yishen.timer = function (resume, ms) {
    if (typeof scheduler !== 'undefined' && scheduler.postTask) scheduler.postTask(resume, {delay: ms});
    else setTimeout(resume, ms);
};
// A hidden page plays nothing: the game's waits hold until it is seen again,
// once the game has taken what came meanwhile (a fight pauses as the page goes),
// and its sound is suspended meanwhile (openAudio).
yishen.seen = function () { return typeof document === 'undefined' || document.visibilityState !== 'hidden'; };
yishen.untilSeen = function (back) {
    if (yishen.seen() || yishen.events.length) return back();
    const again = function () {
        if (!yishen.seen()) return;
        document.removeEventListener('visibilitychange', again);
        back();
    };
    document.addEventListener('visibilitychange', again);
};
// The game's work between the page's turns, as its checks read it: the pictures
// presented since the game last gave the page the thread, and the most of them.
yishen.presentsSinceYield = 0;
yishen.mostPresentsBetweenYields = 0;
yishen.gaveWay = function () {
    yishen.mostPresentsBetweenYields = Math.max(yishen.mostPresentsBetweenYields, yishen.presentsSinceYield);
    yishen.presentsSinceYield = 0;
};
yishen.nap = function (micros) {
    yishen.gaveWay();
    return new Promise(function (resume) {
        yishen.timer(function () {
            yishen.untilSeen(function () {
                yishen.feedAudio();
                resume();
            });
        }, Math.max(1, Math.round(micros / 1000)));
    });
};
// Back after the page's next frame has been drawn.
yishen.yieldFrame = function () {
    yishen.gaveWay();
    return new Promise(function (resume) {
        const back = function () {
            yishen.untilSeen(function () {
                yishen.feedAudio();
                resume();
            });
        };
        if (!yishen.seen()) return back();
        let done = false;
        const once = function () {
            if (done) return;
            done = true;
            yishen.timer(back, 0);
        };
        requestAnimationFrame(once);
        // Hidden while it waited: no frame will come.
        setTimeout(once, 100);
    });
};
// The screen's frame, from the page's first frames once the game shows (the median of a few).
yishen.framePeriod = 16667;
yishen.timeFrames = function () {
    const times = [];
    const step = function (t) {
        times.push(t);
        if (times.length < 16) return requestAnimationFrame(step);
        const gaps = times.slice(1).map(function (t, i) { return t - times[i]; }).sort(function (a, b) { return a - b; });
        const median = gaps[gaps.length >> 1];
        if (median >= 4 && median <= 50) yishen.framePeriod = Math.round(median * 1000);
    };
    requestAnimationFrame(step);
};

yishen.close = function () {
    yishen.latest = null;
    if (yishen.canvas) yishen.canvas.style.display = yishen.picture.style.display = 'none';
    if (typeof document !== 'undefined') document.body.classList.remove('playing');
};

// ---- sound ---------------------------------------------------------------------------
// The game's mix, made on the main thread a block at a time (its wasm is there),
// sent to an AudioWorklet that plays it on the page's audio thread: a short lead
// of blocks is kept queued there, topped up at every wait of the game's, so the
// sound goes on through the game's busiest frames.
yishen.mixPlayer = `
class YishenMix extends AudioWorkletProcessor {
    constructor() {
        super();
        this.blocks = [];
        this.at = 0;
        this.played = 0;
        this.quanta = 0;
        this.port.onmessage = (e) => this.blocks.push(e.data);
    }
    process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
        let i = 0;
        while (i < left.length && this.blocks.length) {
            const b = this.blocks[0], n = Math.min(left.length - i, b.length / 2 - this.at);
            for (let k = 0; k < n; ++k) {
                left[i + k] = b[2 * (this.at + k)];
                right[i + k] = b[2 * (this.at + k) + 1];
            }
            i += n;
            this.at += n;
            this.played += n;
            if (2 * this.at >= b.length) {
                this.blocks.shift();
                this.at = 0;
            }
        }
        left.fill(0, i);
        if (right !== left) right.fill(0, i);
        if (++this.quanta % 4 === 0) this.port.postMessage(this.played);
        return true;
    }
}
registerProcessor('yishen-mix', YishenMix);
`;

yishen.openAudio = function (rate) {
    const Context = typeof AudioContext !== 'undefined' ? AudioContext :
                    typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    if (!Context || typeof AudioWorkletNode === 'undefined') return 0;
    let context;
    try {
        context = new Context({sampleRate: rate});
    } catch (e) {
        return 0;
    }
    // Blocks of 512 frames, about 60 ms of them kept ahead.
    const mix = {context: context, block: 512, ahead: Math.round(rate * 0.06), sent: 0, played: 0, node: null};
    mix.buffer = _malloc(mix.block * 2 * 4);
    const url = URL.createObjectURL(new Blob([yishen.mixPlayer], {type: 'text/javascript'}));
    context.audioWorklet.addModule(url).then(function () {
        const node = new AudioWorkletNode(context, 'yishen-mix', {numberOfInputs: 0, outputChannelCount: [2]});
        node.port.onmessage = function (e) { mix.played = e.data; };
        node.connect(context.destination);
        mix.node = node;
        yishen.feedAudio();
    }, function (e) {
        console.warn('yishen: no sound: the page\'s audio thread would not start (' + e + ')');
    });
    const wake = function () { if (context.state !== 'running' && yishen.seen()) context.resume(); };
    window.addEventListener('keydown', wake);
    window.addEventListener('mousedown', wake);
    // Silent while hidden; back as it was once seen again.
    let wasRunning = false;
    document.addEventListener('visibilitychange', function () {
        if (!yishen.seen()) {
            wasRunning = context.state === 'running';
            if (wasRunning) context.suspend();
        } else if (wasRunning) {
            wasRunning = false;
            context.resume();
        }
    });
    wake();
    yishen.mix = mix;
    yishen.audio = context;
    return 1;
};

// Blocks of the mix made and sent until the lead is full; none while the
// context waits for the player's first key (nothing would play them).
yishen.feedAudio = function () {
    const mix = yishen.mix;
    if (!mix || !mix.node || mix.context.state !== 'running') return;
    while (mix.sent - mix.played < mix.ahead) {
        const peak = _yishen_audio_pull(mix.buffer, mix.block);
        const block = HEAPF32.slice(mix.buffer >> 2, (mix.buffer >> 2) + 2 * mix.block);
        mix.node.port.postMessage(block, [block.buffer]);
        mix.sent += mix.block;
        yishen.audioPeak = Math.max(yishen.audioPeak || 0, peak);
        yishen.audioBlocks = (yishen.audioBlocks || 0) + 1;
    }
};

// A page opened with ?without=PATH starts with that data file missing, as a
// player's broken copy would: the game warns once and goes on.
if (!yishen.inNode && typeof location !== 'undefined') {
    const without = new URLSearchParams(location.search).getAll('without');
    if (without.length) {
        // Once the data has arrived, before the game starts.
        Module.onRuntimeInitialized = function () {
            for (const path of without) try { FS.unlink('/' + path); } catch (e) {}
        };
    }
}

// The game's fonts, loaded before it starts so the first line already has them.
if (!yishen.inNode && typeof FontFace !== 'undefined') {
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
        addRunDependency('yishen-fonts');
        // The page's loader fetched them already where it could.
        const got = Module.yishenFonts || {};
        const faces = [new FontFace('YishenKai', got.kai || "url('fonts/kai.woff2')"),
                       new FontFace('YishenSans', got.sans || "url('fonts/sans.woff2')")];
        Promise.all(faces.map(function (f) {
            return f.load().then(function (loaded) { document.fonts.add(loaded); }, function () {
                console.warn('yishen: cannot load the font ' + f.family);
            });
        })).then(function () { removeRunDependency('yishen-fonts'); });
    });
}

// ---- the player's files ------------------------------------------------------------
// The settings and data folders the kit makes of the page's HOME (/home/web_user),
// kept in the site's IndexedDB storage: read in before the game starts, written
// back after every save. A browser that refuses its storage (private mode, a full
// quota, storage blocked) leaves the game this visit's values, said once, as a
// read-only home is on the desktop.
yishen.keptFolders = ['/home/web_user/.config/yishen', '/home/web_user/.local/share/yishen'];
yishen.keeping = false; // the folders were read in: saves go back
yishen.kept = 0; // saves that reached the storage
yishen.refused = function (why) {
    if (yishen.saidRefused) return;
    yishen.saidRefused = true;
    err('yishen: the browser\'s storage keeps no settings or records (' + why +
        "); this game's changes are kept until it ends, not saved");
    yishen.notice('浏览器不让本页保存：这次的设置、记录与回放在关闭页面后不会留下');
};

// One copy in flight at a time; a save during it is copied after it.
yishen.keepFiles = function () {
    if (!yishen.keeping) return;
    if (yishen.syncing) {
        yishen.syncAgain = true;
        return;
    }
    yishen.syncing = true;
    yishen.syncAgain = false;
    const copy = {};
    yishen.copy = copy;
    const finished = function (why) {
        if (yishen.copy !== copy) return;
        yishen.copy = null;
        yishen.syncing = false;
        if (why) yishen.refused(why);
        else yishen.kept += 1;
        if (yishen.syncAgain) yishen.keepFiles();
    };
    // This Emscripten's IDBFS never answers a copy whose transaction the browser
    // aborted (a quota reached at its commit): given up on after a while, and
    // no longer counted as in flight, so the next save tries again.
    const late = setTimeout(function () {
        if (yishen.copy !== copy) return;
        FS.syncFSRequests = Math.max(0, FS.syncFSRequests - 1);
        finished('a save did not reach it');
    }, 20000);
    const answered = function (why) {
        clearTimeout(late);
        finished(why);
    };
    try {
        FS.syncfs(false, function (e) { answered(e ? 'a save could not be written' : ''); });
    } catch (e) {
        answered('a save could not be written');
    }
};

// IDBFS is linked into the page alone (and defined after this file).
if (!yishen.inNode) {
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
        if (typeof IDBFS === 'undefined') return;
        for (const folder of yishen.keptFolders) FS.mkdirTree(folder);
        // Reading indexedDB throws where the page may not use storage; IDBFS would abort the game on its absence.
        let storage = null;
        try {
            storage = typeof indexedDB !== 'undefined' ? indexedDB : null;
        } catch (e) {}
        if (!storage) return yishen.refused('this page may not use it');
        addRunDependency('yishen-keep');
        let started = false;
        // Files read in only part way are never written back over what the storage holds.
        const start = function (why, keep) {
            if (started) return;
            started = true;
            if (why) yishen.refused(why);
            else yishen.keeping = keep;
            removeRunDependency('yishen-keep');
        };
        // A storage that never answers holds the game no longer than this.
        const late = setTimeout(function () { start('it did not answer'); }, 10000);
        const read = function (alone) {
            for (const folder of yishen.keptFolders) FS.mount(IDBFS, {}, folder);
            try {
                FS.syncfs(true, function (e) {
                    clearTimeout(late);
                    if (!e && !alone && !started) {
                        err("yishen: another page of this game is open in this browser; this game's changes are kept until it ends, not saved");
                        yishen.notice('本游戏已在这个浏览器的另一个页面中打开：这一页的设置、记录与回放不会保存，请在先打开的那一页游玩');
                    }
                    start(e ? 'it was refused' : '', alone);
                });
            } catch (e) {
                start('it was refused');
            }
        };
        // Each page writes its whole copy back, so a second page of the game would
        // drop what the first kept (a replay, a record): only the first page keeps,
        // holding the lock while it is open.
        if (typeof navigator === 'undefined' || !navigator.locks) return read(true);
        navigator.locks.request('yishen-keep', {ifAvailable: true}, function (lock) {
            read(!!lock);
            return lock ? new Promise(function () {}) : null;
        }).catch(function () { start('it was refused'); });
    });
}
