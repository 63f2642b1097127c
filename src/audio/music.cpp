// The music: each piece a few tracks of pentatonic patterns played in real time
// by a handful of instruments (a plucked string for guzheng and pipa, a bowed
// erhu, a bamboo flute, a drone, drums and a woodblock). Two decks cross-fade
// from piece to piece; a piece changes section at its next bar. Everything the
// audio thread touches is allocated before it starts.
#include "dsp.h"
#include "sound_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace sound_internal {
namespace {

using namespace dsp;

enum class Inst : uint8_t { Guzheng, Pipa, Erhu, Dizi, Drone, Drum, Block, Cymbal };

// A track: which sections play it (bit per section), how many sixteenths one
// token lasts, the octave from the piece's root, its level and place.
// Tokens: 1..5 the mode's degrees, 6..9 the first four an octave up, 0 the
// fifth an octave down, ' and , after a digit an octave up or down; - holds the
// note before, . rests; for drums x is a stroke and o a soft one.
struct Track {
    Inst inst;
    uint8_t sections;
    int stride;
    int octave;
    float gain, pan;
    const char* pattern;
};

struct Piece {
    Music id;
    int root; // MIDI note of degree 1
    int mode[5];
    float bpm;
    std::vector<Track> tracks;
};

constexpr int Gong[5] = {0, 2, 4, 7, 9}, Shang[5] = {0, 2, 5, 7, 10}, Zhi[5] = {0, 2, 5, 7, 9},
              Yu[5] = {0, 3, 5, 7, 10};
constexpr uint8_t All = 0xFF, S0 = 1, S1 = 2, S2 = 4, S3 = 8;

#define MODE(m) {m[0], m[1], m[2], m[3], m[4]}
using I = Inst;

const Piece Pieces[] = {
    // The title and the start: a slow, dark guzheng over a drone, the erhu asking.
    {Music::Title, 62, MODE(Yu), 68,
     {{I::Drone, All, 16, -24, .30f, 0, "1 - 4 - 3 - 1 - 1 - 4 - 5 - 3 -"},
      {I::Guzheng, All, 2, 0, .55f, -.35f,
       "1 4 6 7 6 4 2 4  1 3 6 8 6 3 1 3  0 3 5 7 5 3 0 3  1 4 6 7 9 7 6 4"},
      {I::Erhu, All, 4, 0, .42f, .25f,
       "6 - - 5  4 - 3 -  4 - 5 -  3 - - -  6 - 8 7  6 - 5 4  3 - 2 -  1 - - -"},
      {I::Drum, All, 8, -24, .45f, 0, "x . . . x . . o"}}},
    // The scenes: calm, a major mode, guzheng and flute; the appraisal keeps only the strings.
    {Music::Story, 65, MODE(Gong), 64,
     {{I::Drone, S0, 16, -24, .22f, 0, "1 - 4 - 5 - 1 -"},
      {I::Guzheng, All, 2, -12, .50f, -.3f,
       "1 5 8 5 3 5 8 5  4 6 9 6 4 6 9 6  5 7 0' 7 5 7 0' 7  1 5 8 5 3 5 6 5"},
      {I::Dizi, S0, 4, 12, .30f, .3f,
       "3 - 5 6  5 - 3 -  2 - 3 5  6 - - -  5 - 6 8  6 - 5 3  2 - 1 2  3 - - -"},
      {I::Guzheng, S1, 4, 12, .30f, .35f, "8 . 6 . 5 . . .  9 . 8 . 6 . . .  8 . 9 . 6' . 5 .  3 . . . . . . ."},
      {I::Block, S1, 8, 12, .18f, .5f, "x . . . x . x ."}}},
    // Operation 1, the first patient: light and steady; more joins as it goes on.
    {Music::Operation1, 67, MODE(Zhi), 100,
     {{I::Pipa, All, 2, -12, .42f, -.3f, "1 1 5 1 4 1 5 4  1 1 5 1 3 2 1 0,"},
      {I::Block, S0 | S1 | S2, 2, 12, .22f, .4f, "x . o . x . o o"},
      {I::Drum, S1 | S2 | S3, 4, -24, .55f, 0, "x . . x  . . x ."},
      {I::Dizi, S1 | S2, 4, 12, .28f, .25f,
       "5 - 6 8  6 - 5 -  4 - 5 6  5 - - -  8 - 9 8  6 - 5 4  5 - 4 2  1 - - -"},
      {I::Erhu, S2, 8, 0, .35f, -.1f, "1 - 2 4 5 - 4 2"},
      {I::Cymbal, S2 | S3, 2, 0, .12f, .3f, "x o x o x o x x"},
      {I::Guzheng, S3, 1, 12, .35f, .2f, "1 2 4 5 6 5 4 2"}}},
    // Operation 2: a minor mode, driving sixteenths on the pipa and the drums.
    {Music::Operation2, 57, MODE(Yu), 118,
     {{I::Pipa, All, 1, -12, .36f, -.35f, "1 1 3 1 4 1 3 1  1 1 5 1 4 3 1 0,"},
      {I::Drone, S0 | S1, 16, -24, .22f, 0, "1 - 4 - 0 - 1 -"},
      {I::Drum, All, 2, -24, .55f, 0, "x . . . x . x .  x . . o x . . ."},
      {I::Block, S0, 2, 12, .18f, .5f, ". . x . . . x x"},
      {I::Erhu, S1 | S2, 4, 0, .40f, .2f,
       "6 - 5 4  3 - 4 5  6 - 8 6  5 - - -  4 - 3 1  3 - 4 5  3 - 1 0,  1 - - -"},
      {I::Cymbal, S1 | S2 | S3, 2, 0, .12f, .35f, "x o o o x o o x"},
      {I::Dizi, S2, 2, 12, .26f, -.2f, "8 9 8 6 5 6 8 6  5 4 3 4 5 - - -"},
      {I::Drum, S2 | S3, 1, -12, .30f, .2f, "x . . x . . x . x . x . x x x x"},
      {I::Guzheng, S3, 1, 12, .35f, .25f, "1 3 4 5 6 5 4 3"}}},
    // Operation 3: shang, brighter and harder; the erhu leads.
    {Music::Operation3, 64, MODE(Shang), 128,
     {{I::Pipa, All, 1, -12, .34f, -.3f, "1 . 1 5, 1 . 4 1  1 . 1 5, 3 2 1 0,"},
      {I::Drum, All, 2, -24, .58f, 0, "x . x . x . . x  x . x . x x . ."},
      {I::Erhu, All, 4, 0, .38f, .2f,
       "1 - 2 4  5 - 4 2  4 - 5 6  5 - - -  8 - 6 5  4 - 5 4  2 - 1 0,  1 - - -"},
      {I::Cymbal, S1 | S2 | S3, 2, 0, .13f, .35f, "x o x o x o x o"},
      {I::Dizi, S1 | S2, 4, 12, .24f, -.25f, "6 - 5 - 4 - 5 - 8 - 9 - 8 - - -"},
      {I::Drum, S2 | S3, 1, -12, .32f, -.2f, "x . x x . x . x x . x x x x x x"},
      {I::Guzheng, S3, 1, 12, .35f, .25f, "1 2 4 5 6 5 4 2  1 2 4 5 6 8 9 8"}}},
    // Operation 4, the last: fastest and darkest, everything at once by the end.
    {Music::Operation4, 61, MODE(Yu), 140,
     {{I::Pipa, All, 1, -12, .32f, -.35f, "1 1 3 1 5 1 3 1  0, 0, 3 0, 4 3 2 1"},
      {I::Drone, All, 16, -24, .25f, 0, "1 - 0, - 1 - 3 -"},
      {I::Drum, All, 2, -24, .58f, 0, "x . . x x . x .  x . x x x . x x"},
      {I::Erhu, S1 | S2, 4, 0, .38f, .2f,
       "6 - 5 3  4 - 3 1  3 - 4 5  6 - - -  8 - 6 5  6 - 5 4  3 - 1 0,  1 - - -"},
      {I::Cymbal, S1 | S2 | S3, 1, 0, .10f, .35f, "x . o . x . o o"},
      {I::Dizi, S2, 2, 12, .24f, -.2f, "6 8 9 8 6 5 6 8  9 8 6 5 3 - - -"},
      {I::Drum, S2 | S3, 1, -12, .32f, .2f, "x x . x x . x x x . x x x x x x"},
      {I::Guzheng, S3, 1, 12, .33f, .25f, "1 3 4 5 6 5 4 3  1 3 4 5 6 8 9 6'"}}},
    // After a lost attempt: a low drone and the erhu's lament, a few strings.
    {Music::Defeat, 50, MODE(Yu), 54,
     {{I::Drone, All, 16, -12, .35f, 0, "1 - 0, - 3 - 1 -"},
      {I::Erhu, All, 4, 12, .40f, .2f, "5 - 4 3  1 - - -  3 - 4 2  1 - - -  0 - 1 3  4 - 3 -  2 - 1 -  1 - - -"},
      {I::Guzheng, All, 4, 0, .35f, -.3f, "1 . . 5 . . 3 . . . 1 . . . . ."}}},
    // The results: bright, a major mode, plucked fanfare.
    {Music::Results, 60, MODE(Gong), 96,
     {{I::Pipa, All, 2, 0, .40f, -.3f, "1 3 5 8 5 3 5 8  4 6 8 9 8 6 5 3"},
      {I::Dizi, All, 4, 12, .28f, .3f, "8 - 6 5  6 - 8 -  9 - 8 6  8 - - -"},
      {I::Drum, All, 4, -24, .45f, 0, "x . x . x . x x"},
      {I::Block, All, 2, 12, .15f, .4f, "x . o . x o x ."}}},
    // The closing: reflective, the flute over slow strings.
    {Music::Closing, 63, MODE(Gong), 60,
     {{I::Drone, All, 16, -24, .25f, 0, "1 - 4 - 5 - 1 -"},
      {I::Guzheng, All, 2, -12, .45f, -.3f, "1 5 8 9 8 5 3 5  4 8 9 6' 9 8 4 8"},
      {I::Dizi, All, 4, 12, .30f, .3f, "5 - - 3  2 - 3 -  5 - 6 8  6 - - -  5 - 3 2  1 - 2 3  2 - - 1  1 - - -"}}},
};

#undef MODE

// ---- tokens, read once before the audio thread needs them ------------------------

struct Note {
    int8_t degree; // -1: rest or hold; for drums 0 soft, 1 stroke
    int8_t octave;
    int8_t length; // tokens it lasts, with its holds
};
std::vector<Note> Notes[sizeof Pieces / sizeof Pieces[0]][12];

void ReadPatterns() {
    for (size_t p = 0; p < sizeof Pieces / sizeof Pieces[0]; ++p)
        for (size_t t = 0; t < Pieces[p].tracks.size(); ++t) {
            std::vector<Note>& out = Notes[p][t];
            out.clear();
            for (const char* c = Pieces[p].tracks[t].pattern; *c; ++c) {
                if (*c == ' ') continue;
                if (*c == '-') {
                    for (auto it = out.rbegin(); it != out.rend(); ++it)
                        if (it->degree >= 0) {
                            ++it->length;
                            break;
                        }
                    out.push_back({-1, 0, 0});
                } else if (*c == '.') {
                    out.push_back({-1, 0, 0});
                } else if (*c == 'x' || *c == 'o') {
                    out.push_back({(int8_t)(*c == 'x'), 0, 1});
                } else if (*c >= '0' && *c <= '9') {
                    int d = *c - '0';
                    Note n{(int8_t)(d == 0 ? 4 : (d - 1) % 5), (int8_t)(d == 0 ? -1 : d >= 6 ? 1 : 0), 1};
                    while (c[1] == '\'' || c[1] == ',')
                        n.octave += *++c == '\'' ? 1 : -1;
                    out.push_back(n);
                }
            }
        }
}

// ---- instruments -----------------------------------------------------------------------

constexpr int LineMax = 2048; // the longest string: 48000 / 2048, about 23 Hz
constexpr int VoicesPerDeck = 20;

struct Voice {
    bool on = false;
    Inst inst = Inst::Guzheng;
    int t = 0, length = 0; // frames since the stroke; frames it is held
    float f = 0, gain = 0, gl = 0, gr = 0;
    // the string
    float line[LineMax];
    int lineLength = 0, at = 0;
    float loss = 0, bright = 0, tuneC = 0, apIn = 0, apOut = 0, prev = 0;
    // oscillators
    float phase[3] = {}, level = 0;
    Svf filter;
    Noise noise;
    // Taken for a new note while still sounding: faded out first, then struck.
    int stealFade = 0;
    struct {
        Inst inst;
        float f, gain, pan;
        int length;
        uint32_t seed;
    } next{};
};

constexpr int StealFrames = 96; // 2 ms: no click, and too short to hear as late

float MidiToHz(int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

void Strike(Voice& v, Inst inst, float f, float gain, float pan, int length, uint32_t seed) {
    v.on = true;
    v.inst = inst;
    v.t = 0;
    v.length = length;
    v.f = f;
    v.gain = gain;
    PanGains(pan, &v.gl, &v.gr);
    v.phase[0] = v.phase[1] = v.phase[2] = 0;
    v.level = 0;
    v.filter = Svf{};
    v.noise.s = seed * 2654435761u + 1;
    if (inst == Inst::Guzheng || inst == Inst::Pipa) {
        // Karplus-Strong: a burst of soft noise in a delay line one period long,
        // its fraction tuned by an allpass; the guzheng rings, the pipa is bright and short.
        float period = std::clamp(Rate / f, 4.f, (float)LineMax - 2);
        v.lineLength = (int)period - 1;
        float frac = period - 0.5f - v.lineLength;
        if (frac < 0.1f) {
            v.lineLength -= 1;
            frac += 1;
        }
        v.tuneC = (1 - frac) / (1 + frac);
        v.apIn = v.apOut = v.prev = 0;
        v.at = 0;
        const bool pipa = inst == Inst::Pipa;
        const float ring = pipa ? 0.9f : 2.6f; // seconds to fall 60 dB
        v.loss = std::pow(0.001f, 1 / (f * ring));
        v.bright = pipa ? 0.35f : 0.15f;
        // Twice filtered: a finger, not a click.
        float lp = 0, lp2 = 0, mean = 0;
        const float soft = pipa ? 0.4f : 0.22f;
        for (int i = 0; i < v.lineLength; ++i) {
            lp += (v.noise.Next() - lp) * soft;
            lp2 += (lp - lp2) * soft;
            v.line[i] = lp2 * 1.6f;
            mean += v.line[i];
        }
        mean /= (float)v.lineLength;
        for (int i = 0; i < v.lineLength; ++i)
            v.line[i] -= mean;
    }
}

// One frame of one voice, mono; false once it has died away.
float Sound(Voice& v) {
    const float t = (float)v.t / Rate;
    const bool held = v.t < v.length;
    float x = 0;
    switch (v.inst) {
    case Inst::Guzheng:
    case Inst::Pipa: {
        float y = v.line[v.at];
        // Averaging the string's ends takes its brightness away as it rings.
        float next = v.line[v.at + 1 < v.lineLength ? v.at + 1 : 0];
        float damped = (y * (0.5f + v.bright) + next * (0.5f - v.bright)) * v.loss;
        if (!held && v.inst == Inst::Pipa) damped *= 0.9995f;
        // allpass for the fraction of the period
        float out = v.tuneC * damped + v.apIn - v.tuneC * v.apOut;
        v.apIn = damped;
        v.apOut = out;
        v.line[v.at] = out;
        if (++v.at >= v.lineLength) v.at = 0;
        x = y * 1.6f * std::min(1.f, v.t / (v.inst == Inst::Pipa ? 48.f : 96.f));
        // Past its ring it is 60 dB down: let the voice go.
        if (t > (v.inst == Inst::Pipa ? 1.f : 2.7f)) v.on = false;
        break;
    }
    case Inst::Erhu:
    case Inst::Dizi: {
        // Vibrato grows in once the note has settled.
        const float vib = 1 + (v.inst == Inst::Erhu ? 0.007f : 0.004f) * std::min(1.f, std::max(0.f, t - 0.15f) * 3) *
                                  Sin01(std::fmod(t * (v.inst == Inst::Erhu ? 5.5f : 5.0f), 1.f));
        const float dt = v.f * vib / Rate;
        const float attack = v.inst == Inst::Erhu ? 0.07f : 0.04f;
        const float target = held ? 1.f : 0.f;
        v.level += (target - v.level) * (held ? 1 / (attack * Rate) : 1 / (0.09f * Rate)) * 3;
        v.level = std::clamp(v.level, 0.f, 1.f);
        float lp, bp, hp;
        if (v.inst == Inst::Erhu) {
            v.phase[0] += dt;
            if (v.phase[0] >= 1) v.phase[0] -= 1;
            float saw = Oscillate(Wave::Saw, v.phase[0], dt) + 0.04f * v.noise.Next();
            if ((v.t & 15) == 0) v.filter.Tune(v.f * (2.5f + 1.5f * v.level), 0.9f);
            v.filter.Run(saw, &lp, &bp, &hp);
            x = lp * 0.8f;
        } else {
            for (int k = 0; k < 3; ++k) {
                v.phase[k] += dt * (k + 1);
                if (v.phase[k] >= 1) v.phase[k] -= 1;
            }
            if ((v.t & 15) == 0) v.filter.Tune(v.f * 2, 2.5f);
            v.filter.Run(v.noise.Next(), &lp, &bp, &hp);
            x = Sin01(v.phase[0]) + 0.22f * Sin01(v.phase[1]) + 0.08f * Sin01(v.phase[2]) + 0.5f * bp;
            x *= 0.7f;
        }
        x *= v.level;
        if (!held && v.level < 1e-4f) v.on = false;
        break;
    }
    case Inst::Drone: {
        const float target = held ? 1.f : 0.f;
        v.level += (target - v.level) * (1 / (0.5f * Rate));
        for (int k = 0; k < 3; ++k) {
            const float dt = v.f * (k == 0 ? 1 : k == 1 ? 1.003f : 0.997f) * (k == 2 ? 2 : 1) / Rate;
            v.phase[k] += dt;
            if (v.phase[k] >= 1) v.phase[k] -= 1;
            x += Oscillate(Wave::Saw, v.phase[k], dt) * (k == 2 ? 0.4f : 1);
        }
        float lp, bp, hp;
        if ((v.t & 15) == 0) v.filter.Tune(v.f * 3, 0.7f);
        v.filter.Run(x, &lp, &bp, &hp);
        x = lp * 0.5f * v.level;
        if (!held && v.level < 1e-4f) v.on = false;
        break;
    }
    case Inst::Drum: {
        // A barrel drum: a thump whose pitch falls, and the skin's noise.
        const float f = v.f * (1 + 1.6f * std::exp(-t / 0.03f));
        v.phase[0] += f / Rate;
        if (v.phase[0] >= 1) v.phase[0] -= 1;
        float lp, bp, hp;
        if ((v.t & 15) == 0) v.filter.Tune(900, 0.7f);
        v.filter.Run(v.noise.Next(), &lp, &bp, &hp);
        x = Sin01(v.phase[0]) * std::exp(-t / 0.22f) + lp * 0.5f * std::exp(-t / 0.035f);
        x *= std::min(1.f, v.t / 48.f);
        if (t > 1.2f) v.on = false;
        break;
    }
    case Inst::Block: {
        v.phase[0] += v.f / Rate;
        if (v.phase[0] >= 1) v.phase[0] -= 1;
        x = Sin01(v.phase[0]) * std::exp(-t / 0.025f) * std::min(1.f, v.t / 24.f);
        if (t > 0.25f) v.on = false;
        break;
    }
    case Inst::Cymbal: {
        float lp, bp, hp;
        if (v.t == 0) v.filter.Tune(7000, 0.8f);
        v.filter.Run(v.noise.Next(), &lp, &bp, &hp);
        x = hp * 0.6f * std::exp(-t / (v.length > 0 ? 0.05f : 0.05f)) * std::min(1.f, v.t / 24.f);
        if (t > 0.5f) v.on = false;
        break;
    }
    }
    ++v.t;
    if (v.stealFade > 0) {
        x *= (float)v.stealFade / StealFrames;
        if (--v.stealFade == 0) {
            const float out = x * v.gain;
            Strike(v, v.next.inst, v.next.f, v.next.gain, v.next.pan, v.next.length, v.next.seed);
            return out;
        }
    }
    return x * v.gain;
}

// ---- the decks ------------------------------------------------------------------------------

constexpr int Sixteenths = 16; // a bar
struct Deck {
    int piece = -1; // index in Pieces; -1 silent
    int section = 0, pending = 0;
    float gain = 0, target = 0;
    int64_t step = 0;
    int untilStep = 0; // frames to the next sixteenth
    Voice voices[VoicesPerDeck];
};
// Three, so a piece asked for while two still cross-fade takes a deck gone quiet.
Deck decks[3];
int front = 0; // the deck coming in (or playing)
const float FadeStep = 1.f / (1.2f * Rate); // the cross-fade: a little over a second

int StepFrames(const Piece& p) { return (int)(Rate * 60 / (p.bpm * 4)); }

// A free voice, or else the oldest one not already being taken.
Voice& FreeVoice(Deck& d) {
    Voice* oldest = nullptr;
    for (Voice& v : d.voices) {
        if (!v.on) return v;
        if (!v.stealFade && (!oldest || v.t > oldest->t)) oldest = &v;
    }
    return oldest ? *oldest : d.voices[0];
}

// Plays what starts on this sixteenth.
void Step(Deck& d) {
    const Piece& p = Pieces[d.piece];
    if (d.pending != d.section && d.step % Sixteenths == 0) d.section = d.pending;
    const int stepFrames = StepFrames(p);
    for (size_t t = 0; t < p.tracks.size(); ++t) {
        const Track& tr = p.tracks[t];
        if (!(tr.sections >> d.section & 1) || d.step % tr.stride) continue;
        const std::vector<Note>& notes = Notes[d.piece][t];
        if (notes.empty()) continue;
        const Note& n = notes[(size_t)(d.step / tr.stride % (int64_t)notes.size())];
        if (n.degree < 0) continue;
        const bool drum = tr.inst == Inst::Drum || tr.inst == Inst::Block || tr.inst == Inst::Cymbal;
        float f, gain = tr.gain;
        if (drum) {
            f = tr.inst == Inst::Drum ? MidiToHz(p.root + tr.octave - 12) : MidiToHz(p.root + tr.octave + 12);
            if (n.degree == 0) gain *= 0.45f;
        } else {
            f = MidiToHz(p.root + tr.octave + 12 * n.octave + p.mode[n.degree]);
        }
        // Notes are held a little short of their length, so the next one speaks.
        const int length = std::max(1, n.length * tr.stride * stepFrames - stepFrames / 3);
        Voice& v = FreeVoice(d);
        const uint32_t seed = (uint32_t)(d.step * 31 + t);
        if (!v.on) {
            Strike(v, tr.inst, f, gain, tr.pan, length, seed);
        } else {
            v.next = {tr.inst, f, gain, tr.pan, length, seed};
            v.stealFade = StealFrames;
        }
    }
    ++d.step;
}

void Silence(Deck& d) {
    d.piece = -1;
    d.gain = d.target = 0;
    for (Voice& v : d.voices) {
        v.on = false;
        v.stealFade = 0;
    }
}

} // namespace

void PrepareMusic() { ReadPatterns(); }

double MusicLoopSeconds(Music piece, int section) {
    for (size_t p = 0; p < sizeof Pieces / sizeof Pieces[0]; ++p) {
        if (Pieces[p].id != piece) continue;
        int64_t loop = Sixteenths;
        for (size_t t = 0; t < Pieces[p].tracks.size(); ++t)
            if (Pieces[p].tracks[t].sections >> section & 1)
                loop = std::lcm(loop, (int64_t)Notes[p][t].size() * Pieces[p].tracks[t].stride);
        return (double)loop * StepFrames(Pieces[p]) / Rate;
    }
    return 0;
}

void MusicRequest(Music piece, int section) {
    if (section < 0) { // a fresh start: every deck quiet at once
        for (Deck& d : decks)
            Silence(d);
        return;
    }
    int index = -1;
    for (size_t p = 0; p < sizeof Pieces / sizeof Pieces[0]; ++p)
        if (Pieces[p].id == piece) index = (int)p;
    Deck& current = decks[front];
    if (index >= 0 && index == current.piece) {
        current.pending = std::min(section, 7);
        current.target = 1;
        return;
    }
    // The other deck takes the new piece; whatever it still held is let go.
    current.target = 0;
    int quietest = (front + 1) % 3;
    for (int k = 0; k < 3; ++k)
        if (k != front && decks[k].gain < decks[quietest].gain) quietest = k;
    front = quietest;
    Deck& next = decks[front];
    Silence(next);
    if (index < 0) return;
    next.piece = index;
    next.section = next.pending = std::min(section, 7);
    next.gain = 0;
    next.target = 1;
    next.step = 0;
    next.untilStep = 0;
}

void MusicRender(float* out, int n) {
    for (Deck& d : decks) {
        if (d.piece < 0) continue;
        const int stepFrames = StepFrames(Pieces[d.piece]);
        for (int i = 0; i < n; ++i) {
            if (d.untilStep-- <= 0) {
                Step(d);
                d.untilStep = stepFrames - 1;
            }
            d.gain += std::clamp(d.target - d.gain, -FadeStep, FadeStep);
            float l = 0, r = 0;
            for (Voice& v : d.voices) {
                if (!v.on && !v.stealFade) continue;
                const float x = Sound(v);
                l += x * v.gl;
                r += x * v.gr;
            }
            out[2 * i] += l * d.gain;
            out[2 * i + 1] += r * d.gain;
        }
        if (d.target == 0 && d.gain <= 0) Silence(d);
    }
}

} // namespace sound_internal
