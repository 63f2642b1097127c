// Drives Debian's chromium (headless) through the web build's page, one check a
// line on standard output as "ok NAME" or "FAIL NAME: why".
// Usage: node page_check.js URL WHITE.rgb CARD.rgb START.rgb LIT.rgb SCENE.rgb HELD_URL RELEASE TOUCH_REPLAY PRACTICE.rgb
// (800 x 900 RGB references: the first picture, the title card, the start screen,
// its button lit under the pointer, the first scene after the button's click;
// HELD_URL the same page from a server that holds its wasm back until the file
// RELEASE exists; TOUCH_REPLAY where the replay of an attempt played by touch is written;
// PRACTICE.rgb the practice menu set for operation 1 from its 61st second without harm)
const fs = require('fs');
const path = require('path');
const { chromium } = require(path.join(__dirname, '..', '..', 'node_modules', 'playwright-core'));
const { until, distance, waitFor, watchLongTasks, turnsFrom, keptAnswering } = require('./page_common');

const [url, whiteFile, cardFile, startFile, litFile, sceneFile, heldUrl, releaseFile, touchReplayFile, practiceFile] =
    process.argv.slice(2);
let failed = 0;
function report(name, ok, why) {
    console.log(ok ? `ok ${name}` : `FAIL ${name}: ${why}`);
    if (!ok) failed += 1;
}

// Where the player's ship is across the screen: the mean x of the near-white
// pixels in the band the ship flies in; -1 when none are there.
async function shipX(page) {
    return page.evaluate(() => {
        const y = Module.yishen;
        if (!y || !y.frames) return -1;
        const px = y.pictureCtx.getImageData(0, 560, 800, 300).data;
        let sum = 0, n = 0;
        for (let i = 0; i < px.length; i += 4)
            if (px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200) {
                sum += (i / 4) % 800;
                n += 1;
            }
        return n > 20 ? sum / n : -1;
    });
}

// A gamepad of the standard layout the test holds buttons and sticks of, as a
// player would (the page's Gamepad API answers with it).
async function plugPad(page) {
    await page.addInitScript(() => {
        window.testPad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                           buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
        navigator.getGamepads = () => [window.testPad];
    });
}

// A page started on an operation: ?arg=--practice&arg=K, the two questions answered.
async function practice(browser, url, k, density = 1) {
    const page = await browser.newPage({ viewport: { width: 900, height: 1100 }, deviceScaleFactor: density });
    await plugPad(page);
    await page.goto(`${url}?arg=--practice&arg=${k}`);
    await answer(page, '4');
    await page.waitForFunction(() => Module.yishen.frames > 60, null, { timeout: 60000 });
    return page;
}

// A signature of the picture's rectangle [x, y, w, h]: the same while the picture holds still.
async function still(page, rect) {
    return page.evaluate(([x, y, w, h]) => {
        const px = Module.yishen.pictureCtx.getImageData(x, y, w, h).data;
        let a = 0;
        for (let i = 0; i < px.length; ++i) a = (a * 31 + px[i]) | 0;
        return a;
    }, rect);
}

// The mouse moved to the game's logical pixel (x, y): the canvas's CSS box, however
// scaled and wherever its black bars put it, mapped back.
async function moveTo(page, x, y) {
    const r = await page.evaluate(() => {
        const b = Module.yishen.canvas.getBoundingClientRect();
        return [b.left, b.top, b.width, b.height];
    });
    await page.mouse.move(r[0] + ((x + 0.5) * r[2]) / 800, r[1] + ((y + 0.5) * r[3]) / 900);
}

async function clickAt(page, x, y) {
    await moveTo(page, x, y);
    await page.mouse.down();
    await page.waitForTimeout(30);
    await page.mouse.up();
}

// Holds an input (press, then release) until the ship's x passes the test,
// or limitMs go by; the ship's x from before and at the end.
async function holdUntil(page, press, release, moved, limitMs = 10000) {
    let before = -1;
    for (const end = Date.now() + limitMs; before < 0 && Date.now() < end;) before = await shipX(page);
    await press();
    let now = -1;
    for (const end = Date.now() + limitMs; Date.now() < end;) {
        now = await shipX(page);
        if (before >= 0 && now >= 0 && moved(before, now)) break;
        await page.waitForTimeout(20);
    }
    await release();
    return [before, now];
}

async function answer(page, text) {
    await page.waitForSelector('#answer:not([disabled])', { timeout: 60000 });
    await page.fill('#answer', text);
    await page.press('#answer', 'Enter');
}

// ---- the page before the game -------------------------------------------------------

// The start page while the game's files are on their way (the server holds the
// wasm back): the title picture and a bar part way at once; then, as they
// arrive, the questions; sent compressed, and only the game's files asked for.
async function startPage(browser) {
    const name = "the start page shows the title picture and a progress bar part way before the game's files arrive";
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    try {
        await page.goto(heldUrl);
        const waiting = await until(() => page.evaluate(() => {
            const cover = document.getElementById('cover'), bar = document.getElementById('progress');
            const r = cover.getBoundingClientRect();
            const part = bar.hasAttribute('value') ? bar.value : -1;
            return { ok: cover.complete && cover.naturalWidth === 800 && r.width > 300 && part > 0.1 && part < 1 &&
                         bar.getBoundingClientRect().width > 100 && !document.getElementById('answer').offsetParent,
                     why: `cover ${cover.naturalWidth} wide shown ${Math.round(r.width)}, bar at ${part}, ` +
                          document.getElementById('status').textContent };
        }), 30000);
        report(name, waiting.ok, waiting.why);
        fs.writeFileSync(releaseFile, '');
        await page.waitForSelector('#answer:not([disabled])', { timeout: 60000 });
        const sent = await page.evaluate(() => performance.getEntriesByType('resource')
            .map((e) => [e.name.split('/').pop(), e.transferSize, e.decodedBodySize]));
        const wasm = sent.find((e) => e[0].endsWith('index.wasm')) || ['', 0, 0];
        report('the wasm is sent compressed', wasm[2] > 0 && wasm[1] < wasm[2] * 0.6, `${wasm[1]} bytes sent for ${wasm[2]}`);
        const names = sent.map((e) => e[0]).sort();
        report("the page asks for the game's files and nothing else", names.join(' ') ===
            'cover.webp index.data index.js index.wasm kai.woff2 pako_inflate.min.js sans.woff2', names.join(' '));
    } catch (e) {
        report(name, false, e.message);
    } finally {
        await page.close();
    }
}

// The console panel as a first visitor meets it: the foreword, no window size to
// choose, every prompt shown with the box beside it, what Enter keeps named, and
// the typing kept in the box when the fullscreen button is used.
async function consolePanel(page) {
    await page.waitForSelector('#answer:not([disabled])', { timeout: 60000 });
    const seen = await page.evaluate(() => {
        const log = document.getElementById('log').textContent, box = document.getElementById('answer');
        const r = box.getBoundingClientRect();
        return { log: log, keeps: document.getElementById('keeps').textContent, focused: document.activeElement === box,
                 inView: r.top >= 0 && r.bottom <= innerHeight && r.width > 40 };
    });
    report('the console panel says the page needs no window size and shows the difficulty prompt by its box',
        seen.log.startsWith('写在前面') && seen.log.includes('网页版的画面随页面大小缩放') && !seen.log.includes('800x900') &&
            seen.log.endsWith('请谨慎选择：') && seen.inView && seen.focused && seen.keeps === '直接按回车（或手柄的 A 键）：5',
        `begins "${seen.log.slice(0, 10)}", ends "${seen.log.slice(-30)}", keeps "${seen.keeps}", box in view ${seen.inView}, focused ${seen.focused}`);
    // Fullscreen and back by the button: the next answer still goes into the box.
    const focus = [];
    for (let n = 0; n < 2; ++n) {
        await page.click('#fullscreen');
        await until(() => page.evaluate((on) => ({ ok: !!document.fullscreenElement === on }), n === 0), 5000);
        focus.push(await page.evaluate(() => `${!!document.fullscreenElement} ${document.activeElement.id}`));
    }
    report('the fullscreen button keeps the typing in the answer box', focus.join(', ') === 'true answer, false answer',
        focus.join(', '));
}

// ---- a pad alone ----------------------------------------------------------------------

// The game from its question to the first scene with a pad and nothing else: A
// answers the question, Y held passes the title, the right stick brings the
// pointer onto the start button (lit under it) and A clicks it.
async function padOnly(browser, [startRef, litRef, sceneRef]) {
    const name = 'a pad alone answers the question, passes the title, lights the start button with its pointer and clicks it';
    const page = await browser.newPage({ viewport: { width: 900, height: 1100 } });
    const pad = (set) => page.evaluate(set);
    const button = [266, 765, 278, 100];
    const steps = [];
    try {
        await plugPad(page);
        await page.goto(url);
        await page.waitForSelector('#answer:not([disabled])', { timeout: 60000 });
        await pad(() => { window.testPad.buttons[0].pressed = true; });
        const answered = await until(() => page.evaluate(() => ({ ok: Module.yishen.frames > 0 })), 30000);
        await pad(() => { window.testPad.buttons[0].pressed = false; });
        steps.push(`answered ${answered.ok}`);
        await pad(() => { window.testPad.buttons[3].pressed = true; });
        const shown = await waitFor(page, startRef, 60000, button, 4);
        await pad(() => { window.testPad.buttons[3].pressed = false; });
        steps.push(`start screen ${shown.toFixed(2)}`);
        // Half way down: slow enough that the pointer stops on the button.
        await pad(() => { window.testPad.axes[3] = 0.5; });
        const lit = await waitFor(page, litRef, 20000, button, 4);
        await pad(() => { window.testPad.axes[3] = 0; });
        steps.push(`lit ${lit.toFixed(2)}`);
        // The pointer is drawn over the picture, never into it: pure white or black
        // pixels of the canvas above it where the picture under them is neither.
        const drawn = await page.evaluate(() => {
            const y = Module.yishen, c = y.canvas, sx = c.width / 800, sy = c.height / 900;
            const [x0, y0, w, h] = [Math.round(360 * sx), Math.round(700 * sy), Math.round(80 * sx), Math.round(200 * sy)];
            const px = y.ctx.getImageData(x0, y0, w, h).data, pic = y.pictureCtx.getImageData(0, 0, 800, 900).data;
            let odd = 0;
            for (let i = 0; i < px.length; i += 4) {
                const p = i / 4, bx = Math.floor((x0 + (p % w)) / sx), by = Math.floor((y0 + Math.floor(p / w)) / sy);
                const j = (by * 800 + bx) * 4, under = (pic[j] + pic[j + 1] + pic[j + 2]) / 3;
                const v = px[i] + px[i + 1] + px[i + 2];
                if (px[i + 3] === 255 && ((v === 765 && under < 200) || (v === 0 && under > 60))) odd += 1;
            }
            return odd;
        });
        steps.push(`${drawn} pointer pixels`);
        await pad(() => { window.testPad.buttons[0].pressed = true; });
        await page.waitForTimeout(100);
        await pad(() => { window.testPad.buttons[0].pressed = false; });
        const scene = await waitFor(page, sceneRef, 30000, [560, 0, 240, 300], 4);
        steps.push(`scene ${scene.toFixed(2)}`);
        report(name, answered.ok && shown < 4 && lit < 4 && drawn > 10 && scene < 4, steps.join(', '));
    } catch (e) {
        report(name, false, `${steps.join(', ')}: ${e.message}`);
    } finally {
        await page.close();
    }
}

// ---- touch ---------------------------------------------------------------------------

// A phone held upright: one finger at a time through the DevTools protocol, at
// CSS pixels of the page; the middle of an element's box.
async function phone(browser) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                               hasTouch: true, isMobile: true, locale: 'zh-CN' });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const finger = {
        down: (x, y) => send('touchStart', [{ x, y }]),
        move: (x, y) => send('touchMove', [{ x, y }]),
        up: () => send('touchEnd', []),
        tap: async (x, y, ms = 60) => {
            await finger.down(x, y);
            await page.waitForTimeout(ms);
            await finger.up();
        },
        // A drag in steps, held at its end until done() says so or limitMs pass.
        drag: async (x, y, dx, dy, done, limitMs = 4000) => {
            await finger.down(x, y);
            for (let k = 1; k <= 8; ++k) {
                await finger.move(x + (dx * k) / 8, y + (dy * k) / 8);
                await page.waitForTimeout(16);
            }
            for (const end = Date.now() + limitMs; Date.now() < end && !(await done());) await page.waitForTimeout(30);
            await finger.up();
        },
    };
    const middle = (selector) => page.evaluate((sel) => {
        const r = document.querySelector(sel).getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2, r.width, r.height];
    }, selector);
    // A picture pixel (800 x 900) as the page's point over it.
    const at = async (x, y) => {
        const [gx, gy, gw, gh] = await middle('#game');
        return [gx - gw / 2 + ((x + 0.5) * gw) / 800, gy - gh / 2 + ((y + 0.5) * gh) / 900];
    };
    return { context, page, finger, middle, at };
}

// Operation 1 played on the phone: a drag on the pad beside the picture passes
// the movement lesson and brings the ship as far as the finger went (at the
// game's own steps); taps hurry the lessons' lines; the pause button pauses and
// a tap on the continue strip goes on. Then the title passed with a finger held
// (as Space) and the start button tapped.
async function touchPlay(browser, [startRef, sceneRef]) {
    const name = "touch: a drag passes operation 1's movement lesson and brings the ship as far as the finger went";
    let phoneNow = await phone(browser);
    let { page, finger, middle } = phoneNow;
    try {
        await page.goto(`${url}?arg=--practice&arg=1`);
        await answer(page, '4');
        await page.waitForFunction(() => Module.yishen.frames > 30, null, { timeout: 60000 });
        const layout = await page.evaluate(() => {
            const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
            return { canvas: box('game'), pad: box('touchpad'), shown: document.body.classList.contains('touch') };
        });
        // Upright, the picture takes the page's width and the pad the rest below it.
        report('touch: on an upright phone the picture takes the whole width and the pad of buttons the rest',
            layout.shown && Math.round(layout.canvas[2]) === 390 && layout.pad[1] >= layout.canvas[1] + layout.canvas[3] - 1 &&
                layout.pad[1] + layout.pad[3] <= 845 && layout.pad[3] >= 140,
            `picture ${layout.canvas.map(Math.round)}, pad ${layout.pad.map(Math.round)}, shown ${layout.shown}`);
        const [dx, dy] = await middle('#drag');
        const scale = 800 / layout.canvas[2];
        // Tap through the lines until a drag moves the ship (the lesson waits for an arrow).
        let moved = null;
        for (const end = Date.now() + 90000; !moved && Date.now() < end;) {
            await finger.tap(dx, dy);
            const before = await shipX(page);
            if (before < 0 || before > 600) continue;
            let now = before;
            await finger.drag(dx - 60, dy, 60, 0, async () => {
                now = await shipX(page);
                return now > before + 100;
            }, 1500);
            if (now > before + 60) {
                // Let it come to rest, then compare with the finger's way.
                await page.waitForTimeout(300);
                moved = [before, await shipX(page)];
            }
        }
        const wanted = 60 * scale;
        report(name, moved !== null && Math.abs(moved[1] - moved[0] - wanted) < 25,
            moved ? `from x ${moved[0].toFixed(0)} to ${moved[1].toFixed(0)}, the finger ${wanted.toFixed(0)}` : 'the ship never moved');
        // The pause button, then a tap on the continue strip.
        const fight = [0, 0, 800, 800];
        const holds = async (ms) => {
            const a = await still(page, fight);
            await page.waitForTimeout(ms);
            return a === (await still(page, fight));
        };
        const [px, py] = await middle('[data-vk="27"]');
        await finger.tap(px, py, 120);
        let paused = false;
        for (let n = 0; n < 12 && !paused; ++n) paused = await holds(300);
        const [cx, cy] = [layout.canvas[0] + layout.canvas[2] / 2, layout.canvas[1] + (830 / 900) * layout.canvas[3]];
        await finger.tap(cx, cy);
        await page.waitForTimeout(200);
        const resumed = !(await holds(400));
        report('touch: the pause button pauses the fight and a tap on the continue strip goes on', paused && resumed,
            `paused ${paused}, going on ${resumed}`);
        await phoneNow.context.close();

        // The title passed with a finger held on the picture, as Space; the start button tapped.
        phoneNow = await phone(browser);
        ({ page, finger, middle } = phoneNow);
        const at = phoneNow.at;
        await page.goto(url);
        await answer(page, '4');
        await page.waitForFunction(() => Module.yishen.frames > 0, null, { timeout: 60000 });
        await finger.down(...(await at(400, 300)));
        const shown = await waitFor(page, startRef, 60000, [266, 765, 278, 100], 4);
        await finger.up();
        // A moment to read it, as a player takes: the screen takes no click while it comes in.
        await page.waitForTimeout(1500);
        await finger.tap(...(await at(400, 815)));
        const scene = await waitFor(page, sceneRef, 30000, [560, 0, 240, 300], 4);
        report('touch: a finger held passes the title as Space does and a tap on the start button starts the first scene',
            shown < 4 && scene < 4, `start screen ${shown.toFixed(2)}, scene ${scene.toFixed(2)}`);
        await phoneNow.context.close();
    } catch (e) {
        report(name, false, e.message);
    } finally {
        await phoneNow.context.close().catch(() => {});
    }
}

// Operation 1's later lessons by touch, in its practice from the 61st second with
// hits harmless (练习 and 无敌 reached by taps, the rest of its menu set with the keys): a drag,
// then taps through the lines, the fire button at the shooting prompt, the answer
// button at the chance and the charge button held, until it is won; its replay
// kept for the simulator to play back.
async function touchWin(browser, [startRef, practiceRef]) {
    const name = "touch: operation 1's later lessons pass by taps and the fire, answer and charge buttons, and it is won";
    const { context, page, finger, middle, at } = await phone(browser);
    try {
        await page.addInitScript(watchLongTasks);
        await page.goto(url);
        await answer(page, '4');
        await page.waitForFunction(() => Module.yishen.frames > 0, null, { timeout: 60000 });
        await page.keyboard.down('Space');
        const title = await waitFor(page, startRef, 60000, [266, 765, 278, 100], 4);
        await page.keyboard.up('Space');
        await page.waitForTimeout(1500);
        // A tap off the start button shows the menu's rows, a tap on 练习 chooses it.
        await finger.tap(...(await at(400, 200)));
        await page.waitForTimeout(400);
        await finger.tap(...(await at(400, 499)));
        await page.waitForTimeout(1500);
        // In its menu a tap on the right of 无敌's value turns it on; then with the keys
        // 开始于 back to the 61st second, down to 开始练习.
        await finger.tap(...(await at(640, 511)));
        await page.waitForTimeout(400);
        for (const code of ['ArrowUp', 'ArrowLeft',
            'ArrowLeft', 'ArrowLeft', 'ArrowDown', 'ArrowDown', 'ArrowDown']) {
            await page.keyboard.down(code);
            await page.waitForTimeout(100);
            await page.keyboard.up(code);
            await page.waitForTimeout(code === 'Enter' ? 1500 : 400);
        }
        const menu = await waitFor(page, practiceRef, 5000, undefined, 4);
        report('touch: on the start screen a tap off the button shows the rows, a tap on 练习 opens the practice menu and a tap on 无敌 turns it on',
            menu < 4, `the practice menu ${menu.toFixed(1)} off`);
        if (menu >= 4) return report(name, false, `start screen ${title.toFixed(1)}, the practice menu ${menu.toFixed(1)} off`);
        const from = await turnsFrom(page);
        await page.keyboard.down('Enter');
        await page.waitForTimeout(100);
        await page.keyboard.up('Enter');
        const [ex, ey] = await middle('#drag');
        await page.waitForTimeout(1500);
        await finger.drag(ex, ey, -50, -30, async () => false, 600);
        const button = {};
        for (const vk of [90, 88, 32]) button[vk] = await middle(`[data-vk="${vk}"]`);
        // Until the win is recorded (as the results begin): a tap more on the practice menu
        // that follows them would choose there (Space, Z) or leave it (X).
        const won = () => page.evaluate(() => FS.analyzePath('/home/web_user/.local/share/yishen/records.toml').exists);
        const began = Date.now();
        const taps = [[button[90], 300], [[ex, ey], 60], [button[32], 100], [button[88], 500]];
        for (let n = 0; !(await won()) && Date.now() < began + 150000; ++n)
            await finger.tap(taps[n % 4][0][0], taps[n % 4][0][1], taps[n % 4][1]);
        const back = await waitFor(page, practiceRef, 30000, undefined, 4);
        const names = await replays(page);
        const kept = { ok: names !== '', names };
        const text = kept.ok ? await page.evaluate((n) => FS.readFile(`/home/web_user/.local/share/yishen/replays/${n}`,
            { encoding: 'utf8' }), kept.names.split(' ')[0]) : '';
        if (text) fs.writeFileSync(touchReplayFile, text);
        const heard = ['down Left', 'down Up', 'down Z', 'down X', 'down Space'].filter((k) => !text.includes(k));
        report(name, back < 4 && text.includes('#! outcome won') && heard.length === 0,
            `the attempt ended after ${((Date.now() - began) / 1000).toFixed(0)} s, back at the practice menu ${back < 4}; ` +
            (kept.ok ? `its replay ${/#! outcome \w+/.exec(text)}, missing keys: ${heard.join(', ') || 'none'}` : 'no replay kept'));
        const tasks = await keptAnswering(page, from);
        report('touch: the page keeps answering through operation 1 won, its victory burst and the results',
            back < 4 && tasks.ok, back < 4 ? tasks.why : 'not won');
    } catch (e) {
        report(name, false, e.message);
    } finally {
        await context.close().catch(() => {});
    }
}

// ---- what the page keeps ----------------------------------------------------------

// The kept values of the settings file in the page's folders, as the game wrote
// it, and whether every save has reached the browser's storage.
async function kept(page) {
    return page.evaluate(() => {
        let text;
        try {
            text = FS.readFile('/home/web_user/.config/yishen/settings.toml', { encoding: 'utf8' });
        } catch (e) {
            return { values: 'no settings file', stored: false };
        }
        let section = '';
        const got = {};
        for (const line of text.split('\n')) {
            const head = /^\[(\w+)\]/.exec(line);
            if (head) section = head[1];
            const pair = /^(\w+) = (.*)$/.exec(line);
            if (pair && ['look.look', 'sound.volume', 'sound.mute', 'window.fullscreen'].includes(`${section}.${pair[1]}`))
                got[pair[1]] = pair[2];
        }
        return { values: `look ${got.look}, volume ${got.volume}, mute ${got.mute}, fullscreen ${got.fullscreen}`,
                 stored: Module.yishen.kept > 0 && !Module.yishen.syncing, fullscreen: !!document.fullscreenElement };
    });
}

// Until the settings file says values (and, when stored, all of it is in the storage).
async function keeps(page, values, stored = true) {
    return until(async () => {
        const k = await kept(page);
        return { ok: k.values === values && (!stored || k.stored), ...k };
    });
}

// The replays in the page's data folder: each one's name and length.
async function replays(page) {
    return page.evaluate(() => {
        const folder = '/home/web_user/.local/share/yishen/replays';
        try {
            return FS.readdir(folder).filter((n) => n.endsWith('.txt')).sort()
                .map((n) => `${n} ${FS.stat(`${folder}/${n}`).size}`).join(', ');
        } catch (e) {
            return '';
        }
    });
}

// Settings changed with the sound keys, F2 and F11, and the replay of an attempt
// lost (operation 2 left alone is lost in about ten seconds), are there after a
// reload, read by the game. Each wait ends at its first failure, so the page's run stays short.
async function keptAfterReload(browser, url) {
    const page = await practice(browser, url, 2);
    const name = "after a reload the page plays kept muted, the pad's Back unmutes, - steps from the kept volume and the kept look and fullscreen stay";
    try {
        for (const key of ['Minus', 'Minus', 'Equal', 'KeyM', 'F2', 'F11']) await page.keyboard.press(key);
        const saved = await keeps(page, 'look "classic", volume 90, mute true, fullscreen true');
        report('-, =, M, F2 and F11 in the page are saved into its storage', saved.ok,
            `${saved.values}, all stored ${saved.stored}`);
        if (!saved.ok) return report(name, false, 'nothing to reload');
        const lost = await until(async () => {
            const names = await replays(page);
            return { ok: names !== '' && (await kept(page)).stored, names };
        }, 90000);
        await page.reload();
        await page.waitForSelector('#answer:not([disabled])', { timeout: 60000 });
        const back = lost.ok ? await until(async () => {
            const names = await replays(page);
            return { ok: names === lost.names, names };
        }) : lost;
        report("a lost attempt's replay is still there after a reload", lost.ok && back.ok,
            `before: ${lost.names || 'none'}; after: ${back.names || 'none'}`);
        // The last answer's Enter opens the canvas on its way up the page: the game never hears it.
        await page.evaluate(() => {
            const events = Module.yishen.events, push = events.push.bind(events);
            window.keysHeard = [];
            events.push = (e) => { if (e[0] === 1) window.keysHeard.push(e[1]); return push(e); };
        });
        await answer(page, '4');
        await page.waitForFunction(() => Module.yishen.frames > 3, null, { timeout: 30000 });
        const heard = await page.evaluate(() => window.keysHeard.join(' '));
        report("the last answer's Enter stays in the console panel", heard === '', `the game heard keys ${heard}`);
        // Kept muted: the operation's mix is pulled and silent.
        const quiet = await until(() => page.evaluate(() => {
            const y = Module.yishen;
            return { ok: y.audioBlocks > 40, peak: y.audioPeak || 0, blocks: y.audioBlocks || 0 };
        }));
        // The pad's Back unmutes (held until the game has seen it), - steps down from the kept 90.
        await page.evaluate(() => { window.testPad.buttons[8].pressed = true; });
        const unmuted = await keeps(page, 'look "classic", volume 90, mute false, fullscreen true', false);
        await page.evaluate(() => { window.testPad.buttons[8].pressed = false; });
        if (unmuted.ok) await page.keyboard.press('Minus');
        const after = unmuted.ok ? await keeps(page, 'look "classic", volume 80, mute false, fullscreen true') : unmuted;
        report(name, quiet.ok && quiet.peak === 0 && unmuted.ok && after.ok && after.fullscreen,
            `${quiet.blocks} blocks of peak ${quiet.peak}; after Back: ${unmuted.values}; after -: ${after.values}, all stored ${after.stored}, fullscreen ${after.fullscreen}`);
        if (lost.ok) await theatre(page, url);
    } catch (e) {
        report(name, false, e.message);
    } finally {
        await page.close();
    }
}

// The kept replay watched as a visitor watches it (?arg=--watch&arg=1, the newest):
// its play moves, and a click on the seek bar takes it there, forth and back.
async function theatre(page, url) {
    const name = "a kept replay plays in the page's theatre, and a click on its seek bar goes there and back";
    const steps = [];
    try {
        await page.goto(`${url}?arg=--watch&arg=1`);
        await page.waitForFunction(() => Module.yishen && Module.yishen.frames > 30, null, { timeout: 60000 });
        // Where the play is: the right end of the bar's bright part (232, 200, 90), at y 872.
        const at = () => page.evaluate(() => {
            const px = Module.yishen.pictureCtx.getImageData(0, 872, 800, 1).data;
            let right = -1;
            for (let x = 0; x < 800; ++x) {
                const i = 4 * x;
                if (Math.abs(px[i] - 232) < 16 && Math.abs(px[i + 1] - 200) < 16 && Math.abs(px[i + 2] - 90) < 16) right = x;
            }
            return right;
        });
        const field = [0, 0, 800, 800];
        const a = [await at(), await still(page, field)];
        await page.waitForTimeout(1500);
        const b = [await at(), await still(page, field)];
        const moving = a[1] !== b[1] && b[0] > a[0];
        steps.push(`played from x ${a[0]} to ${b[0]} in 1.5 s, the picture ${moving ? 'moving' : 'still'}`);
        const landed = [];
        for (const x of [600, 150]) {
            await clickAt(page, x, 872);
            const got = await until(async () => {
                const now = await at();
                return { ok: now >= x - 6 && now <= x + 30, now };
            }, 10000);
            landed.push(got.ok);
            steps.push(`clicked at ${x}, the play at ${got.now}`);
        }
        report(name, moving && landed.every((ok) => ok), steps.join(', '));
    } catch (e) {
        report(name, false, `${steps.join(', ')}: ${e.message}`);
    }
}

// A storage the browser refuses: the page plays on with what changes, and says so
// in one line however many saves fail.
async function refusedStorage(browser, url, how, refuse) {
    const name = `a storage ${how} leaves the game its changes for this visit, said in one line`;
    const page = await browser.newPage({ viewport: { width: 900, height: 1100 } });
    const said = [];
    page.on('console', (m) => said.push(m.text()));
    try {
        await page.addInitScript(refuse);
        await page.goto(`${url}?arg=--practice&arg=2`);
        await answer(page, '4');
        await page.waitForFunction(() => Module.yishen.frames > 3, null, { timeout: 30000 });
        await page.keyboard.press('KeyM');
        const muted = await keeps(page, 'look "clear", volume 100, mute true, fullscreen false', false);
        if (muted.ok) await page.keyboard.press('KeyM');
        const unmuted = muted.ok ? await keeps(page, 'look "clear", volume 100, mute false, fullscreen false', false) : muted;
        const frames = await page.evaluate(() => Module.yishen.frames);
        const goesOn = unmuted.ok && (await until(() => page.evaluate((f) => ({
            ok: !Module.yishen.syncing && Module.yishen.frames > f + 30 }), frames))).ok;
        // The page's lines arrive in order: once this one is here, all before it are.
        await page.evaluate(() => console.log('page check: the saves are over'));
        await until(async () => ({ ok: said.includes('page check: the saves are over') }));
        const lines = said.filter((l) => l.startsWith('yishen: '));
        const notice = await page.textContent('#notice');
        report(name, unmuted.ok && goesOn && lines.length === 1 &&
                lines[0].startsWith("yishen: the browser's storage keeps no settings or records (") &&
                notice.startsWith('浏览器不让本页保存'),
            `${unmuted.values}, saved and going on ${goesOn}, said: ${lines.join(' | ') || 'nothing'}, on the page: "${notice}"`);
    } catch (e) {
        report(name, false, e.message);
    } finally {
        await page.close();
    }
}

// Two pages of the game in one browser: the second plays with what it read, keeps
// none of its changes (they would drop the first's at its next save) and says so once.
async function secondPage(browser, url) {
    const name = 'a second page of the game keeps nothing over the first, said in one line';
    const context = await browser.newContext({ viewport: { width: 900, height: 1100 } });
    const said = [[], []];
    try {
        const pages = [await context.newPage(), await context.newPage()];
        for (const [n, p] of pages.entries()) {
            p.on('console', (m) => said[n].push(m.text()));
            await p.goto(`${url}?arg=--practice&arg=2`);
            await answer(p, '4');
            await p.waitForFunction(() => Module.yishen.frames > 3, null, { timeout: 30000 });
        }
        for (const p of pages) await p.keyboard.press('KeyM');
        const first = await keeps(pages[0], 'look "clear", volume 100, mute true, fullscreen false');
        const second = first.ok ? await keeps(pages[1], 'look "clear", volume 100, mute true, fullscreen false', false) : first;
        const copies = await pages[1].evaluate(() => Module.yishen.kept);
        for (const [n, p] of pages.entries()) {
            await p.evaluate(() => console.log('page check: the saves are over'));
            await until(async () => ({ ok: said[n].includes('page check: the saves are over') }));
        }
        const lines = said.map((all) => all.filter((l) => l.startsWith('yishen: ')));
        // Said on the page itself, where a player reads it, and on the second page only.
        const notices = await Promise.all(pages.map((p) => p.textContent('#notice')));
        report(name, first.ok && second.ok && copies === 0 && lines[0].length === 0 && lines[1].length === 1 &&
                lines[1][0].startsWith('yishen: another page of this game is open in this browser;') &&
                notices[0] === '' && notices[1].startsWith('本游戏已在这个浏览器的另一个页面中打开'),
            `first ${first.values}, stored ${first.stored}; second ${second.values}, ${copies} copies stored; said: ${lines.flat().join(' | ') || 'nothing'}; on the pages: "${notices.join('" and "')}"`);
    } catch (e) {
        report(name, false, e.message);
    } finally {
        await context.close();
    }
}

async function keepChecks(browser, url) {
    // Beside the page that waits for its lost attempt: storage missing, blocked,
    // refused (private mode) and full, one page at a time (each runs a game of its own).
    const reloaded = keptAfterReload(browser, url);
    for (const [how, refuse] of [
        ['missing', () => Object.defineProperty(window, 'indexedDB', { value: undefined })],
        ['blocked', () => Object.defineProperty(window, 'indexedDB', {
            get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } })],
        ['refused', () => { IDBFactory.prototype.open = function () {
            const request = {};
            setTimeout(() => request.onerror && request.onerror({ preventDefault() {} }));
            return request;
        }; }],
        ['full', () => { IDBObjectStore.prototype.put = function () {
            throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        }; }],
    ])
        await refusedStorage(browser, url, how, refuse);
    await secondPage(browser, url);
    await reloaded;
}

(async () => {
    const browser = await chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
    });
    // A visitor whose browser speaks Chinese (every page and context): the page's
    // first start takes the browser's language, and these checks read the game's own words.
    const newPage = browser.newPage.bind(browser), newContext = browser.newContext.bind(browser);
    browser.newPage = (options = {}) => newPage({ locale: 'zh-CN', ...options });
    browser.newContext = (options = {}) => newContext({ locale: 'zh-CN', ...options });
    try {
        await startPage(browser);
        // A window as small as a laptop's, where the button used to cover the picture.
        const page = await browser.newPage({ viewport: { width: 700, height: 800 } });
        const warnings = [];
        page.on('console', (m) => warnings.push(m.text()));
        page.on('pageerror', (e) => warnings.push('page error: ' + e.message));
        await page.goto(url);
        await consolePanel(page);
        await answer(page, '4');
        const white = await waitFor(page, fs.readFileSync(whiteFile), 15000);
        report('the first picture is the white one', white < 2, `mean difference ${white.toFixed(2)}`);
        const first = await page.evaluate(() => Module.yishen.firstPictureAt);
        report('the first picture comes within 3 s', first !== undefined && first < 3000, `${first} ms`);
        const card = await waitFor(page, fs.readFileSync(cardFile), 30000);
        report("the title card matches the simulator's", card < 2, `mean difference ${card.toFixed(2)}`);
        const bytes = await page.evaluate(() =>
            performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
                .reduce((n, e) => n + (e.transferSize || e.encodedBodySize || 0), 0));
        report('the page loads at most 12 MB', bytes > 0 && bytes <= 12 * 1024 * 1024, `${bytes} bytes`);
        const noise = warnings.filter((w) => /error|cannot/i.test(w) && !/favicon/.test(w));
        report('no errors or warnings on the page', noise.length === 0, noise.join(' | '));
        const [corner, picture] = await page.evaluate(() => [document.getElementById('fullscreen'), Module.yishen.canvas]
            .map((e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; }));
        const apart = corner[2] <= picture[0] || corner[0] >= picture[2] || corner[3] <= picture[1] || corner[1] >= picture[3];
        report('the fullscreen button lies outside the picture on a 700 x 800 page', apart,
            `button ${corner.map(Math.round)}, picture ${picture.map(Math.round)}`);
        // Every page runs a game of its own: each is closed once read, so as not to
        // slow the next.
        await page.close();

        // This visitor's browser speaks English: so do the console panel's questions.
        const broken = await browser.newPage({ locale: 'en-US' });
        const said = [];
        broken.on('console', (m) => said.push(m.text()));
        await broken.goto(url + '?without=image/white.png');
        await broken.waitForSelector('#answer:not([disabled])', { timeout: 60000 });
        const english = await broken.evaluate(() => ({
            log: document.getElementById('log').textContent, keeps: document.getElementById('keeps').textContent,
            page: document.title + ' | ' + ['bar', 'touchpad'].map((id) => document.getElementById(id).textContent).join(' | '),
        }));
        report('an English browser is asked in English in the console panel',
            english.log.startsWith('Before you start:') && english.log.includes('scales its picture to the page') &&
                english.log.trimEnd().endsWith('Choose carefully:') && english.keeps === 'Enter alone (or A on a pad): 5' &&
                !/[\u3001-\u303f\u3400-\u9fff\uff00-\uffef]/.test(english.log + english.keeps),
            `begins "${english.log.slice(0, 20)}", ends "${english.log.slice(-30)}", keeps "${english.keeps}"`);
        report("and the page's own words are English", english.page.includes('Fullscreen') &&
            english.page.includes('Fire') && !/[\u3001-\u303f\u3400-\u9fff\uff00-\uffef]/.test(english.page), english.page);
        await answer(broken, '4');
        await broken.waitForFunction(() => Module.yishen.frames > 3, null, { timeout: 60000 }).catch(() => {});
        const lines = said.filter((w) => w.startsWith('yishen: cannot load'));
        report('a missing file gives one warning, as on Linux',
            lines.length === 1 && lines[0].startsWith('yishen: cannot load image/white.png: '), lines.join(' | ') || 'none');
        const goesOn = await broken.evaluate(() => Module.yishen.frames > 3);
        report('the game goes on without it', goesOn, 'no pictures after the warning');
        await broken.close();

        // A key held through the DevTools protocol moves the ship, as in the window;
        // held until the ship has gone 60 pixels, as a slow machine's frames come late.
        const op1 = await practice(browser, url, 1);
        const [before, held] = await holdUntil(op1, () => op1.keyboard.down('ArrowLeft'),
            () => op1.keyboard.up('ArrowLeft'), (a, b) => b < a - 60);
        report('a held Left key moves the ship left in operation 1', before > 0 && held >= 0 && held < before - 60,
            `from x ${before.toFixed(0)} to ${held.toFixed(0)}`);
        // The gamepad's d-pad does the same.
        const [padBefore, padHeld] = await holdUntil(op1,
            () => op1.evaluate(() => { window.testPad.buttons[15].pressed = true; }),
            () => op1.evaluate(() => { window.testPad.buttons[15].pressed = false; }), (a, b) => b > a + 60);
        report("a gamepad's held d-pad right moves the ship right", padBefore >= 0 && padHeld > padBefore + 60,
            `from x ${padBefore.toFixed(0)} to ${padHeld.toFixed(0)}`);
        await op1.close();
        // Esc opens the pause screen, in operation 2: operation 1's lessons come at
        // moments a loaded machine moves, and a lesson on screen takes no Esc.
        const fightPage = await practice(browser, url, 2);
        // On this page, taller than the picture, black bars lie above and below the
        // canvas. A press just above the bottom tenth leaves the fight paused, one
        // just inside it goes on, as in the window. The field left of the pause
        // screen's menu (which shows once the pointer is above the strip) tells.
        const fight = [0, 0, 540, 800];
        const holds = async (ms) => {
            const a = await still(fightPage, fight);
            await fightPage.waitForTimeout(ms);
            return a === (await still(fightPage, fight));
        };
        const moving = !(await holds(300));
        // Held as a player holds it: the fight reads Esc once a frame.
        await fightPage.keyboard.down('Escape');
        await fightPage.waitForTimeout(120);
        await fightPage.keyboard.up('Escape');
        let paused = false;
        for (let n = 0; n < 12 && !paused; ++n) paused = await holds(300);
        // F1 on the pause screen opens the settings in the page too (the browser's
        // help never takes it); Down lights the next row; Esc puts the pause screen back.
        const mean = (rect) => fightPage.evaluate(([x, y, w, h]) => {
            const px = Module.yishen.pictureCtx.getImageData(x, y, w, h).data;
            let sum = 0;
            for (let i = 0; i < px.length; i += 4) sum += px[i] + px[i + 1] + px[i + 2];
            return sum / (px.length / 4) / 3;
        }, rect);
        const pausedPicture = await still(fightPage, fight);
        await fightPage.evaluate(() => window.addEventListener('keydown', (e) => {
            setTimeout(() => { window.lastKey = e.code + ' ' + e.defaultPrevented; });
        }));
        await fightPage.keyboard.press('F1');
        await fightPage.waitForTimeout(100);
        const f1Prevented = await fightPage.evaluate(() => window.lastKey);
        let panel = false;
        for (let n = 0; n < 20 && !panel; ++n) {
            await fightPage.waitForTimeout(100);
            panel = (await still(fightPage, fight)) !== pausedPicture && Math.abs((await mean([84, 300, 8, 300])) - 27) < 12;
        }
        const rowsUnlit = [await mean([100, 188, 8, 8]), await mean([100, 220, 8, 8])];
        await fightPage.keyboard.press('ArrowDown');
        await fightPage.waitForTimeout(300);
        const rowsLit = [await mean([100, 188, 8, 8]), await mean([100, 220, 8, 8])];
        await fightPage.keyboard.press('Escape');
        let back = false;
        for (let n = 0; n < 20 && !back; ++n) {
            await fightPage.waitForTimeout(100);
            back = (await still(fightPage, fight)) === pausedPicture;
        }
        report('F1 opens the settings over the pause screen, Down lights the next row and Esc closes it',
            f1Prevented === 'F1 true' && panel && rowsUnlit[0] > rowsUnlit[1] + 10 && rowsLit[1] > rowsLit[0] + 10 && back,
            `F1 kept from the browser: ${f1Prevented}, the panel ${panel}, lit rows ${rowsUnlit} then ${rowsLit}, back ${back}`);
        await clickAt(fightPage, 400, 805);
        const above = await holds(800);
        await clickAt(fightPage, 400, 816);
        await fightPage.waitForTimeout(100);
        const resumed = !(await holds(300));
        report('Esc pauses the fight and only a click inside the continue strip goes on',
            moving && paused && above && resumed, `moving ${moving}, paused ${paused}, still after the press above ${above}, on after the press inside ${resumed}`);
        await fightPage.close();

        // The page keeps the game's sixty frames a second through operation 2 (a
        // busy machine's late timers cost a frame now and then: 55 is the floor).
        const op2 = await practice(browser, url, 2);
        const f0 = await op2.evaluate(() => [Module.yishen.frames, performance.now()]);
        await op2.waitForTimeout(10000);
        const f1 = await op2.evaluate(() => [Module.yishen.frames, performance.now()]);
        const fps = ((f1[0] - f0[0]) * 1000) / (f1[1] - f0[1]);
        report('operation 2 keeps 60 frames a second over 10 s', fps >= 55, `${fps.toFixed(1)} frames a second`);
        const sound = await op2.evaluate(() => [Module.yishen.audio && Module.yishen.audio.state,
                                                Module.yishen.audioBlocks || 0, Module.yishen.audioPeak || 0]);
        report('the operation is heard: WebAudio runs and pulls a mix that is not silent',
            sound[0] === 'running' && sound[1] > 100 && sound[2] > 0.01 && sound[2] <= 1,
            `state ${sound[0]}, ${sound[1]} blocks, peak ${sound[2]}`);
        await op2.close();

        // On a screen of twice the density the canvas has twice the pixels, and the
        // lines of the picture are written again at them.
        // The pause screen's lines (the fight's field has none in the clear look).
        const dense = await practice(browser, url, 2, 2);
        await dense.keyboard.down('Escape');
        await dense.waitForTimeout(120);
        await dense.keyboard.up('Escape');
        const sharp = (await until(() => dense.evaluate(() => {
            const c = Module.yishen.canvas;
            const got = [c.width, parseFloat(c.style.width), Module.yishen.tiles || 0];
            return { ok: got[2] > 0, got: got };
        }))).got;
        report('a high-density screen gets the canvas at its own pixels and sharp lines',
            sharp[0] === 2 * sharp[1] && sharp[2] > 0, `canvas ${sharp[0]} for ${sharp[1]} CSS pixels, ${sharp[2]} lines`);
        await dense.close();

        // The start screen's button by mouse, on a wide page of twice the density:
        // the canvas scaled, with black bars left and right. The title passes with
        // Space held, as in the window.
        const start = await browser.newPage({ viewport: { width: 1300, height: 1000 }, deviceScaleFactor: 2 });
        await start.addInitScript(watchLongTasks);
        await start.goto(url);
        await answer(start, '4');
        await start.waitForFunction(() => Module.yishen.frames > 0, null, { timeout: 60000 });
        await start.keyboard.down('Space');
        const button = [266, 765, 278, 100];
        const [startRef, litRef, sceneRef] = [startFile, litFile, sceneFile].map((f) => fs.readFileSync(f));
        const shown = await waitFor(start, startRef, 60000, button, 4);
        await start.keyboard.up('Space');
        report("the start screen's button comes with Space held", shown < 4, `mean difference ${shown.toFixed(2)}`);
        // Just left of the button's edge it stays dark; just inside, it lights.
        const hover = await turnsFrom(start);
        await moveTo(start, 262, 815);
        // The closest of a few looks over two seconds: a picture caught between two
        // of the screen's frames on a loaded machine is no lit button.
        let dark = Infinity;
        for (let n = 0; n < 8 && dark >= 4; ++n) {
            await start.waitForTimeout(250);
            dark = Math.min(dark, await distance(start, startRef, button));
        }
        await moveTo(start, 271, 815);
        const lit = await waitFor(start, litRef, 20000, button, 4);
        report('the pointer lights the button only inside its edge', dark < 4 && lit < 4,
            `outside ${dark.toFixed(2)} from the dark button, inside ${lit.toFixed(2)} from the lit one`);
        // Its flicker as it lights and goes dark again is shown a frame at a time.
        await moveTo(start, 400, 600);
        await start.waitForTimeout(1000);
        await moveTo(start, 400, 815);
        await waitFor(start, litRef, 20000, button, 4);
        const flicker = await keptAnswering(start, hover);
        report('the page keeps answering as the start button lights and goes dark under the pointer', flicker.ok,
            flicker.why);
        await start.mouse.down();
        await start.waitForTimeout(30);
        await start.mouse.up();
        const scene = await waitFor(start, sceneRef, 30000, [560, 0, 240, 300], 4);
        report('a click on the button starts the first scene', scene < 4, `mean difference ${scene.toFixed(2)}`);
        await start.close();

        await padOnly(browser, [startFile, litFile, sceneFile].map((f) => fs.readFileSync(f)));
        // Side by side, each with pages of its own: the long fight won by touch beside the others.
        const practiceRef = fs.readFileSync(practiceFile);
        await Promise.all([touchWin(browser, [startRef, practiceRef]), (async () => {
            await touchPlay(browser, [startRef, sceneRef]);
            await keepChecks(browser, url);
        })()]);
    } catch (e) {
        report('the page runs', false, e.message);
    } finally {
        await browser.close();
    }
    process.exit(failed ? 1 : 0);
})();
