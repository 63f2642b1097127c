// What the page costs a player's machine against a bare canvas, in one run:
// Debian's chromium (headless, no GPU) plays operation 3's opening burst in the
// game's page, then a page that only puts an 800 x 900 ImageData on a canvas at
// every frame of the screen; each in a browser of its own, for SECONDS after it
// settles. Prints each one's frames a second, CPU (all the browser's processes)
// and page memory (the page processes' resident set), and the game's ratios.
// Usage: node bench/page_cost.js URL [SECONDS [WIDTHxHEIGHT]]   (URL: the published page, served)
// The page is 900 x 1000 unless told: the picture nearly fits and is shown at its
// own pixels; a larger page has the browser scale it (the bare page never scales).
const fs = require('fs');
const path = require('path');
const { chromium } = require(path.join(__dirname, '..', 'node_modules', 'playwright-core'));

const [url, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 20);
const [width, height] = (process.argv[4] || '900x1000').split('x').map(Number);

const bare = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="800" height="900"></canvas><script>
const ctx = document.getElementById('c').getContext('2d'), image = ctx.createImageData(800, 900);
const words = new Uint32Array(image.data.buffer);
window.shown = 0;
(function frame() {
    // A moving band, so every frame's pixels are new ones.
    const band = (window.shown * 7) % 900;
    for (let i = 0; i < words.length; ++i) words[i] = 0xff000000 | (((i / 800) | 0) === band ? 0xffffff : i & 0xff);
    ctx.putImageData(image, 0, 0);
    window.shown += 1;
    requestAnimationFrame(frame);
})();
</script></body></html>`;

async function usage(browser) {
    const cdp = await browser.newBrowserCDPSession();
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    await cdp.detach();
    let cpu = 0, kb = 0;
    for (const p of processInfo) {
        cpu += p.cpuTime;
        if (p.type !== 'renderer') continue;
        try {
            kb += parseInt(/VmRSS:\s*(\d+)/.exec(fs.readFileSync(`/proc/${p.id}/status`, 'utf8'))[1], 10);
        } catch (e) {}
    }
    return { cpu, mb: kb / 1024 };
}

async function measure(open, shown) {
    const browser = await chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
    });
    try {
        const page = await browser.newPage({ viewport: { width, height } });
        await open(page);
        const a = await usage(browser), fa = await page.evaluate(shown), ta = Date.now();
        await page.waitForTimeout(seconds * 1000);
        const b = await usage(browser), fb = await page.evaluate(shown), tb = Date.now();
        const s = (tb - ta) / 1000;
        return { fps: (fb - fa) / s, cpu: (b.cpu - a.cpu) / s, mb: Math.max(a.mb, b.mb) };
    } finally {
        await browser.close();
    }
}

(async () => {
    const floor = await measure(async (page) => {
        await page.setContent(bare);
        await page.waitForTimeout(2000);
    }, () => window.shown);
    const game = await measure(async (page) => {
        await page.goto(`${url}?arg=--practice&arg=3`);
        await page.waitForSelector('#answer:not([disabled])', { timeout: 120000 });
        await page.fill('#answer', '4');
        await page.press('#answer', 'Enter');
        await page.waitForFunction(() => (Module.yishen.shown || Module.yishen.frames) > 120, null, { timeout: 120000 });
    }, () => Module.yishen.shown || Module.yishen.frames); // (a build that draws at every present counts frames)
    const line = (name, m) => console.log(`${name.padEnd(34)} ${m.fps.toFixed(1).padStart(5)} fps  ` +
        `${m.cpu.toFixed(3)} of a core  ${m.mb.toFixed(0).padStart(4)} MB`);
    line('bare putImageData page', floor);
    line("the game, operation 3's opening", game);
    console.log(`ratios: CPU ${(game.cpu / floor.cpu).toFixed(2)} (goal <= 2), memory ${(game.mb / floor.mb).toFixed(2)} ` +
        `(goal <= 1.6), frames ${game.fps.toFixed(1)} (goal >= 59.5)`);
})();
