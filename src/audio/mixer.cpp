// The mixer: cues from the game thread through a lock-free ring, voices of the
// precomputed effects, the music, the player's levels, ducking and a limiter.
// The audio side never allocates, locks or waits.
#include "audio.h"
#include "dsp.h"
#include "sound_internal.h"

#include "../kit/kit.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

using namespace sound_internal;

void (*SoundCueObserver)(bool music, int id, int arg) = nullptr;
using dsp::Rate;

namespace {

// ---- cues: many game-thread writers are not needed, so one writer, one reader ----

enum class CueKind : uint8_t { Play, Stop };
struct Cue {
    CueKind kind;
    uint8_t id;
    int8_t arg; // pan in hundredths / 1.27, or the section
};

constexpr uint32_t RingSize = 256;
std::atomic<uint32_t> ring[RingSize];
std::atomic<uint32_t> head{0}, tail{0};
std::atomic<bool> running{false}; // cues are taken
std::atomic<bool> ready{false};   // the effects are synthesised
std::atomic<bool> hushed{false};  // the pause screen is up

uint32_t Pack(Cue c) { return (uint32_t)c.kind | (uint32_t)c.id << 8 | (uint32_t)(uint8_t)c.arg << 16; }
Cue Unpack(uint32_t v) { return {(CueKind)(v & 0xFF), (uint8_t)(v >> 8), (int8_t)(uint8_t)(v >> 16)}; }

// The music asked for, piece << 8 | section: kept, not queued, so a piece asked
// for before the sound is up still plays once it is. -1: nothing yet.
std::atomic<int> musicAsked{-1};
int musicTaken = -1; // the audio side's
// Offline rendering: the caller's clock and the file.
int64_t (*offlineClock)() = nullptr;
void CatchUp(int extra = 0);

void Post(Cue c) {
    if (!running.load(std::memory_order_acquire)) return;
    if (offlineClock) CatchUp();
    if (SoundCueObserver) SoundCueObserver(false, c.id, c.kind == CueKind::Play);
    uint32_t h = head.load(std::memory_order_relaxed);
    if (h - tail.load(std::memory_order_acquire) >= RingSize) return; // a full ring drops the cue
    ring[h % RingSize].store(Pack(c), std::memory_order_relaxed);
    head.store(h + 1, std::memory_order_release);
}

// ---- voices (audio side only) -------------------------------------------------------

constexpr int MaxVoices = 32;
constexpr int StealFrames = Rate / 200; // 5 ms out, no click
struct Voice {
    int effect = -1; // -1: free
    int pos = 0;
    int base = 0; // the first frame of its variant in the buffer
    int fade = 0; // > 0: frames left of a fade out
    float gl = 1, gr = 1;
};
Voice voices[MaxVoices];
unsigned takes[(int)Sfx::Count]; // which variant each effect plays next

void FadeOut(Voice &v) {
    if (v.fade == 0) v.fade = StealFrames;
}

void Start(int effect, float pan) {
    const EffectBuffer &b = Effects[effect];
    if (b.frames == 0) return;
    int same = 0;
    Voice *oldest = nullptr;
    for (Voice &v : voices) {
        if (v.effect != effect || v.fade) continue;
        if (v.pos < b.minGapFrames) return; // too soon after the last: one sound is enough
        ++same;
        if (!oldest || v.pos > oldest->pos) oldest = &v;
    }
    if (same >= b.maxVoices && oldest) {
        // All of them just begun: another on top would only be louder.
        if (oldest->pos < StealFrames) return;
        FadeOut(*oldest);
    }
    Voice *slot = nullptr;
    for (Voice &v : voices)
        if (v.effect < 0) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Every voice busy: take the one furthest through, never an important one.
        for (Voice &v : voices)
            if (Effects[v.effect].weight != Weight::Important && (!slot || v.pos > slot->pos)) slot = &v;
        if (!slot) return;
    }
    *slot = Voice{effect, 0, (int)(takes[effect]++ % (unsigned)b.variants) * b.frames, 0, 1, 1};
    // A side position only leans the sound over, never to one ear alone.
    dsp::PanGains(pan * 0.6f, &slot->gl, &slot->gr);
    slot->gl *= 1.41421356f;
    slot->gr *= 1.41421356f;
}

// ---- levels and ducking -------------------------------------------------------------

// Important effects hold the duck for this long after they start, then it lets go.
constexpr int DuckHoldFrames = Rate * 3 / 10;
constexpr float MusicDucked = 0.4f; // about -8 dB
constexpr float DenseDucked = 0.5f; // about -6 dB
int duckHold = 0;
float duck = 1;                       // 1 .. 0 as the duck takes hold
float musicGain = 0, effectsGain = 0; // smoothed player levels
// Per frame: about 10 ms to follow a change, 5 ms to duck, 400 ms to let go.
const float LevelStep = 1 - std::exp(-1.f / (0.010f * Rate));
const float DuckIn = 1 - std::exp(-1.f / (0.005f * Rate));
const float DuckOut = 1 - std::exp(-1.f / (0.400f * Rate));

// ---- the limiter: it looks a millisecond ahead, so no peak passes the ceiling ---------
// Each frame's peak is the largest of its samples and three points between the
// two before (a cubic through four): a true-peak meter reads between the samples.
// The gain the frame needs is held over the look-ahead and averaged over it, so
// it has fully come down when the frame is played; it lets go over 150 ms.

constexpr int Look = 48;
constexpr int Delay = Look - 1; // frames the mix comes out late
const float Ceiling = dsp::DbToGain(-2.2f);
// Catmull-Rom's weights on four samples for the points a quarter, a half and
// three quarters of the way between the middle two.
constexpr float Between[3][4] = {{-0.0703125f, 0.8671875f, 0.2265625f, -0.0234375f},
                                 {-0.0625f, 0.5625f, 0.5625f, -0.0625f},
                                 {-0.0234375f, 0.2265625f, 0.8671875f, -0.0703125f}};
const float LimiterRelease = 1 - std::exp(-1.f / (0.150f * Rate));
struct Limiter {
    float need[Look];        // the gain each of the last frames needs
    float held[Look];        // the least of need over the look-ahead, frame by frame
    float lines[3][2][Look]; // the mix, and its music and effects apart, delayed
    float last[2][3];        // the samples before, for the halfway points
    double heldSum = Look;
    float least = 1; // the least of need
    int at = 0;
    float gain = 1;
    Limiter() { Clear(); }
    void Clear() {
        std::fill(need, need + Look, 1.f);
        std::fill(held, held + Look, 1.f);
        std::memset(lines, 0, sizeof lines);
        std::memset(last, 0, sizeof last);
        heldSum = Look;
        least = 1;
        at = 0;
        gain = 1;
    }
} limiter;

// Takes a frame of the music and the effects; gives the limited frame of each
// (and their sum), Delay frames late.
void Limit(const float music[2], const float effects[2], float out[3][2]) {
    Limiter &m = limiter;
    float peak = 0;
    for (int c = 0; c < 2; ++c) {
        const float x = music[c] + effects[c];
        const float *p = m.last[c];
        const float near = std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2]), std::fabs(x)});
        peak = std::max(peak, std::fabs(x));
        // The points between never pass 1.25 times the four samples (the weights' sum of sizes).
        if (near * 1.25f > Ceiling)
            for (const float *w : Between)
                peak = std::max(peak, std::fabs(w[0] * p[0] + w[1] * p[1] + w[2] * p[2] + w[3] * x));
        m.last[c][0] = p[1];
        m.last[c][1] = p[2];
        m.last[c][2] = x;
    }
    // The least over the look-ahead, found again only when the least one leaves it.
    const float leaving = m.need[m.at];
    m.need[m.at] = peak > Ceiling ? Ceiling / peak : 1.f;
    if (m.need[m.at] <= m.least) {
        m.least = m.need[m.at];
    } else if (leaving <= m.least) {
        m.least = 1;
        for (float g : m.need)
            m.least = std::min(m.least, g);
    }
    const float least = m.least;
    m.heldSum += least - m.held[m.at];
    m.held[m.at] = least;
    const float env = (float)(m.heldSum / Look);
    m.gain = env < m.gain ? env : m.gain + (env - m.gain) * LimiterRelease;
    const int from = (m.at + 1) % Look; // the oldest: Delay frames ago
    for (int c = 0; c < 2; ++c) {
        m.lines[1][c][m.at] = music[c];
        m.lines[2][c][m.at] = effects[c];
        out[1][c] = m.lines[1][c][from] * m.gain;
        out[2][c] = m.lines[2][c][from] * m.gain;
        out[0][c] = out[1][c] + out[2][c];
    }
    m.at = from;
}

void TakeCues() {
    uint32_t t = tail.load(std::memory_order_relaxed);
    const uint32_t h = head.load(std::memory_order_acquire);
    for (; t != h; ++t) {
        Cue c = Unpack(ring[t % RingSize].load(std::memory_order_relaxed));
        if (c.id >= (uint8_t)Sfx::Count) continue;
        switch (c.kind) {
        case CueKind::Play:
            Start(c.id, c.arg / 127.f);
            if (Effects[c.id].weight == Weight::Important) duckHold = DuckHoldFrames;
            break;
        case CueKind::Stop:
            for (Voice &v : voices)
                if (v.effect == c.id) FadeOut(v);
            break;
        }
    }
    tail.store(t, std::memory_order_release);
    const int asked = musicAsked.load(std::memory_order_acquire);
    if (asked != musicTaken && asked >= 0) MusicRequest((Music)(asked >> 8), asked & 0xFF);
    musicTaken = asked;
}

constexpr int Chunk = 256;
float musicBus[2 * Chunk], denseBus[2 * Chunk], mainBus[2 * Chunk];

// out: n frames of the mix; stems, when given: the music's then the effects' (Chunk frames apart).
void MixChunk(float *out, int n, float *stems) {
    std::memset(musicBus, 0, sizeof(float) * 2 * n);
    std::memset(denseBus, 0, sizeof(float) * 2 * n);
    std::memset(mainBus, 0, sizeof(float) * 2 * n);
    MusicRender(musicBus, n);
    for (Voice &v : voices) {
        if (v.effect < 0) continue;
        const EffectBuffer &b = Effects[v.effect];
        float *bus = b.weight == Weight::Dense ? denseBus : mainBus;
        const float *src = b.lr.data();
        int i = 0;
        for (; i < n && v.pos < b.frames; ++i, ++v.pos) {
            float g = 1;
            if (v.fade) {
                g = (float)v.fade / StealFrames;
                if (--v.fade == 0) {
                    v.pos = b.frames;
                    break;
                }
            }
            bus[2 * i] += src[2 * (v.base + v.pos)] * v.gl * g;
            bus[2 * i + 1] += src[2 * (v.base + v.pos) + 1] * v.gr * g;
        }
        if (v.pos >= b.frames) v.effect = -1;
    }
    const float master = AudioMuted() ? 0.f : AudioMasterVolume() / 100.f;
    // Squared: a volume step sounds even at both ends of the scale.
    // In the background the music steps aside (about -12 dB); the effects stay.
    // Under the pause about -6 dB.
    const float musicTarget = std::pow(master * AudioMusicVolume() / 100.f, 2.f) *
                              (AudioBackground() ? 0.25f : 1.f) *
                              (hushed.load(std::memory_order_relaxed) ? 0.5f : 1.f);
    const float effectsTarget = std::pow(master * AudioEffectsVolume() / 100.f, 2.f);
    for (int i = 0; i < n; ++i) {
        musicGain += (musicTarget - musicGain) * LevelStep;
        effectsGain += (effectsTarget - effectsGain) * LevelStep;
        if (duckHold > 0) {
            --duckHold;
            duck += (0 - duck) * DuckIn;
        } else {
            duck += (1 - duck) * DuckOut;
        }
        const float musicDuck = 1 - (1 - MusicDucked) * (1 - duck);
        const float denseDuck = 1 - (1 - DenseDucked) * (1 - duck);
        float music[2], effects[2], limited[3][2];
        for (int c = 0; c < 2; ++c) {
            music[c] = musicBus[2 * i + c] * musicGain * musicDuck;
            effects[c] = (denseBus[2 * i + c] * denseDuck + mainBus[2 * i + c]) * effectsGain;
        }
        Limit(music, effects, limited);
        for (int c = 0; c < 2; ++c) {
            out[2 * i + c] = limited[0][c];
            if (stems) {
                stems[2 * i + c] = limited[1][c];
                stems[2 * Chunk + 2 * i + c] = limited[2][c];
            }
        }
    }
}

// The pull: n interleaved stereo frames; stems, when given, takes the music's
// then the effects' frames (2 * frames floats each).
void Pull(float *out, float *stems, int frames) {
    if (!ready.load(std::memory_order_acquire)) {
        // Still synthesising: silence, and what was asked meanwhile is let go.
        tail.store(head.load(std::memory_order_acquire), std::memory_order_release);
        std::memset(out, 0, sizeof(float) * 2 * frames);
        if (stems) std::memset(stems, 0, sizeof(float) * 4 * frames);
        return;
    }
    TakeCues();
    static float chunkStems[4 * Chunk];
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, Chunk);
        MixChunk(out + 2 * done, n, stems ? chunkStems : nullptr);
        if (stems) {
            std::memcpy(stems + 2 * done, chunkStems, sizeof(float) * 2 * n);
            std::memcpy(stems + 2 * frames + 2 * done, chunkStems + 2 * Chunk, sizeof(float) * 2 * n);
        }
        done += n;
    }
}

// The device's.
void Fill(float *out, int frames) { Pull(out, nullptr, frames); }

// ---- offline: 16-bit WAV files on the caller's clock ----------------------------------
// The mix, and with stems asked for its music and its effects apart (they add up
// to the mix). The mix comes out of the limiter Delay frames late: the file
// leaves out its first Delay frames and renders as many past the clock at the
// end, so every onset lands in it on the sample of its cue.

struct WavFile {
    std::FILE *file = nullptr;
    int fault = 0; // the system's error number of the first refused write or seek
    void Put(const void *bytes, size_t size, size_t count) {
        errno = 0;
        if (std::fwrite(bytes, size, count, file) != count && !fault) fault = errno ? errno : EIO;
    }
};
WavFile wavs[3];
int wavCount = 0;
bool stemsAsked = false;
int64_t framesWritten = 0, framesMixed = 0;

void PutLe(unsigned char *p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[i] = (unsigned char)(v >> (8 * i));
}

void WriteHeader(WavFile &w) {
    unsigned char h[44];
    const uint32_t data = (uint32_t)std::min<int64_t>(framesWritten * 4, 0xFFFFFFF0);
    std::memcpy(h, "RIFF", 4);
    PutLe(h + 4, 36 + data, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe(h + 16, 16, 4);
    PutLe(h + 20, 1, 2); // PCM
    PutLe(h + 22, 2, 2);
    PutLe(h + 24, Rate, 4);
    PutLe(h + 28, Rate * 4, 4);
    PutLe(h + 32, 4, 2);
    PutLe(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    PutLe(h + 40, data, 4);
    // The length is known only at the end: a pipe, which cannot go back, gets no whole file.
    if (std::fseek(w.file, 0, SEEK_SET) != 0 && !w.fault) w.fault = errno ? errno : EIO;
    w.Put(h, 1, sizeof h);
    std::fseek(w.file, 0, SEEK_END);
}

// extra: frames past the clock (the look-ahead's, at the end).
void CatchUp(int extra) {
    if (!wavCount) return;
    const int64_t target = offlineClock() * Rate / 1000000 + extra;
    static float block[6 * 1024];
    static unsigned char pcm[4 * 1024];
    while (framesMixed < target) {
        const int n = (int)std::min<int64_t>(1024, target - framesMixed);
        Pull(block, wavCount > 1 ? block + 2 * n : nullptr, n);
        // The first Delay frames are the look-ahead's: before the file begins.
        const int skip = (int)std::clamp<int64_t>(Delay - framesMixed, 0, n);
        framesMixed += n;
        for (int k = 0; k < wavCount; ++k) {
            const float *from = block + 2 * n * k;
            for (int i = 2 * skip; i < 2 * n; ++i) {
                const long v = std::lround(std::clamp(from[i], -1.f, 1.f) * 32767);
                PutLe(pcm + 2 * (i - 2 * skip), (uint32_t)(uint16_t)(int16_t)v, 2);
            }
            wavs[k].Put(pcm, 4, (size_t)(n - skip));
        }
        framesWritten += n - skip;
    }
}

} // namespace

const char *SfxName(Sfx effect) {
    static const char *const names[] = {
        "Volley",      "ShotHit",      "PlayerHit",    "PoolClear",  "RescueOpen",  "RescueTaken",
        "Defeat",      "ChargeRise",   "ChargeFull",   "Slash",      "Parry",       "ChanceOpen",
        "AnswerGreen", "AnswerYellow", "AnswerMiss",   "Cross",      "StrengthOut", "TallyCaption",
        "TallyValue",  "TallyTotal",   "DialogueLine", "TitleStage", "TitleCard",   "StartHover",
        "StartClick",  "OrbShown",     "OrbPick",      "Appraise",   "PauseOpen",   "PauseClose",
        "DefeatScene", "BloodSplash",  "EnemyFire",    "BossPhase",  "LowHp"};
    static_assert(sizeof names / sizeof names[0] == (size_t)Sfx::Count, "a name for every effect");
    return effect < Sfx::Count ? names[(int)effect] : "?";
}

const char *MusicName(Music piece) {
    static const char *const names[] = {"Silence",    "Title",      "Story",  "Operation1", "Operation2",
                                        "Operation3", "Operation4", "Defeat", "Results",    "Closing"};
    static_assert(sizeof names / sizeof names[0] == (size_t)Music::Count, "a name for every piece");
    return piece < Music::Count ? names[(int)piece] : "?";
}

// The replay theatre's catching up after a seek: the effects of frames never shown are not heard.
static bool effectsDropped = false;
void SoundDropEffects(bool drop) { effectsDropped = drop; }

void PlaySfx(Sfx effect, float pan) {
    if (effectsDropped) return;
    Post({CueKind::Play, (uint8_t)effect, (int8_t)std::lround(std::clamp(pan, -1.f, 1.f) * 127)});
}

void SoundSetHushed(bool on) {
    if (offlineClock && running) CatchUp(); // from where it was asked
    hushed.store(on, std::memory_order_relaxed);
}

void StopSfx(Sfx effect) { Post({CueKind::Stop, (uint8_t)effect, 0}); }

// The operations ask every frame: only a change is posted.
void PlayMusic(Music piece, int section) {
    const int asked = (int)piece << 8 | std::clamp(section, 0, 127);
    if (asked == musicAsked.load(std::memory_order_relaxed)) return;
    if (offlineClock && running) CatchUp(); // the change lands where it was asked
    if (SoundCueObserver && running) SoundCueObserver(true, (int)piece, asked & 0xFF);
    musicAsked.store(asked, std::memory_order_release);
}

// The thread that opens the device and makes the effects.
std::thread starter;

// At exit, before what the audio side reads is destroyed: the device stopped,
// the starter finished, or, stuck in an open that never returns, left to the
// process's end (it starts nothing if it ever comes back).
void StopSound() {
    const bool stopped = KitAudioClose();
    if (!starter.joinable()) return;
    if (stopped)
        starter.join();
    else
        starter.detach();
}

void StartSound() {
    static bool started = false;
    if (started) return;
    started = true;
    auto start = [] {
        if (!KitAudioOpen(Rate, Fill)) return;
        running.store(true, std::memory_order_release);
        SynthesizeEffects();
        ready.store(true, std::memory_order_release);
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    start(); // a browser page without threads: here and now
#else
    // Beside the start-up, not in its way: finding no device can take a tenth of a
    // second, and the device plays silence until the effects are made.
    starter = std::thread(start);
    std::atexit(StopSound);
#endif
}

void SoundRenderStems(bool on) { stemsAsked = on; }

const char *SoundRenderToFile(const char *wavPath, int64_t (*clockMicros)()) {
    std::string base = wavPath;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".wav") == 0) base.resize(base.size() - 4);
    const std::string paths[3] = {wavPath, base + ".music.wav", base + ".effects.wav"};
    wavCount = 0;
    for (int k = 0; k < (stemsAsked ? 3 : 1); ++k) {
        wavs[k] = WavFile{std::fopen(paths[k].c_str(), "wb"), 0};
        if (!wavs[k].file) {
            for (int j = 0; j < k; ++j)
                std::fclose(wavs[j].file);
            return "cannot write the sound file";
        }
        ++wavCount;
    }
    framesWritten = framesMixed = 0;
    for (int k = 0; k < wavCount; ++k)
        WriteHeader(wavs[k]);
    // A fresh mix for every file.
    for (Voice &v : voices)
        v = Voice{};
    std::fill(takes, takes + (int)Sfx::Count, 0u);
    duckHold = 0;
    duck = 1;
    musicGain = effectsGain = 0;
    limiter.Clear();
    hushed = false;
    tail.store(head.load());
    MusicRequest(Music::Silence, -1);
    musicAsked = musicTaken = -1;
    SynthesizeEffects();
    ready.store(true, std::memory_order_release);
    offlineClock = clockMicros;
    running.store(true, std::memory_order_release);
    return "";
}

void SoundCatchUp() { CatchUp(); }

std::string SoundFinishFile() {
    if (!wavCount) return "";
    CatchUp(Delay);
    int fault = 0;
    for (int k = 0; k < wavCount; ++k) {
        WriteHeader(wavs[k]);
        // The closing writes the last of the buffer.
        errno = 0;
        if (std::fclose(wavs[k].file) != 0 && !wavs[k].fault) wavs[k].fault = errno ? errno : EIO;
        if (!fault) fault = wavs[k].fault;
    }
    wavCount = 0;
    running = false;
    return fault ? std::strerror(fault) : "";
}
