// The effects, each a few layers of tone and noise rendered once at start-up,
// in a few takes a little apart in pitch for the frequent ones, given a touch
// of room and scaled to their loudness (the loudest 100 ms, K-weighted as a
// loudness meter reads it), so the tables below read as the mix.
#include "dsp.h"
#include "sound_internal.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>

namespace sound_internal {

EffectBuffer Effects[(int)Sfx::Count];

namespace {

using namespace dsp;

enum class Kind : uint8_t {
    Sine,
    Triangle,
    Saw,
    Square, // pitched, swept from f0 to f1 (the square summed from its partials)
    NoiseLow,
    NoiseBand,
    NoiseHigh, // white noise through a filter swept from f0 to f1
    Bell,      // inharmonic partials over f0
    Fm,        // a sine at f0 modulated by one at f1, index q
    Crush,     // noise held for f0 .. f1 Hz steps, gated q times a second
};

// One layer: starts at t0 seconds for dur, attack then an exponential decay
// (time constant decay; 0 holds), panned from pan0 to pan1.
struct Layer {
    Kind kind;
    float t0, dur, f0, f1;
    float attack, decay, gain;
    float pan0 = 0, pan1 = 0, q = 1;
};

struct Recipe {
    Sfx id;
    float lufs; // the loudness of its loudest 100 ms at full volume
    int maxVoices;
    float minGapMs;
    Weight weight;
    std::initializer_list<Layer> layers;
    int variants = 1; // takes, each a little apart in pitch, played in turn
    float drive = 0;  // > 0: the layers' sum saturated (tanh), loud for its peak
};

constexpr Kind Si = Kind::Sine, Tr = Kind::Triangle, Sa = Kind::Saw, Sq = Kind::Square, Nl = Kind::NoiseLow,
               Nb = Kind::NoiseBand, Nh = Kind::NoiseHigh, Be = Kind::Bell, Fm = Kind::Fm, Cr = Kind::Crush;
constexpr Weight Dense = Weight::Dense, Normal = Weight::Normal, Important = Weight::Important;

// kind, t0, dur, f0, f1, attack, decay, gain, pan0, pan1, q
const Recipe Recipes[] = {
    // The player's fire, every 11 frames for minutes: short and bright, so it is
    // heard over the densest music without a low thud to tire of; four takes.
    {Sfx::Volley,
     -17.2f,
     2,
     0,
     Dense,
     {{Nb, 0, .05f, 3400, 2200, .002f, .012f, 1, 0, 0, 1.4f},
      {Si, 0, .05f, 1320, 990, .002f, .014f, .45f},
      {Nl, 0, .04f, 1800, 900, .002f, .01f, .4f, 0, 0, .7f}},
     4},
    {Sfx::ShotHit,
     -17.4f,
     2,
     65,
     Dense,
     {{Sq, 0, .05f, 1650, 1500, .001f, .012f, .4f},
      {Nb, 0, .04f, 3500, 3000, .001f, .01f, .8f, 0, 0, 4},
      {Si, 0, .05f, 2480, 2480, .001f, .015f, .3f}},
     5},
    // The loudest of the fight: a thump whose body stays above 60 Hz, and grit.
    {Sfx::PlayerHit,
     -9,
     1,
     0,
     Important,
     {{Si, 0, .35f, 190, 70, .001f, .12f, .55f},
      {Nl, 0, .3f, 5000, 600, .001f, .08f, 1, 0, 0, .8f},
      {Nb, 0, .2f, 2400, 1200, .001f, .07f, .8f, 0, 0, 1.2f},
      {Sa, 0, .25f, 233, 110, .001f, .08f, .35f},
      {Sq, 0, .22f, 311, 147, .001f, .07f, .25f}},
     1,
     2.5f},
    {Sfx::PoolClear,
     -11,
     1,
     0,
     Normal,
     {{Nb, 0, .6f, 6000, 500, .03f, .25f, 1, -.6f, .6f, 1.5f},
      {Si, 0, .5f, 1318, 2637, .02f, .2f, .15f},
      {Be, .05f, .8f, 1760, 1760, .002f, .3f, .2f}}},
    // A heartbeat under a rising strain.
    {Sfx::RescueOpen,
     -10,
     1,
     0,
     Important,
     {{Si, 0, .18f, 95, 65, .002f, .06f, 1},
      {Si, .22f, .18f, 95, 65, .002f, .06f, .8f},
      {Sa, 0, .6f, 110, 117, .05f, .5f, .2f},
      {Nl, 0, .6f, 800, 300, .1f, .4f, .2f}}},
    {Sfx::RescueTaken,
     -10,
     1,
     0,
     Important,
     {{Be, 0, .6f, 784, 784, .002f, .25f, .8f, -.3f, -.3f},
      {Be, .07f, .6f, 988, 988, .002f, .25f, .8f, -.1f, -.1f},
      {Be, .14f, .6f, 1175, 1175, .002f, .25f, .8f, .1f, .1f},
      {Be, .21f, .9f, 1568, 1568, .002f, .35f, .9f, .3f, .3f},
      {Si, 0, .8f, 392, 392, .01f, .3f, .4f}}},
    {Sfx::Defeat,
     -9,
     1,
     0,
     Important,
     {{Si, 0, 2, 130, 62, .005f, .7f, 1},
      {Nl, 0, 1.5f, 1200, 100, .002f, .4f, .6f},
      {Be, 0, 2.2f, 98, 98, .002f, .9f, .5f},
      {Sa, 0, 1.6f, 82, 65, .1f, .6f, .2f}}},
    // Lasts the second an empty charge takes to fill.
    {Sfx::ChargeRise,
     -19,
     1,
     0,
     Normal,
     {{Tr, 0, 1, 220, 880, .03f, 0, .6f}, {Si, 0, 1, 440, 1760, .03f, 0, .25f}}},
    {Sfx::ChargeFull,
     -11,
     1,
     0,
     Normal,
     {{Be, 0, .5f, 2093, 2093, .001f, .18f, 1}, {Si, 0, .3f, 4186, 4186, .001f, .08f, .2f}}},
    {Sfx::Slash,
     -10,
     1,
     0,
     Important,
     {{Nh, 0, .3f, 9000, 1500, .002f, .08f, 1, .5f, -.5f, .8f},
      {Fm, 0, .45f, 1244, 1710, .001f, .15f, .4f, 0, 0, 2},
      {Si, 0, .12f, 300, 90, .001f, .04f, .5f}}},
    // Steel on steel: the hit it cut makes no sound of its own.
    {Sfx::Parry,
     -10.5f,
     1,
     0,
     Important,
     {{Fm, 0, .8f, 880, 1237, .001f, .25f, 1, 0, 0, 4},
      {Be, 0, .9f, 1320, 1320, .001f, .3f, .6f},
      {Nh, 0, .05f, 3000, 3000, .001f, .01f, .7f}}},
    // A woodblock, then two rising chimes.
    {Sfx::ChanceOpen,
     -12,
     1,
     0,
     Important,
     {{Si, 0, .08f, 1200, 1100, .001f, .015f, .8f},
      {Nb, 0, .03f, 2500, 2500, .001f, .008f, .6f, 0, 0, 6},
      {Be, 0, .5f, 1047, 1047, .002f, .2f, .7f},
      {Be, .12f, .7f, 1568, 1568, .002f, .28f, .8f}}},
    // Heal: a warm chord that blooms.
    {Sfx::AnswerGreen,
     -12,
     1,
     0,
     Important,
     {{Si, 0, .7f, 523, 523, .02f, .3f, .6f},
      {Si, 0, .7f, 659, 659, .02f, .3f, .4f},
      {Si, 0, .7f, 784, 784, .02f, .3f, .4f},
      {Be, .05f, .8f, 1047, 1047, .002f, .3f, .5f},
      {Tr, 0, .7f, 1319, 1319, .05f, .25f, .15f}}},
    // Boost: quick steps upward.
    {Sfx::AnswerYellow,
     -12,
     1,
     0,
     Important,
     {{Sq, 0, .08f, 880, 880, .002f, .04f, .35f},
      {Sq, .08f, .08f, 1175, 1175, .002f, .04f, .35f},
      {Sq, .16f, .18f, 1760, 1760, .002f, .08f, .45f},
      {Nb, 0, .25f, 2000, 6000, .01f, .1f, .2f, 0, 0, 2}}},
    // A dull knock and a falling buzz: missed, and heard to be.
    {Sfx::AnswerMiss,
     -11,
     1,
     0,
     Normal,
     {{Si, 0, .2f, 260, 150, .001f, .06f, 1},
      {Nl, 0, .12f, 900, 600, .001f, .04f, .5f},
      {Sq, 0, .18f, 233, 207, .001f, .06f, .35f}}},
    {Sfx::Cross,
     -11,
     1,
     0,
     Normal,
     {{Nb, 0, .3f, 1500, 4500, .012f, .15f, 1, -.9f, .9f, 2}, {Si, 0, .25f, 600, 1200, .01f, .1f, .2f}}},
    {Sfx::StrengthOut,
     -9,
     1,
     0,
     Important,
     {{Be, 0, 2, 523, 523, .002f, .8f, 1, -.2f, -.2f},
      {Be, 0, 2, 784, 784, .002f, .8f, .7f, .2f, .2f},
      {Si, 0, 2, 131, 131, .005f, .8f, .8f},
      {Nl, 0, .8f, 3000, 200, .002f, .2f, .5f},
      {Nb, 0, 1.5f, 8000, 2000, .002f, .5f, .15f, -.5f, .5f, 2}}},
    {Sfx::TallyCaption, -21, 2, 0, Dense, {{Nb, 0, .18f, 800, 3000, .04f, .06f, 1, -.4f, .2f, 1.2f}}},
    {Sfx::TallyValue,
     -17,
     2,
     0,
     Normal,
     {{Be, 0, .25f, 1568, 1568, .001f, .07f, .8f}, {Si, 0, .05f, 3136, 3136, .001f, .01f, .3f}},
     3},
    {Sfx::TallyTotal,
     -12,
     1,
     0,
     Important,
     {{Be, 0, 1.2f, 523, 523, .002f, .5f, 1},
      {Be, 0, 1.2f, 659, 659, .002f, .5f, .6f},
      {Be, 0, 1.2f, 784, 784, .002f, .5f, .6f},
      {Si, 0, 1.2f, 262, 262, .005f, .5f, .6f},
      {Nl, 0, .1f, 4000, 4000, .001f, .02f, .3f}}},
    // Digital grit, like the lines' glitch.
    {Sfx::DialogueLine,
     -23,
     2,
     0,
     Dense,
     {{Cr, 0, .22f, 3000, 800, .002f, .08f, 1, 0, 0, 30}, {Sq, 0, .05f, 1800, 900, .001f, .015f, .3f}},
     3},
    {Sfx::TitleStage,
     -16,
     2,
     0,
     Normal,
     {{Si, 0, 1.2f, 100, 62, .002f, .4f, 1},
      {Nl, 0, .6f, 900, 120, .002f, .15f, .4f},
      {Cr, 0, .2f, 2000, 1500, .002f, .06f, .3f, 0, 0, 25}}},
    // A gong.
    {Sfx::TitleCard,
     -12,
     1,
     0,
     Important,
     {{Be, 0, 2.5f, 147, 147, .002f, 1, 1},
      {Be, 0, 2.5f, 220, 220, .002f, .8f, .5f},
      {Nl, 0, .3f, 2000, 300, .001f, .08f, .3f},
      {Si, 0, 1.5f, 73, 73, .003f, .6f, .6f}}},
    {Sfx::StartHover,
     -23,
     1,
     60,
     Normal,
     {{Si, 0, .12f, 660, 990, .005f, .04f, .8f}, {Tr, 0, .1f, 1320, 1320, .005f, .03f, .3f}}},
    {Sfx::StartClick,
     -13,
     1,
     0,
     Important,
     {{Si, 0, .1f, 1200, 600, .001f, .02f, .6f},
      {Be, .02f, 1, 392, 392, .002f, .4f, .8f},
      {Be, .02f, 1, 587, 587, .002f, .4f, .6f},
      {Si, .02f, 1, 196, 196, .004f, .4f, .5f}}},
    {Sfx::OrbShown,
     -16,
     3,
     0,
     Normal,
     {{Be, 0, .7f, 1318, 1318, .001f, .25f, 1}, {Si, 0, .7f, 2637, 2637, .001f, .12f, .2f}},
     3},
    {Sfx::OrbPick,
     -13,
     1,
     0,
     Important,
     {{Be, 0, 1, 1047, 1047, .001f, .35f, 1},
      {Be, .06f, 1, 1568, 1568, .001f, .35f, .8f},
      {Be, .12f, 1.2f, 2093, 2093, .001f, .4f, .7f},
      {Nb, 0, .5f, 3000, 8000, .02f, .2f, .2f, 0, 0, 2}}},
    {Sfx::Appraise,
     -16,
     1,
     0,
     Normal,
     {{Si, 0, .1f, 900, 820, .001f, .02f, 1},
      {Nb, 0, .03f, 2000, 2000, .001f, .006f, .6f, 0, 0, 5},
      {Si, .09f, .1f, 1350, 1230, .001f, .02f, .7f}}},
    {Sfx::PauseOpen,
     -18,
     1,
     0,
     Normal,
     {{Nl, 0, .3f, 4000, 300, .005f, .1f, 1, 0, 0, 2}, {Si, 0, .25f, 600, 300, .002f, .08f, .4f}}},
    {Sfx::PauseClose,
     -18,
     1,
     0,
     Normal,
     {{Nl, 0, .3f, 300, 4000, .05f, .15f, 1, 0, 0, 2}, {Si, 0, .25f, 300, 600, .03f, .1f, .4f}}},
    {Sfx::DefeatScene,
     -15,
     1,
     0,
     Normal,
     {{Sa, 0, 2.5f, 65, 65, 1, 1.2f, .25f},
      {Si, 0, 2.5f, 110, 110, .8f, 1.2f, .6f},
      {Nl, 0, 2.5f, 400, 400, 1.2f, 1, .3f},
      {Be, .5f, 2, 82, 82, .002f, 1, .5f}}},
    // Wet splats, left, right and centre.
    {Sfx::BloodSplash,
     -14,
     1,
     0,
     Normal,
     {{Nl, 0, .12f, 1800, 300, .001f, .03f, 1, 0, 0, 3},
      {Nl, .08f, .12f, 1400, 250, .001f, .03f, .8f, .4f, .4f, 3},
      {Nl, .17f, .15f, 1200, 200, .001f, .04f, .9f, -.4f, -.4f, 3},
      {Si, 0, .1f, 130, 70, .001f, .03f, .6f},
      {Si, .17f, .12f, 120, 65, .001f, .04f, .5f}}},
    // The boss fires: a soft breath of air, a fifth of a second apart at most.
    {Sfx::EnemyFire,
     -24,
     2,
     110,
     Dense,
     {{Nb, 0, .07f, 1400, 2600, .006f, .02f, 1, 0, 0, 1.2f}, {Si, 0, .06f, 520, 700, .004f, .02f, .35f}},
     4},
    // The boss enters its next phase: a low gong and a rising shimmer.
    {Sfx::BossPhase,
     -11.5f,
     1,
     0,
     Important,
     {{Be, 0, 1.8f, 110, 110, .002f, .7f, 1},
      {Be, .02f, 1.6f, 165, 165, .002f, .6f, .5f, .3f, .3f},
      {Nb, 0, .9f, 700, 5000, .25f, .4f, .35f, -.5f, .5f, 1.5f},
      {Si, 0, .6f, 220, 330, .01f, .25f, .3f}}},
    // HP under a quarter: two heavy beats and a high warning.
    {Sfx::LowHp,
     -10.5f,
     1,
     0,
     Important,
     {{Si, 0, .2f, 120, 70, .002f, .07f, 1},
      {Si, .24f, .2f, 120, 70, .002f, .07f, .9f},
      {Tr, 0, .5f, 1480, 1480, .005f, .18f, .25f},
      {Tr, .24f, .5f, 1397, 1397, .005f, .18f, .22f}}},
};
static_assert(sizeof Recipes / sizeof Recipes[0] == (size_t)Sfx::Count, "a recipe for every effect");

// Partials of a struck bar or bell: ratio, level, how much sooner it dies.
constexpr float BellRatios[5] = {1, 2.0f, 2.76f, 4.07f, 5.4f};
constexpr float BellLevels[5] = {1, .45f, .55f, .3f, .22f};

// pitch: the take's factor on every frequency of the layer.
void RenderLayer(const Layer &l, float pitch, float *lr, int frames, Noise &noise) {
    const int start = (int)(l.t0 * Rate);
    const int n = std::min((int)(l.dur * Rate), frames - start);
    const float attackStep = 1 / (std::max(l.attack, .0015f) * Rate);
    const float releaseStep = 1 / (.008f * Rate); // every layer ends at zero
    const float decayPerFrame = l.decay > 0 ? std::exp(-1.f / (l.decay * Rate)) : 1.f;
    const float sweep = std::pow(l.f1 / l.f0, 1.f / std::max(n, 1));
    float f = l.f0 * pitch, decay = 1, phase = 0, modPhase = 0, held = 0, holdPhase = 0, gatePhase = 0;
    float phases[5] = {}, partialDecay[5] = {1, 1, 1, 1, 1}, partialStep[5];
    for (int k = 0; k < 5; ++k)
        partialStep[k] = l.decay > 0 ? std::exp(-k * 1.5f / (l.decay * Rate)) : 1;
    Svf filter;
    float gl = 0, gr = 0;
    for (int i = 0; i < n; ++i) {
        // Slow parameters follow every 16 frames.
        if ((i & 15) == 0) {
            filter.Tune(f, l.q);
            PanGains(l.pan0 + (l.pan1 - l.pan0) * i / std::max(n, 1), &gl, &gr);
        }
        float env = decay * std::min(1.f, i * attackStep) * std::min(1.f, (n - i) * releaseStep);
        const float dt = f / Rate;
        float x = 0;
        switch (l.kind) {
        case Kind::Sine:
            x = Oscillate(Wave::Sine, phase, dt);
            break;
        case Kind::Triangle:
            x = Oscillate(Wave::Triangle, phase, dt);
            break;
        case Kind::Saw:
            x = Oscillate(Wave::Saw, phase, dt);
            break;
        case Kind::Square: {
            // Its odd partials up to 15 kHz: no edge to fold back under the tone.
            for (int k = 1; k * f < 15000; k += 2) {
                float p = phase * (float)k;
                x += Sin01(p - std::floor(p)) / (float)k;
            }
            x *= 4 / Pi;
            break;
        }
        case Kind::NoiseLow:
        case Kind::NoiseBand:
        case Kind::NoiseHigh: {
            float lp, bp, hp;
            filter.Run(noise.Next(), &lp, &bp, &hp);
            x = l.kind == Kind::NoiseLow ? lp : l.kind == Kind::NoiseBand ? bp : hp;
            break;
        }
        case Kind::Bell: {
            for (int k = 0; k < 5; ++k) {
                phases[k] += dt * BellRatios[k];
                if (phases[k] >= 1) phases[k] -= 1;
                partialDecay[k] *= partialStep[k];
                x += BellLevels[k] * partialDecay[k] * Sin01(phases[k]);
            }
            x *= .5f;
            break;
        }
        case Kind::Fm: {
            modPhase += l.f1 / Rate;
            if (modPhase >= 1) modPhase -= 1;
            float p = phase + l.q * decay * Sin01(modPhase) / TwoPi;
            x = Sin01(p - std::floor(p));
            break;
        }
        case Kind::Crush: {
            holdPhase += dt;
            if (holdPhase >= 1) {
                holdPhase -= 1;
                held = noise.Next();
            }
            gatePhase += l.q / Rate;
            gatePhase -= std::floor(gatePhase);
            x = gatePhase < .6f ? held : 0;
            break;
        }
        }
        phase += dt;
        if (phase >= 1) phase -= 1;
        f *= sweep;
        decay *= decayPerFrame;
        const float v = x * env * l.gain;
        lr[2 * (start + i)] += v * gl;
        lr[2 * (start + i) + 1] += v * gr;
    }
}

} // namespace

float LoudestMomentary(const float *lr, int frames) {
    KWeighting kl, kr;
    constexpr int Hop = Rate / 100, Window = Rate / 10;
    std::vector<double> hops;
    double sum = 0;
    for (int i = 0; i < frames; ++i) {
        const float a = kl.Run(lr[2 * i]), b = kr.Run(lr[2 * i + 1]);
        sum += (double)a * a + (double)b * b;
        if ((i + 1) % Hop == 0 || i + 1 == frames) {
            hops.push_back(sum);
            sum = 0;
        }
    }
    double best = 0, window = 0;
    for (size_t h = 0; h < hops.size(); ++h) {
        window += hops[h];
        if (h >= Window / Hop) window -= hops[h - Window / Hop];
        best = std::max(best, window / Window);
    }
    return (float)PowerToLufs(best);
}

namespace {

double SynthesisMs = 0;
Room room; // the effects' touch of room, baked into their buffers

} // namespace

void SynthesizeEffects() {
    auto began = std::chrono::steady_clock::now();
    PrepareMusic();
    Noise noise;
    std::vector<float> take;
    for (const Recipe &r : Recipes) {
        EffectBuffer &b = Effects[(int)r.id];
        float end = 0;
        for (const Layer &l : r.layers)
            end = std::max(end, l.t0 + l.dur);
        // The dense ones stay dry and short; the rest ring on in the room a little.
        const float tail = r.weight == Weight::Dense ? 0.f : std::clamp(2.9f - end, 0.f, 0.45f);
        b.frames = (int)((end + tail) * Rate) + 1;
        b.variants = r.variants;
        b.lr.assign(2 * (size_t)b.frames * (size_t)r.variants, 0.f);
        float loudest = -100;
        for (int v = 0; v < r.variants; ++v) {
            float *lr = b.lr.data() + 2 * (size_t)b.frames * (size_t)v;
            // Takes a few percent apart, about the middle one.
            const float pitch = 1 + 0.035f * ((float)v - (float)(r.variants - 1) / 2);
            for (const Layer &l : r.layers)
                RenderLayer(l, pitch, lr, b.frames, noise);
            if (r.drive > 0) {
                float peak = 0;
                for (int i = 0; i < 2 * b.frames; ++i)
                    peak = std::max(peak, std::fabs(lr[i]));
                for (int i = 0; i < 2 * b.frames && peak > 0; ++i)
                    lr[i] = std::tanh(r.drive * lr[i] / peak) / std::tanh(r.drive);
            }
            if (tail > 0) {
                room.Clear();
                for (int at = 0; at < b.frames; at += Room::Block) {
                    const int n = std::min(Room::Block, b.frames - at);
                    float send[Room::Block], wl[Room::Block] = {}, wr[Room::Block] = {};
                    for (int i = 0; i < n; ++i)
                        send[i] = (lr[2 * (at + i)] + lr[2 * (at + i) + 1]) * 0.18f;
                    room.Run(send, wl, wr, n);
                    for (int i = 0; i < n; ++i) {
                        lr[2 * (at + i)] += wl[i];
                        lr[2 * (at + i) + 1] += wr[i];
                    }
                }
                // The tail fades out over its last 40 ms: no click at the end.
                const int fade = Rate / 25;
                for (int i = 0; i < fade; ++i) {
                    const float g = (float)i / fade;
                    lr[2 * (b.frames - 1 - i)] *= g;
                    lr[2 * (b.frames - 1 - i) + 1] *= g;
                }
            }
            loudest = std::max(loudest, LoudestMomentary(lr, b.frames));
        }
        // The takes keep their balance; the loudest is set to the table's level,
        // its peaks kept under -2 dBFS.
        float scale = DbToGain(r.lufs - loudest);
        float peak = 0;
        for (float v : b.lr)
            peak = std::max(peak, std::fabs(v));
        if (peak * scale > DbToGain(-2)) scale = DbToGain(-2) / peak;
        for (float &v : b.lr)
            v *= scale;
        b.maxVoices = r.maxVoices;
        b.minGapFrames = (int)(r.minGapMs / 1000 * Rate);
        b.weight = r.weight;
    }
    SynthesisMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

} // namespace sound_internal

double SoundSynthesisMs() { return sound_internal::SynthesisMs; }
