// What the page checks share: a condition polled, the page's picture read and
// compared, and the page's long tasks watched.
'use strict';

// A condition polled until it holds or the deadline passes: its last answer.
async function until(test, limitMs = 20000) {
    const end = Date.now() + limitMs;
    for (;;) {
        const got = await test();
        if (got.ok || Date.now() > end) return got;
        await new Promise((resume) => setTimeout(resume, 50));
    }
}

// How far the page's picture is from a reference (800 x 900 RGB bytes): the mean
// difference of all channels, 0 .. 255, computed in the page; over the whole
// picture or the rectangle [x, y, w, h] of it.
async function distance(page, rgb, rect = [0, 0, 800, 900]) {
    return page.evaluate(([b64, [x0, y0, w, h]]) => {
        const y = Module.yishen;
        if (!y || !y.frames) return 255;
        const ref = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const got = y.pictureCtx.getImageData(x0, y0, w, h).data;
        let sum = 0;
        for (let i = 0; i < got.length; i += 4) {
            const p = i / 4, j = ((y0 + Math.floor(p / w)) * 800 + x0 + (p % w)) * 3;
            sum += Math.abs(got[i] - ref[j]) + Math.abs(got[i + 1] - ref[j + 1]) + Math.abs(got[i + 2] - ref[j + 2]);
        }
        return sum / (w * h * 3);
    }, [rgb.toString('base64'), rect]);
}

// Until the picture is within near of a reference, or limitMs pass: the nearest it came.
async function waitFor(page, rgb, limitMs, rect, near = 2) {
    const end = Date.now() + limitMs;
    let best = 255;
    while (Date.now() < end) {
        best = Math.min(best, await distance(page, rgb, rect));
        if (best < near) return best;
        await page.waitForTimeout(50);
    }
    return best;
}

// Every task of the page over 50 ms, with when it started (an init script).
function watchLongTasks() {
    window.longTasks = [];
    new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push([Math.round(e.startTime), Math.round(e.duration)]);
    }).observe({ type: 'longtask', buffered: true });
}
const longTasksSince = (page, t) => page.evaluate((t) => window.longTasks.filter((e) => e[0] >= t), t);
const pageNow = (page) => page.evaluate(() => performance.now());

// Whether the page kept answering from a moment on (turnsFrom marks it): the game
// gave the page the thread at least every third picture it presented (it presents
// at most once a frame of the screen and gives way once a frame's time has gone,
// where a loop that never slept drew 900 in one task), and no task blocked it for 250 ms, long
// enough for a player to see, whatever the machine's load. Tasks over 50 ms are
// told beside, not failed: a loaded machine stretches any task.
const turnsFrom = (page) => page.evaluate(() => {
    Module.yishen.mostPresentsBetweenYields = 0;
    return performance.now();
});
async function keptAnswering(page, from) {
    const tasks = await longTasksSince(page, from);
    const most = await page.evaluate(() => Math.max(Module.yishen.mostPresentsBetweenYields, Module.yishen.presentsSinceYield));
    const blocks = tasks.filter((t) => t[1] >= 250);
    return { ok: most <= 3 && blocks.length === 0,
             why: `at most ${most} pictures between the page's turns; tasks over 50 ms: ${JSON.stringify(tasks)}` };
}

module.exports = { until, distance, waitFor, watchLongTasks, longTasksSince, pageNow, turnsFrom, keptAnswering };
