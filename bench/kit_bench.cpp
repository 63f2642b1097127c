// The kit's full-buffer operations, each to be read beside the floor (a memcpy
// of the same 800 x 900 buffer, bench/main.cpp), and (with a display)
// FlushBatchDraw beside a bare SDL upload-and-present:
// xvfb-run -a build/bin/yishen-bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "kit/host.h"

namespace {

constexpr size_t BufferBytes = (size_t)KIT_LOGICAL_W * KIT_LOGICAL_H * sizeof(uint32_t);

// A full-screen picture with something in every pixel, and its mask.
const IMAGE &Picture(bool mask) {
    static IMAGE picture, maskImage;
    if (picture.pixels.empty()) {
        for (IMAGE *img : {&picture, &maskImage}) {
            img->width = KIT_LOGICAL_W;
            img->height = KIT_LOGICAL_H;
            img->pixels.resize((size_t)KIT_LOGICAL_W * KIT_LOGICAL_H);
        }
        for (size_t i = 0; i < picture.pixels.size(); ++i) {
            picture.pixels[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
            maskImage.pixels[i] = (i / 7) % 2 ? 0xFFFFFF : 0;
        }
    }
    return mask ? maskImage : picture;
}

void Headless() {
    static bool open = false;
    if (open && KitCurrentBackend() == KitBackend::Headless) return;
    KitSelectBackend(KitBackend::Headless);
    initgraph(KIT_LOGICAL_W, KIT_LOGICAL_H);
    open = true;
}

void BM_PutimageSrcCopy(benchmark::State &state) {
    Headless();
    const IMAGE &picture = Picture(false);
    for (auto _ : state) {
        putimage(0, 0, &picture, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)BufferBytes);
}
BENCHMARK(BM_PutimageSrcCopy);

// The masked-sprite pair: mask with SRCAND, then picture with SRCPAINT.
void BM_PutimageAndPaintPair(benchmark::State &state) {
    Headless();
    const IMAGE &picture = Picture(false);
    const IMAGE &mask = Picture(true);
    for (auto _ : state) {
        putimage(0, 0, &mask, SRCAND);
        putimage(0, 0, &picture, SRCPAINT);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)BufferBytes * 2);
}
BENCHMARK(BM_PutimageAndPaintPair);

void BM_Cleardevice(benchmark::State &state) {
    Headless();
    setbkcolor(0x123456);
    for (auto _ : state) {
        cleardevice();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)BufferBytes);
}
BENCHMARK(BM_Cleardevice);

// ---- presenting, only with a display ------------------------------------------------

// Argument: window width; the height and the scale follow the 8:9 shape.
void BM_FlushBatchDraw(benchmark::State &state) {
    int w = (int)state.range(0), h = w * 9 / 8;
    KitBackend before = KitCurrentBackend();
    KitSelectBackend(KitBackend::Window);
    initgraph(w, h);
    setaspectratio(w / 800.0f, h / 900.0f);
    BeginBatchDraw();
    putimage(0, 0, &Picture(false), SRCCOPY);
    for (auto _ : state)
        FlushBatchDraw();
    closegraph();
    KitSelectBackend(before);
    if (before == KitBackend::Headless) initgraph(KIT_LOGICAL_W, KIT_LOGICAL_H);
}

void BM_BareSdlPresent(benchmark::State &state) {
    int w = (int)state.range(0), h = w * 9 / 8;
    const uint32_t *pixels = KitBackBuffer();
    if (!KitBarePresent(pixels, w, h)) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
        KitBarePresent(pixels, w, h);
    KitBarePresent(nullptr, 0, 0);
}

// Registered only where a window can open, so the blits still run anywhere.
const bool PresentBenchmarks = [] {
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    for (int w : {800, 640}) {
        benchmark::RegisterBenchmark("BM_BareSdlPresent", BM_BareSdlPresent)->Arg(w)->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_FlushBatchDraw", BM_FlushBatchDraw)->Arg(w)->MinTime(1.0);
    }
    return true;
}();

} // namespace
