/*
 * Packs squares of pixel instructions into compact rows and blends them into the canvas.
 * KitKeepLitStamp trims each row, pads it to groups of four and stores the result under a two-part
 * key, by which KitFindLitStamp gets it back. KitPutLitStamp then walks the rows, four pixels at a
 * time when the whole stamp fits and singly when an edge cuts it. Slots, stamps and pixel count
 * form one shared store, used without a lock and emptied only as a whole.
 */
#include "kit_lit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace kit_internal;

namespace {

typedef uint8_t Bytes __attribute__((vector_size(16)));

// One row of a stamp: from (dx, dy) off the centre, n pixels, n a multiple of
// four (the padding does nothing), from data[at].
struct LitRow {
    int16_t dy, dx, n;
    uint32_t at;
};

} // namespace

struct KitLitStamp {
    std::vector<LitRow> rows;
    // Per pixel what is added to the buffer's, and in the top byte whether the
    // buffer's is first cleared (0xFF: the pixel is laid, 0 + colour).
    std::vector<uint32_t> data;
    int16_t left = 0, right = 0, top = 0, bottom = 0; // the rows' extent, padding included
};

namespace {

constexpr int MaxReach = 127;
// Slots must be a power of two for the mask in SlotOf. Filling at most half of them, 2048 of 4096,
// means a probe always meets an empty slot and ends.
constexpr size_t Slots = 4096, MaxKept = Slots / 2;
// Past this many pixels kept, the store is emptied: a frame's shapes come back at once.
constexpr size_t MaxPixels = (size_t)6 << 20;

struct Slot {
    uint64_t kind = 0, detail = 0;
    int32_t stamp = -1;
};

struct Kept {
    Slot slots[Slots];
    std::vector<KitLitStamp> stamps;
    size_t pixels = 0;
    // Reserving room for the most stamps ever held keeps emplace_back from moving them, so
    // pointers to other stamps survive an addition.
    Kept() { stamps.reserve(MaxKept); }
};

Kept &Store() {
    static Kept *kept = new Kept;
    return *kept;
}

size_t SlotOf(uint64_t kind, uint64_t detail) {
    uint64_t h = kind * 0x9E3779B97F4A7C15ull ^ detail * 0xC2B2AE3D27D4EB4Full;
    return (size_t)(h ^ (h >> 29)) & (Slots - 1);
}

constexpr uint32_t Laid = 0xFF000000u;

// Four pixels at a time: cleared where laid, added, each channel held at 255.
inline void LitRun(uint32_t *p, const uint32_t *data, int n) {
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi32((int)Laid), low = _mm_set1_epi32(0x00FFFFFF);
    for (int i = 0; i < n; i += 4) {
        __m128i v = _mm_loadu_si128((const __m128i *)(data + i));
        __m128i d = _mm_loadu_si128((const __m128i *)(p + i));
        // All ones where the top byte is zero: an added pixel keeps the buffer's value, a laid one
        // starts from black.
        __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(v, top), _mm_setzero_si128());
        __m128i s = _mm_adds_epu8(_mm_and_si128(d, keep), _mm_and_si128(v, low));
        _mm_storeu_si128((__m128i *)(p + i), s);
    }
#else
    typedef uint32_t Words __attribute__((vector_size(16)));
    for (int i = 0; i < n; i += 4) {
        Words v, w;
        std::memcpy(&v, data + i, 16);
        std::memcpy(&w, p + i, 16);
        Words keep = (Words)((v & Laid) == 0);
        Bytes d = (Bytes)(w & keep), a = (Bytes)(v & 0x00FFFFFFu);
        Bytes s = d + a;
        // A byte that wrapped is smaller than it was, and the all-ones comparison turns it into
        // 255: 200 + 100 gives 44, below 200.
        s |= (Bytes)(s < d);
        std::memcpy(p + i, &s, 16);
    }
#endif
}

inline uint32_t LitPixel(uint32_t p, uint32_t v) {
    if (v & Laid) p = 0;
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8)
        out |= (uint32_t)std::min(255u, ((p >> s) & 0xFF) + ((v >> s) & 0xFF)) << s;
    return out;
}

} // namespace

const KitLitStamp *KitFindLitStamp(uint64_t kind, uint64_t detail) {
    Kept &k = Store();
    for (size_t i = SlotOf(kind, detail);; i = (i + 1) & (Slots - 1)) {
        const Slot &s = k.slots[i];
        // Stamps are never removed singly, so the first empty slot on the probe proves the key
        // absent.
        if (s.stamp < 0) return nullptr;
        if (s.kind == kind && s.detail == detail) return &k.stamps[(size_t)s.stamp];
    }
}

void KitForgetLitStamps() {
    Kept &k = Store();
    for (Slot &slot : k.slots)
        slot = Slot{};
    k.stamps.clear();
    k.pixels = 0;
}

const KitLitStamp *KitKeepLitStamp(uint64_t kind, uint64_t detail, int reach, const KitLitPixel *square) {
    if (reach < 0 || reach > MaxReach || !square) return nullptr;
    const int side = 2 * reach + 1;
    KitLitStamp s;
    // Starts outside any real offset: a lone pixel at 127 padded to four reaches 130, still short
    // of 131.
    s.left = s.top = MaxReach + 4;
    s.right = s.bottom = -MaxReach - 4;
    for (int y = 0; y < side; ++y) {
        const KitLitPixel *row = square + (size_t)y * side;
        int first = 0, last = side - 1;
        while (first < side && row[first].mode == KitLitPixel::None)
            ++first;
        while (last >= first && row[last].mode == KitLitPixel::None)
            --last;
        if (first > last) continue;
        // Rounds the count up to a multiple of four: first 3 and last 7 are five pixels, and (4 +
        // 4) / 4 * 4 makes 8.
        int n = (last - first + 4) / 4 * 4;
        LitRow r{(int16_t)(y - reach), (int16_t)(first - reach), (int16_t)n, (uint32_t)s.data.size()};
        for (int i = 0; i < n; ++i) {
            const int x = first + i;
            // Padding can run past the square's edge, so a default None pixel is used there
            // instead of reading beyond the row.
            const KitLitPixel px = x < side ? row[x] : KitLitPixel{};
            uint32_t v = px.mode == KitLitPixel::None ? 0u : KitToPixel(px.colour) & 0xFFFFFF;
            s.data.push_back(px.mode == KitLitPixel::Lay ? v | Laid : v);
        }
        s.rows.push_back(r);
        s.left = std::min<int16_t>(s.left, r.dx);
        s.right = std::max<int16_t>(s.right, (int16_t)(r.dx + r.n - 1));
        s.top = std::min<int16_t>(s.top, r.dy);
        s.bottom = std::max<int16_t>(s.bottom, r.dy);
    }
    Kept &k = Store();
    // Comes before the slot search because emptying the store also clears the slots.
    if (k.stamps.size() >= MaxKept || k.pixels + s.data.size() > MaxPixels) KitForgetLitStamps();
    size_t i = SlotOf(kind, detail);
    while (k.slots[i].stamp >= 0 && !(k.slots[i].kind == kind && k.slots[i].detail == detail))
        i = (i + 1) & (Slots - 1);
    Slot &slot = k.slots[i];
    if (slot.stamp < 0) {
        slot = Slot{kind, detail, (int32_t)k.stamps.size()};
        k.stamps.emplace_back();
    } else {
        // The same key replaces its stamp in place, so the old pixels leave the count before the
        // new ones join it.
        k.pixels -= k.stamps[(size_t)slot.stamp].data.size();
    }
    k.pixels += s.data.size();
    k.stamps[(size_t)slot.stamp] = std::move(s);
    return &k.stamps[(size_t)slot.stamp];
}

void KitPutLitStamp(const KitLitStamp *stamp, int x, int y) {
    if (!stamp || stamp->rows.empty()) return;
    const Canvas &c = TheCanvas();
    const int64_t cx = x, cy = y;
    const uint32_t *data = stamp->data.data();
    // The extents include padding because LitRun writes those pixels back too; a stamp whose
    // padding alone crosses an edge takes the clipped path.
    if (cx + stamp->left >= 0 && cx + stamp->right < c.w && cy + stamp->top >= 0 &&
        cy + stamp->bottom < c.h) {
        uint32_t *centre = c.pixels + cy * c.w + cx;
        for (const LitRow &r : stamp->rows)
            LitRun(centre + (int64_t)r.dy * c.w + r.dx, data + r.at, r.n);
        return;
    }
    for (const LitRow &r : stamp->rows) {
        const int64_t row = cy + r.dy;
        if (row < 0 || row >= c.h) continue;
        uint32_t *line = c.pixels + row * c.w;
        const int64_t x0 = std::max<int64_t>(cx + r.dx, 0),
                      x1 = std::min<int64_t>(cx + r.dx + r.n - 1, c.w - 1);
        for (int64_t px = x0; px <= x1; ++px) {
            line[px] = LitPixel(line[px], data[r.at + (size_t)(px - cx - r.dx)]);
        }
    }
}
