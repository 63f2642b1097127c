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
            lines.length === 1 && lines[0] === 'yishen: cannot load image/white.png', lines.join(' | ') || 'none');
        const goesOn = await broken.evaluate(() => Module.yishen.frames > 3);
        report('the game goes on without it', goesOn, 'no pictures after the warning');
    } catch (e) {
        report('the page runs', false, e.message);
    } finally {
        await browser.close();
    }
    process.exit(failed ? 1 : 0);
})();
