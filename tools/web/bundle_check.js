// The web download as a static host serves it: the page from its sub-folder
// answers its question and draws, its program sent compressed.
// Usage: node bundle_check.js URL   (one line a check: "ok NAME" or "FAIL NAME: why")
const path = require('path');
const { chromium } = require(path.join(__dirname, '..', '..', 'node_modules', 'playwright-core'));

const url = process.argv[2];
let failed = 0;
function report(name, ok, why) {
    console.log(ok ? `ok ${name}` : `FAIL ${name}: ${why}`);
    if (!ok) failed += 1;
}

(async () => {
    const browser = await chromium.launch({
        executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
    });
    try {
        const page = await browser.newPage({ viewport: { width: 900, height: 1000 } });
        const encodings = {};
        page.on('response', (r) => { encodings[path.basename(new URL(r.url()).pathname)] = r.headers()['content-encoding']; });
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        await page.goto(url);
        await page.waitForSelector('#answer:not([disabled])', { timeout: 120000 });
        await page.fill('#answer', '4');
        await page.press('#answer', 'Enter');
        const drawn = await page.waitForFunction(() => window.Module && Module.yishen && Module.yishen.frames > 30,
            null, { timeout: 120000 }).then(() => true, () => false);
        report('the page from its sub-folder starts and draws', drawn && errors.length === 0, errors.join('; ') || 'no frames');
        report('its program comes compressed', ['br', 'gzip'].includes(encodings['index.wasm']),
            `index.wasm sent as ${encodings['index.wasm']}`);
    } catch (e) {
        report('the page check runs to its end', false, e.message);
    } finally {
        await browser.close();
    }
    process.exit(failed ? 1 : 0);
})();
