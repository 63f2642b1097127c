// The page as a player leaves it running: operation 1's prompts waited at, a
// minute of the tab's memory at one, an attempt lost, the pause screen left
// open. Drives Debian's chromium (headless); one check a line on standard
// output as "ok NAME" or "FAIL NAME: why".
// Usage: node runtime_check.js URL PROMPT.rgb
// (PROMPT.rgb: 800 x 900 RGB, operation 1's first prompt as the simulator draws it)
const fs = require('fs');
const path = require('path');
const { chromium } = require(path.join(__dirname, '..', '..', 'node_modules', 'playwright-core'));
const { until, watchLongTasks, turnsFrom, keptAnswering } = require('./page_common');

const [url, promptFile] = process.argv.slice(2);
let failed = 0;
function report(name, ok, why) {
    console.log(ok ? `ok ${name}` : `FAIL ${name}: ${why}`);
    if (!ok) failed += 1;
}

// How far the page's picture is from a reference's caption inside the rectangle
// [x, y, w, h], over the caption's glyphs alone (the reference's pixels far from
// the rectangle's median brightness, dark ink or light): the mean difference of
// their channels, 0 .. 255, whatever the moving field round the caption does.
async function captionDistance(page, b64, [x0, y0, w, h]) {
    return page.evaluate(([b64, x0, y0, w, h]) => {
        const y = Module.yishen;
        if (!y || !y.pictureCtx) return 255;
        if (!window.reference) window.reference = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const ref = window.reference, got = y.pictureCtx.getImageData(x0, y0, w, h).data;
        const at = (p) => ((y0 + Math.floor(p / w)) * 800 + x0 + (p % w)) * 3;
        const light = (j) => ref[j] + ref[j + 1] + ref[j + 2];
        const all = [];
        for (let p = 0; p < w * h; ++p) all.push(light(at(p)));
        const median = all.slice().sort((a, b) => a - b)[all.length >> 1];
        let sum = 0, n = 0;
        for (let p = 0; p < w * h; ++p) {
            const j = at(p);
            if (Math.abs(all[p] - median) < 150) continue;
            sum += Math.abs(got[4 * p] - ref[j]) + Math.abs(got[4 * p + 1] - ref[j + 1]) + Math.abs(got[4 * p + 2] - ref[j + 2]);
            n += 3;
        }
        return n ? sum / n : 255;
    }, [b64, x0, y0, w, h]);
}

// The resident memory of the browser's page processes, in MB (the tab's native
// memory with the game's own heap, which its JS heap does not show).
async function pageMemory(cdp) {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    let kb = 0;
    for (const p of processInfo.filter((p) => p.type === 'renderer')) {
        try {
            kb += parseInt(/VmRSS:\s*(\d+)/.exec(fs.readFileSync(`/proc/${p.id}/status`, 'utf8'))[1], 10);
        } catch (e) {}
    }
    return kb / 1024;
}

async function start(browser, args) {
    const page = await browser.newPage({ viewport: { width: 900, height: 1100 } });
    await page.addInitScript(watchLongTasks);
    // In the words the simulator's reference is drawn in, whatever the browser's language.
    await page.goto(`${url}?${args}&arg=--lang&arg=zh_CN`);
    await page.waitForSelector('#answer:not([disabled])', { timeout: 120000 });
    await page.fill('#answer', '4');
    await page.press('#answer', 'Enter');
    await page.waitForFunction(() => Module.yishen.frames > 0, null, { timeout: 120000 });
    return page;
}

// Operation 1 left alone: its first prompt waited at for 5 s, then the attempt
// lost (the disc swells, the defeat scene plays), and the next attempt's prompt
// waited at for a minute while the tab's memory is watched. After each wait,
// the key goes on with the operation at once.
async function promptWaits(browser) {
    const page = await start(browser, 'arg=--practice&arg=1');
    const cdp = await browser.newBrowserCDPSession();
    const prompt = fs.readFileSync(promptFile).toString('base64');
    const caption = [80, 455, 640, 60];
    const promptShown = async (limitMs) => until(async () => {
        const d = await captionDistance(page, prompt, caption);
        return { ok: d < 24, d };
    }, limitMs);
    // Held until the game has seen it (a frame at least), as a player's press is.
    const goesOn = async () => {
        const before = await page.evaluate(() => Module.yishen.frames);
        const pressed = Date.now();
        await page.keyboard.down('ArrowLeft');
        const on = await until(async () => {
            const d = await captionDistance(page, prompt, caption);
            const frames = await page.evaluate(() => Module.yishen.frames);
            return { ok: d > 48 && frames > before + 10, d, frames: frames - before };
        }, 30000);
        await page.keyboard.up('ArrowLeft');
        return { ...on, ms: Date.now() - pressed };
    };
    try {
        for (const [n, waitMs] of [[1, 5000], [2, 60000]]) {
            const name = `attempt ${n}: after ${waitMs / 1000} s at the movement prompt, the key goes on within a second`;
            const shown = await promptShown(180000);
            if (!shown.ok) {
                report(name, false, `the prompt never came (its caption ${shown.d.toFixed(0)} off)`);
                return;
            }
            const memory = [await pageMemory(cdp)];
            const waitStart = await turnsFrom(page);
            // The player reads, thinks, looks away: the wait itself is what is tried.
            for (let t = 0; t < waitMs; t += 10000) {
                await page.waitForTimeout(Math.min(10000, waitMs - t));
                memory.push(await pageMemory(cdp));
            }
            const on = await goesOn();
            report(name, on.ok && on.ms < 1000, `${on.ms} ms to go on, ${on.frames} frames, the caption ${on.d.toFixed(0)} off`);
            if (n === 2) {
                const growth = Math.max(...memory) - memory[0];
                report('the tab\'s memory stays flat through a minute at a prompt', growth < 40,
                    `${memory.map((m) => m.toFixed(0)).join(', ')} MB every 10 s`);
                const waiting = await keptAnswering(page, waitStart);
                report('the page keeps answering while a prompt waits', waiting.ok, waiting.why);
                break;
            }
            // Left alone, the attempt is lost: the disc swells and the defeat scene
            // plays; the page keeps drawing and hearing all through it.
            const playStart = await turnsFrom(page);
            const lost = await promptShown(240000);
            const tasks = await keptAnswering(page, playStart);
            report('the page keeps answering through a lost attempt, its disc and the defeat scene',
                lost.ok && tasks.ok, lost.ok ? tasks.why : 'the next attempt never came');
            if (!lost.ok) return;
        }
    } catch (e) {
        report('operation 1 runs in the page', false, e.message);
    } finally {
        await cdp.detach();
        await page.close();
    }
}

// The page hidden as a browser hides it (another tab, a minimised window): its
// visibility and the event, which headless chromium never changes by itself.
const setSeen = (page, seen) => page.evaluate((seen) => {
    Object.defineProperty(document, 'visibilityState', { value: seen ? 'visible' : 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: !seen, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
}, seen);
const playing = (page) => page.evaluate(() => ({ frames: Module.yishen.frames, shown: Module.yishen.shown,
    blocks: Module.yishen.audioBlocks || 0, sound: Module.yishen.audio && Module.yishen.audio.state }));

// Operation 2 with its sound playing, then the page hidden: no picture is made
// or shown and no sound made while it is, its sound suspended; seen again, the
// fight waits paused, as it does when the window loses the focus. That pause
// screen left open is drawn at most once a frame of the screen, the page's
// frames too, and the sound still pulled.
async function pauseScreen(browser) {
    const page = await start(browser, 'arg=--practice&arg=2');
    try {
        await page.waitForFunction(() => Module.yishen.frames > 120, null, { timeout: 60000 });
        const heard = await until(async () => {
            const p = await playing(page);
            return { ok: p.sound === 'running' && p.blocks > 20, ...p };
        }, 10000);
        await setSeen(page, false);
        // The fight takes the news at its next frame and pauses; then nothing.
        await page.waitForTimeout(500);
        const hidden = await playing(page);
        await page.waitForTimeout(3000);
        const still = await playing(page);
        await setSeen(page, true);
        const back = await until(async () => {
            const p = await playing(page);
            return { ok: p.frames > still.frames + 10 && p.sound === 'running', ...p };
        }, 10000);
        report('a hidden page makes no pictures and no sound, its sound suspended, and plays on once seen',
            heard.ok && still.frames === hidden.frames && still.shown === hidden.shown && still.blocks === hidden.blocks &&
                hidden.sound === 'suspended' && back.ok,
            `sound ${heard.sound} (${heard.blocks} blocks) before; hidden 3 s: ${still.frames - hidden.frames} pictures, ` +
            `${still.shown - hidden.shown} shown, ${still.blocks - hidden.blocks} blocks, sound ${hidden.sound}; ` +
            `seen again: ${back.frames - still.frames} pictures, sound ${back.sound}`);
        // The pause screen's panel slides in for about a second; then it waits.
        await page.waitForTimeout(3000);
        const count = () => page.evaluate(() => [Module.yishen.frames, Module.yishen.shown, performance.now(),
                                                 Module.yishen.framePeriod]);
        const a = await count();
        await page.waitForTimeout(5000);
        const b = await count();
        const seconds = (b[2] - a[2]) / 1000, display = 1e6 / b[3];
        const presents = (b[0] - a[0]) / seconds, shown = (b[1] - a[1]) / seconds;
        report('the pause screen is drawn at most once a frame of the screen',
            presents > 1 && presents <= display * 1.1 && shown <= display * 1.1,
            `${presents.toFixed(1)} pictures a second, ${shown.toFixed(1)} shown, the screen's ${display.toFixed(1)}`);
    } catch (e) {
        report('the pause screen runs in the page', false, e.message);
    } finally {
        await page.close();
    }
}

(async () => {
    const browser = await chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
    });
    try {
        await pauseScreen(browser);
        await promptWaits(browser);
    } catch (e) {
        report('the page runs', false, e.message);
    } finally {
        await browser.close();
    }
    process.exit(failed ? 1 : 0);
})();
