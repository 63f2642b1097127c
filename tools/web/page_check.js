// Drives Debian's chromium (headless) through the web build's page, one check a
// line on standard output as "ok NAME" or "FAIL NAME: why".
// Usage: node page_check.js URL WHITE.rgb CARD.rgb   (800 x 900 RGB references)
const fs = require('fs');
const path = require('path');
const { chromium } = require(path.join(__dirname, 'node_modules', 'playwright-core'));

const [url, whiteFile, cardFile] = process.argv.slice(2);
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
        const px = y.bufferCtx.getImageData(0, 560, 800, 300).data;
        let sum = 0, n = 0;
        for (let i = 0; i < px.length; i += 4)
            if (px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200) {
                sum += (i / 4) % 800;
                n += 1;
            }
        return n > 20 ? sum / n : -1;
    });
}

// A page started on an operation: ?arg=--practice&arg=K, the two questions answered.
async function practice(browser, url, k, density = 1) {
    const page = await browser.newPage({ viewport: { width: 900, height: 1100 }, deviceScaleFactor: density });
    // A gamepad of the standard layout the test holds buttons of, as a player would.
    await page.addInitScript(() => {
        window.testPad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                           buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
        navigator.getGamepads = () => [window.testPad];
    });
    await page.goto(`${url}?arg=--practice&arg=${k}`);
    await answer(page, '1');
    await answer(page, '4');
    await page.waitForFunction(() => Module.yishen.frames > 60, null, { timeout: 15000 });
    return page;
}

// How far the page's picture is from a reference: the mean difference of all
// channels, 0 .. 255, computed in the page.
async function distance(page, rgb) {
    return page.evaluate((b64) => {
        const y = Module.yishen;
        if (!y || !y.frames) return 255;
        const ref = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const got = y.bufferCtx.getImageData(0, 0, 800, 900).data;
        let sum = 0;
        for (let i = 0, j = 0; j < ref.length; i += 4, j += 3)
            sum += Math.abs(got[i] - ref[j]) + Math.abs(got[i + 1] - ref[j + 1]) + Math.abs(got[i + 2] - ref[j + 2]);
        return sum / ref.length;
    }, rgb.toString('base64'));
}

async function waitFor(page, rgb, limitMs) {
    const end = Date.now() + limitMs;
    let best = 255;
    while (Date.now() < end) {
        best = Math.min(best, await distance(page, rgb));
        if (best < 2) return best;
        await page.waitForTimeout(50);
    }
    return best;
}

async function answer(page, text) {
    await page.waitForSelector('#answer:not([disabled])', { timeout: 15000 });
    await page.fill('#answer', text);
    await page.press('#answer', 'Enter');
}

(async () => {
    const browser = await chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
    });
    try {
        const page = await browser.newPage({ viewport: { width: 900, height: 1100 } });
        const warnings = [];
        page.on('console', (m) => warnings.push(m.text()));
        page.on('pageerror', (e) => warnings.push('page error: ' + e.message));
        await page.goto(url);
        await answer(page, '1');
        const asked = await page.textContent('#log');
        report('the size question is asked in the page', asked.includes('选择分辨率'), asked.slice(-80));
        await answer(page, '4');
        const log = await page.textContent('#log');
        report('the difficulty question is asked in the page', log.includes('选择难易度'), log.slice(-80));
        const white = await waitFor(page, fs.readFileSync(whiteFile), 5000);
        report('the first picture is the white one', white < 2, `mean difference ${white.toFixed(2)}`);
        const first = await page.evaluate(() => Module.yishen.firstPictureAt);
        report('the first picture comes within 3 s', first !== undefined && first < 3000, `${first} ms`);
        const card = await waitFor(page, fs.readFileSync(cardFile), 12000);
        report("the title card matches the simulator's", card < 2, `mean difference ${card.toFixed(2)}`);
        const bytes = await page.evaluate(() =>
            performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
                .reduce((n, e) => n + (e.transferSize || e.encodedBodySize || 0), 0));
        report('the page loads at most 12 MB', bytes > 0 && bytes <= 12 * 1024 * 1024, `${bytes} bytes`);
        const noise = warnings.filter((w) => /error|cannot/i.test(w) && !/favicon/.test(w));
        report('no errors or warnings on the page', noise.length === 0, noise.join(' | '));

        const broken = await browser.newPage();
        const said = [];
        broken.on('console', (m) => said.push(m.text()));
        await broken.goto(url + '?without=image/white.png');
        await answer(broken, '1');
        await answer(broken, '4');
        await broken.waitForFunction(() => Module.yishen.frames > 3, null, { timeout: 10000 }).catch(() => {});
        const lines = said.filter((w) => w.startsWith('yishen: cannot load'));
        report('a missing file gives one warning, as on Linux',
            lines.length === 1 && lines[0].startsWith('yishen: cannot load image/white.png: '), lines.join(' | ') || 'none');
        const goesOn = await broken.evaluate(() => Module.yishen.frames > 3);
        report('the game goes on without it', goesOn, 'no pictures after the warning');

        // A key held through the DevTools protocol moves the ship, as in the window.
        const op1 = await practice(browser, url, 1);
        await op1.waitForTimeout(1000);
        const before = await shipX(op1);
        await op1.keyboard.down('ArrowLeft');
        await op1.waitForTimeout(150);
        const held = await shipX(op1);
        await op1.keyboard.up('ArrowLeft');
        report('a held Left key moves the ship left in operation 1', before > 0 && held >= 0 && held < before - 60,
            `from x ${before.toFixed(0)} to ${held.toFixed(0)}`);
        // The gamepad's d-pad does the same.
        const padBefore = await shipX(op1);
        await op1.evaluate(() => { window.testPad.buttons[15].pressed = true; });
        await op1.waitForTimeout(150);
        const padHeld = await shipX(op1);
        await op1.evaluate(() => { window.testPad.buttons[15].pressed = false; });
        report("a gamepad's held d-pad right moves the ship right", padBefore >= 0 && padHeld > padBefore + 60,
            `from x ${padBefore.toFixed(0)} to ${padHeld.toFixed(0)}`);
        await op1.close();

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
        const dense = await practice(browser, url, 2, 2);
        await dense.waitForTimeout(500);
        const sharp = await dense.evaluate(() => {
            const c = Module.yishen.canvas;
            return [c.width, parseFloat(c.style.width), Module.yishen.tiles || 0];
        });
        report('a high-density screen gets the canvas at its own pixels and sharp lines',
            sharp[0] === 2 * sharp[1] && sharp[2] > 0, `canvas ${sharp[0]} for ${sharp[1]} CSS pixels, ${sharp[2]} lines`);
        await dense.close();
    } catch (e) {
        report('the page runs', false, e.message);
    } finally {
        await browser.close();
    }
    process.exit(failed ? 1 : 0);
})();
