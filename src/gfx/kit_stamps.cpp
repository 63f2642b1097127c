#include "kit_stamps.h"

#include <algorithm>
#include <vector>

#include "kit_internal.h"

using namespace kit_internal;

// One run of a row, at offsets from the centre.
struct StampRun {
    int16_t dy, dx, n;
    uint8_t ink; // 1 .. 3
};

struct KitStamp {
    std::vector<StampRun> runs; // row by row, left to right, one a pixel
    // The same pixels in fewer runs laid one over another, in order: for laying
    // every ink at once.
    std::vector<StampRun> layered;
    // Each layered run's place from the centre in a back buffer's row width.
    std::vector<int32_t> layeredAt;
    unsigned inks = 0;                                // the stand-in inks' bits
    int16_t left = 0, right = 0, top = 0, bottom = 0; // the runs' extent
};

namespace {

constexpr int MaxReach = 64;
// Open addressing, at most half full: a frame's shapes all stay kept.
constexpr size_t Slots = 4096, MaxKept = Slots / 2;

// The keys apart from the stamps, so a look-up reads a few small slots.
struct Slot {
    uint64_t kind = 0, detail = 0;
    int32_t stamp = -1; // into stamps; -1: free
};

struct Kept {
    Slot slots[Slots];
    std::vector<KitStamp> stamps; // never more than MaxKept: a kept stamp stays put
    Kept() { stamps.reserve(MaxKept); }
};

Kept &Stamps() {
    static Kept *kept = new Kept;
    return *kept;
}

size_t SlotOf(uint64_t kind, uint64_t detail) {
    uint64_t h = kind * 0x9E3779B97F4A7C15ull ^ detail * 0xC2B2AE3D27D4EB4Full;
    return (size_t)(h ^ (h >> 29)) & (Slots - 1);
}

// The runs from..to of one row, side by side, as layers: where the first and the
// last share an ink, one run of it under the whole stretch and what lies between
// laid over it; otherwise the first as it is, and the rest after it.
void Layer(const StampRun *from, const StampRun *to, std::vector<StampRun> &out) {
    while (from <= to) {
        if (from == to || from->ink != to->ink) {
            out.push_back(*from++);
            continue;
        }
        out.push_back({from->dy, from->dx, (int16_t)(to->dx + to->n - from->dx), from->ink});
        const uint8_t under = from->ink;
        for (const StampRun *r = from + 1; r < to;) {
            if (r->ink == under) {
                ++r;
                continue;
            }
            const StampRun *end = r;
            while (end + 1 < to && end[1].ink != under)
                ++end;
            Layer(r, end, out);
            r = end + 1;
        }
        return;
    }
}

// The scratch square and the back buffer it stands in for while a stamp is drawn.
struct Recording {
    bool on = false;
    int reach = 0;
    Canvas saved;
    std::vector<uint32_t> square;
};
Recording Rec;

} // namespace

const KitStamp *KitFindStamp(uint64_t kind, uint64_t detail) {
    Kept &k = Stamps();
    for (size_t i = SlotOf(kind, detail);; i = (i + 1) & (Slots - 1)) {
        const Slot &s = k.slots[i];
        if (s.stamp < 0) return nullptr;
        if (s.kind == kind && s.detail == detail) return &k.stamps[(size_t)s.stamp];
    }
}

bool KitBeginStamp(int reach, int *cx, int *cy) {
    if (Rec.on || reach < 0 || reach > MaxReach) return false;
    int side = 2 * reach + 1;
    Rec.on = true;
    Rec.reach = reach;
    Rec.square.assign((size_t)side * side, 0);
    Canvas &c = TheCanvas();
    Rec.saved = c;
    c.pixels = Rec.square.data();
    c.w = c.h = side;
    *cx = *cy = reach;
    return true;
}

const KitStamp *KitEndStamp(uint64_t kind, uint64_t detail) {
    if (!Rec.on) return nullptr;
    TheCanvas() = Rec.saved;
    Rec.on = false;
    Kept &k = Stamps();
    if (k.stamps.size() >= MaxKept) {
        for (Slot &s : k.slots)
            s = Slot{};
        k.stamps.clear();
    }
    size_t i = SlotOf(kind, detail);
    while (k.slots[i].stamp >= 0 && !(k.slots[i].kind == kind && k.slots[i].detail == detail))
        i = (i + 1) & (Slots - 1);
    Slot &slot = k.slots[i];
    if (slot.stamp < 0) {
        slot = Slot{kind, detail, (int32_t)k.stamps.size()};
        k.stamps.emplace_back();
    }
    KitStamp &s = k.stamps[(size_t)slot.stamp];
    s = KitStamp{};
    s.left = s.top = MaxReach;
    s.right = s.bottom = -MaxReach;
    const int reach = Rec.reach, side = 2 * reach + 1;
    for (int y = 0; y < side; ++y) {
        const uint32_t *row = Rec.square.data() + (size_t)y * side;
        for (int x = 0; x < side;) {
            uint32_t ink = KitToColorref(row[x]);
            int end = x + 1;
            while (end < side && row[end] == row[x])
                ++end;
            // Only the stand-in inks are kept; the blank (0) is left as it lies.
            if (ink >= 1 && ink <= 3) {
                s.runs.push_back({(int16_t)(y - reach), (int16_t)(x - reach), (int16_t)(end - x), (uint8_t)ink});
                s.left = std::min<int16_t>(s.left, (int16_t)(x - reach));
                s.right = std::max<int16_t>(s.right, (int16_t)(end - 1 - reach));
                s.top = std::min<int16_t>(s.top, (int16_t)(y - reach));
                s.bottom = std::max<int16_t>(s.bottom, (int16_t)(y - reach));
            }
            x = end;
        }
    }
    // Layered stretch by stretch: runs that touch, with no blank between.
    for (size_t a = 0; a < s.runs.size();) {
        size_t b = a;
        while (b + 1 < s.runs.size() && s.runs[b + 1].dy == s.runs[a].dy &&
               s.runs[b + 1].dx == s.runs[b].dx + s.runs[b].n)
            ++b;
        Layer(&s.runs[a], &s.runs[b], s.layered);
        a = b + 1;
    }
    for (const StampRun &r : s.layered)
        s.layeredAt.push_back(r.dy * KIT_LOGICAL_W + r.dx);
    for (const StampRun &r : s.runs)
        s.inks |= 1u << (r.ink - 1);
    return &s;
}

void KitPutStamp(const KitStamp *stamp, int x, int y, const COLORREF inks[3], unsigned which) {
    if (!stamp || stamp->runs.empty()) return;
    const Canvas &c = TheCanvas();
    const uint32_t px[4] = {0, KitToPixel(inks[0]), KitToPixel(inks[1]), KitToPixel(inks[2])};
    const int64_t cx = x, cy = y;
    if (cx + stamp->left >= 0 && cx + stamp->right < c.w && cy + stamp->top >= 0 && cy + stamp->bottom < c.h) {
        // Wholly on the buffer, as nearly every bullet is.
        uint32_t *centre = c.pixels + cy * c.w + cx;
        if ((which & stamp->inks) == stamp->inks && c.w == KIT_LOGICAL_W) {
            const int32_t *at = stamp->layeredAt.data();
            const StampRun *r = stamp->layered.data();
            for (size_t i = 0, n = stamp->layered.size(); i < n; ++i)
                Fill(centre + at[i], r[i].n, px[r[i].ink]);
        } else if ((which & stamp->inks) == stamp->inks) {
            for (const StampRun &r : stamp->layered)
                Fill(centre + (int64_t)r.dy * c.w + r.dx, r.n, px[r.ink]);
        } else {
            for (const StampRun &r : stamp->runs)
                if ((which >> (r.ink - 1)) & 1) Fill(centre + (int64_t)r.dy * c.w + r.dx, r.n, px[r.ink]);
        }
        return;
    }
    for (const StampRun &r : stamp->runs) {
        if (!((which >> (r.ink - 1)) & 1)) continue;
        int64_t row = cy + r.dy;
        if (row < 0 || row >= c.h) continue;
        int64_t x0 = std::max<int64_t>(cx + r.dx, 0), x1 = std::min<int64_t>(cx + r.dx + r.n - 1, c.w - 1);
        if (x0 <= x1) Fill(c.pixels + row * c.w + x0, x1 - x0 + 1, px[r.ink]);
    }
}
