// The music: each piece a theme or two over a plan of chords, set out in parts
// (an intro, A, B, a bridge, A again in another key) that a deck plays through
// in real time with a handful of instruments: plucked strings (guzheng, pipa),
// a bowed erhu, a bamboo dizi, a suona, bells, a pad, drums and a woodblock.
// The game's section picks which layers play and where a fight's piece goes:
// the boss's phases step it on to its B and its bridge, and an open Intensify
// Chance plays the same bars in another mode. Each deck levels itself to its
// piece's loudness (K-weighted, as a loudness meter reads it) and sends to a
// small room. Everything the audio thread touches is allocated before it starts.
#include "dsp.h"
#include "sound_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace sound_internal {
namespace {

using namespace dsp;

enum class Inst : uint8_t { Guzheng, Pipa, Erhu, Dizi, Suona, Bell, Pad, Drum, Tom, Block, Cymbal, Gong };

// The modes, seven steps each.
enum Mode : uint8_t { Ionian, Dorian, Phrygian, Mixolydian, Aeolian, Harmonic };
constexpr int Modes[][7] = {{0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 9, 10}, {0, 1, 3, 5, 7, 8, 10},
                            {0, 2, 4, 5, 7, 9, 10}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 8, 11}};

// What a section lets play.
enum Layer : uint16_t {
    Lead = 1,
    Harm = 2, // the lead's line a third below, on the piece's second instrument
    Bass = 4,
    Arp = 8,
    Pad = 16,
    Kick = 32,
    Tom = 64,
    Block = 128,
    Cym = 256,
    Gong = 512, // struck where a part begins
};
constexpr uint16_t Beds = Bass | Arp | Pad, Drums = Kick | Tom | Block | Cym | Gong;

// A theme: its line in eighths and one chord a bar. Line tokens: 1..7 the mode's
// degrees, ' and , after one an octave up or down, - holds, . rests; chords are
// the degrees their triads stand on. Bars are marked | for the reader.
struct Theme {
    const char *line;
    const char *chords;
};

enum PartFlag : uint8_t {
    Once = 1,     // the intro: played from the start, not when the piece comes round
    NoLead = 2,   // the beds and drums alone
    Ornament = 4, // long notes turn to their upper neighbour and back
    WithHarm = 8, // the second voice whatever the section
};

struct Part {
    uint8_t theme;
    int8_t key; // semitones from the piece's root
    Mode mode;
    Inst lead;
    int8_t octave;
    uint8_t flags;
};

struct Piece {
    Music id;
    int root; // MIDI note of the lead's degree 1 in key 0
    float bpm;
    Inst harmony, arpInst;
    std::vector<Theme> themes;
    std::vector<Part> parts;
    int entry[3];       // the part each phase (section 0, 1, 2) starts from
    uint16_t layers[4]; // section 0, 1, 2; 3: the Intensify Chance's variation
    Mode chanceMode;
    // One bar of sixteenths each. Bass and arp tokens are the chord's tones:
    // 1 root, 3 third, 5 fifth, 7 seventh, 8 octave (with ' and ,); drums: x a
    // stroke, o a soft one. kick[k] plays in phase k.
    const char *bass;
    const char *arp;
    const char *kick[3];
    const char *tom;
    const char *block;
    const char *cym;
    float lufs[4]; // the loudness each section is levelled to, at full music volume
};

// The two motifs every piece quotes: the god of medicine's open fifths and
// fourth, and the doctor's rising answer. Two bars of eighths each.
#define GOD "1 - - 5 4 - 5 - | 1' - - - - - . . | "
#define DOC "5 - 6 1' 2' - 1' 6 | 1' - - - - - . . | "

using I = Inst;

const Piece Pieces[] = {
    // The title and the start: dark and slow, the god's motif on the erhu, the doctor's after.
    {Music::Title,
     62,
     72,
     I::Dizi,
     I::Guzheng,
     {{GOD "7, - 1 2 3 - 2 1 | 5, - - - - - . . | 3 - - 7 6 - 7 - | 3' - - - 2' - 1' - | 7 - 5 - 4 3 2 - | 1 "
           "- - - - - . .",
       "1 1 7 5 3 6 5 1"},
      {DOC "6 - 5 3 2 - 3 - | 5 - - - - - . . | 5 - 6 1' 3' - 2' 1' | 6 - - 5 6 - 1' - | 2' - 1' 6 5 - 4 3 | "
           "1 - - - - - . .",
       "6 4 3 5 6 4 7 1"}},
     {{0, 0, Aeolian, I::Erhu, 0, Once | NoLead},
      {0, 0, Aeolian, I::Erhu, 0, 0},
      {1, 0, Aeolian, I::Dizi, 1, 0},
      {0, 0, Dorian, I::Bell, 1, WithHarm}},
     {0, 0, 0},
     {Lead | Bass | Arp | Pad | Kick | Gong, 0, 0, 0},
     Aeolian,
     "1 - - - - - - - - - - - 5, - - -",
     "1 . 5 . 8 . 3' . 8 . 5 . 3 . 5 .",
     {"x . . . . . . . . . . . . . o .", 0, 0},
     0,
     0,
     0,
     {-15.1f, -15.1f, -15.1f, -15.1f}},
    // The scenes: calm, a major mode, the dizi over the guzheng; the appraisal without the pad and the block.
    {Music::Story,
     65,
     66,
     I::Guzheng,
     I::Guzheng,
     {{"3 - 2 1 2 - 3 5 | 6 - 5 - 3 - - - | 2 - 3 5 6 - 5 3 | 2 - - - - - . . | 3 - 5 6 1' - 6 5 | 6 - 5 3 5 "
       "- - - | "
       "2 - 3 2 1 - 6, - | 1 - - - - - . .",
       "1 6 5 2 4 1 5 1"},
      {DOC "3' - 2' 1' 6 - 5 - | 6 - - - - - . . | 5 - 3 2 3 - 5 6 | 1' - 6 5 6 - - - | 5 - 3 2 1 - 2 - | 1 "
           "- - - - - . .",
       "1 4 6 2 1 4 5 1"}},
     {{0, 0, Ionian, I::Dizi, 1, 0},
      {1, 0, Ionian, I::Dizi, 1, 0},
      {0, 5, Ionian, I::Guzheng, 1, 0},
      {1, 0, Mixolydian, I::Dizi, 1, Ornament}},
     {0, 0, 0},
     {Lead | Bass | Arp | Pad | Block, Lead | Bass | Arp, 0, 0},
     Ionian,
     "1 - - - - - - - 5, - - - - - - -",
     "1 . 5 . 8 . 5 . 3' . 8 . 5 . 8 .",
     {0, 0, 0},
     0,
     "x . . . . . . . x . . . . . o .",
     0,
     {-16.7f, -17.2f, -16.7f, -16.7f}},
    // Operation 1, the old physician who raised her: warm and steady, the dizi leads;
    // the bridge turns to the key a fourth up and the god's bells.
    {Music::Operation1,
     67,
     96,
     I::Erhu,
     I::Guzheng,
     {{"3 - 5 6 5 - 3 2 | 1 - 2 3 2 - - - | 6, - 1 2 3 - 5 3 | 2 - - - - - . . | 3 - 5 6 1' - 6 5 | 6 - 5 3 "
       "2 - 3 5 | "
       "2 - 1 6, 1 - 2 3 | 1 - - - - - . .",
       "1 6 4 5 1 4 7 1"},
      {"5 5 6 1' 2' - 1' 6 | 5 - 3 5 6 - - - | 1' 1' 6 5 3 - 2 3 | 5 - - - 6 - 5 - | 3 3 5 6 5 - 3 2 | 1 - 2 "
       "3 5 - 6 - | "
       "5 - 3 2 1 - 6, - | 1 - - - . . . .",
       "1 4 4 5 1 6 5 1"},
      {GOD "6 - 5 - 3 - 5 - | 2 - - - - - . . | " GOD "3' - 2' - 1' 6 5 6 | 1' - - - - - . .",
       "1 1 6 5 4 1 4 1"}},
     {{0, 0, Mixolydian, I::Dizi, 0, Once | NoLead},
      {0, 0, Mixolydian, I::Dizi, 0, 0},
      {1, 0, Mixolydian, I::Dizi, 0, 0},
      {0, 0, Mixolydian, I::Dizi, 1, Ornament | WithHarm},
      {2, 5, Ionian, I::Bell, 0, 0},
      {0, 2, Mixolydian, I::Dizi, 0, Ornament}},
     {0, 2, 4},
     {Lead | Bass | Arp | Kick | Block, Lead | Beds | Kick | Block | Cym | Gong, Lead | Harm | Beds | Drums,
      Lead | Bass | Arp | Kick | Block | Cym},
     Dorian,
     "1 - - . 1 . 5, . 1 - - . 5, . 1 .",
     "1 . 5 . 8 . 5 . 3 . 5 . 8 . 5 .",
     {"x . . . . . . . x . . . . . . .", "x . . . . . x . x . . . . . . .",
      "x . . o . . x . x . . o . . x ."},
     ". . . . . . . . . . . . x . x x",
     "x . . o x . . . x . . o x . o .",
     ". . x . . . x . . . x . . . x .",
     {-13.7f, -13.4f, -13.1f, -13.4f}},
    // Operation 2, the poor mother: a minor lament that drives, the erhu leads over a pipa's
    // tremolo; B in the relative major, the doctor's motif in a dorian bridge, A a step up.
    {Music::Operation2,
     57,
     104,
     I::Dizi,
     I::Pipa,
     {{"1 - 2 3 5 - 3 2 | 3 - - - 2 1 7, - | 6, - 7, 1 2 - 3 2 | 2 - - - - - . . | 5 - 6 5 3 - 5 6 | 1' - 7 "
       "6 5 - - - | "
       "4 - 3 2 2 - 1 7, | 1 - - - - - . .",
       "1 6 4 5 3 6 7 1"},
      {"5 - 3 5 6 - 5 3 | 2 - 3 - 5 - - - | 6 - 1' 6 5 - 3 2 | 3 - - - - - . . | 5 - 6 1' 2' - 1' 6 | 5 - 3 "
       "5 6 - - - | "
       "5 - 3 2 1 - 2 3 | 1 - - - - - . .",
       "1 5 4 6 1 3 5 1"},
      {DOC "6 - 5 - 4 - 3 - | 2 - - - - - . . | " DOC "2' - 1' 7 6 - 5 - | 5 - - - - - . .",
       "1 4 3 5 1 4 7 5"}},
     {{0, 0, Aeolian, I::Erhu, 0, Once | NoLead},
      {0, 0, Aeolian, I::Erhu, 0, 0},
      {0, 0, Aeolian, I::Erhu, 0, Ornament | WithHarm},
      {1, 3, Ionian, I::Erhu, 0, 0},
      {2, 5, Dorian, I::Dizi, 0, WithHarm},
      {0, 2, Aeolian, I::Erhu, 0, Ornament}},
     {0, 3, 4},
     {Lead | Bass | Arp | Pad | Kick, Lead | Beds | Kick | Cym | Gong, Lead | Harm | Beds | Drums,
      Lead | Bass | Arp | Kick | Block},
     Harmonic,
     "1 - . 1 . . 1 . 1 - . 1 . . 5, .",
     "1 1 5 1 8 1 5 1 3 1 5 1 8 5 3 5",
     {"x . . . . . . . x . . . . . . .", "x . . . x . . o x . . . x . . .",
      "x . . o x . x . x . . o x . x x"},
     ". . . . . . . . x . x . x x x x",
     ". . x . . . x x . . x . . . x .",
     "x . o . x . o . x . o . x . o o",
     {-15.2f, -14.7f, -14.2f, -14.7f}},
    // Operation 3, the robber from her past: phrygian and hard, the suona leads, the pipa
    // hammers; B goes up a fourth, the doctor's motif in G, A back a semitone up.
    {Music::Operation3,
     64,
     126,
     I::Erhu,
     I::Pipa,
     {{"1 - 2 1 7, - 1 - | 3 - 2 1 2 - - - | 4 - 3 2 1 - 7, 1 | 2 - - - - - . . | 5 - 6 5 4 - 3 4 | 5 - 4 3 "
       "2 - - - | "
       "2 - 1 2 4 - 3 2 | 1 - - - - - . .",
       "1 6 4 2 3 5 2 1"},
      {"5 5 . 5 6 - 5 4 | 5 - - 1' 7 - 6 - | 5 5 . 5 6 - 5 4 | 3 - - - - - . . | 1' - 7 6 5 - 6 7 | 1' - 7 6 "
       "5 - 4 3 | "
       "2 - 3 4 3 - 2 - | 1 - - - . . . .",
       "3 4 3 1 6 4 2 1"},
      {DOC "3' - 2' 1' 7 - 6 - | 5 - - - - - . . | " DOC "6 - 7 1' 2' - 3' 2' | 1' - - - 7 - . .",
       "6 4 3 5 6 4 7 1"}},
     {{0, 0, Phrygian, I::Suona, 0, 0},
      {0, 0, Phrygian, I::Suona, 0, Ornament | WithHarm},
      {1, 0, Phrygian, I::Suona, 0, 0},
      {1, 5, Phrygian, I::Erhu, 0, WithHarm},
      {2, 3, Aeolian, I::Dizi, 1, 0},
      {0, 1, Phrygian, I::Suona, 0, Ornament},
      {0, 0, Phrygian, I::Suona, 0, NoLead}},
     {0, 2, 4},
     {Lead | Bass | Arp | Kick | Cym, Lead | Beds | Kick | Tom | Cym | Gong, Lead | Harm | Beds | Drums,
      Lead | Bass | Arp | Kick | Block | Cym},
     Harmonic,
     "1 . 1 . . 1 . 1 . 1 . . 1 . 5, .",
     "1 8 1 5 1 8 1 5 1 8 1 5 3 5 8 5",
     {"x . . . x . . . x . . . x . . .", "x . . x . . x . x . . x . . x .",
      "x . x . x . . x x . x . x x . x"},
     ". . . . . . . . . . . . x x x x",
     ". x . x . x . x . x . x . x . x",
     "x o x o x o x o x o x o x o x x",
     {-14.9f, -14.4f, -13.9f, -14.4f}},
    // Operation 4, the prisoner of war tied to her father's death: harmonic minor, martial,
    // the erhu leads with the suona beneath; the god's bells in a bridge a semitone up, then
    // the same a minor third up, the loudest of the game.
    {Music::Operation4,
     61,
     138,
     I::Suona,
     I::Pipa,
     {{"1 - - 2 3 - 2 1 | 7, - 1 - 2 - - - | 3 - - 4 5 - 4 3 | 2 - - - - - . . | 6 - - 5 4 - 3 2 | 3 - 2 1 "
       "7, - - - | "
       "2 - 3 2 7, - 5, 7, | 1 - - - - - . .",
       "1 5 6 5 4 1 5 1"},
      {"5 - 5 5 1' - 7 6 | 5 - - - 4 - 3 - | 4 - 4 4 6 - 5 4 | 3 - - - - - . . | 1' - 7 6 7 - 6 5 | 6 - 5 4 "
       "3 - - - | "
       "2 - 3 4 7, - 2 - | 1 - - - . . . .",
       "1 5 4 6 4 6 5 1"},
      {GOD "3 - 4 5 6 - 5 4 | 5 - - - - - . . | " GOD "6 - 5 4 3 - 2 7, | 1 - - - - - . .",
       "1 6 4 5 1 6 2 1"}},
     {{0, 0, Harmonic, I::Erhu, 0, Once | NoLead},
      {0, 0, Harmonic, I::Erhu, 0, 0},
      {0, 0, Harmonic, I::Erhu, 0, Ornament | WithHarm},
      {1, 0, Harmonic, I::Erhu, 0, 0},
      {1, 5, Harmonic, I::Suona, 0, WithHarm},
      {2, 1, Harmonic, I::Bell, 0, 0},
      {2, 3, Harmonic, I::Bell, 0, WithHarm},
      {0, 1, Harmonic, I::Erhu, 0, Ornament | WithHarm}},
     {0, 3, 5},
     {Lead | Bass | Arp | Pad | Kick | Tom, Lead | Beds | Kick | Tom | Cym | Gong, Lead | Harm | Beds | Drums,
      Lead | Bass | Arp | Kick | Block | Cym},
     Phrygian,
     "1 . . 1 1 . . 1 1 . . 1 1 . 5, 8,",
     "1 5 8 5 1 5 8 5 1 5 8 5 3 5 8 5",
     {"x . . . x . . . x . . . x . . .", "x . . x x . . . x . . x x . x .",
      "x . x x x . x . x . x x x . x x"},
     ". . . . x . . . . . . . x . x x",
     ". . x . . . x . . . x . . x . x",
     "x . x . x . x . x . x . x . x x",
     {-14.7f, -13.9f, -11.9f, -13.9f}},
    // After a lost attempt: a low pad and the erhu's lament, the god's motif, then the doctor's.
    {Music::Defeat,
     62,
     56,
     I::Dizi,
     I::Guzheng,
     {{"5 - 4 3 1 - - - | 3 - 4 2 1 - - - | 6, - 1 3 4 - 3 - | 2 - 1 - 1 - - - | " GOD
       "7, - 1 2 3 - 2 1 | 1 - - - - - . . | " DOC "6 - 5 4 3 - - - | 1 - - - - - . .",
       "1 6 4 7 1 4 5 1 6 4 4 1"}},
     {{0, 0, Aeolian, I::Erhu, 0, 0}, {0, 0, Dorian, I::Erhu, 0, 0}},
     {0, 0, 0},
     {Lead | Bass | Arp | Pad, 0, 0, 0},
     Aeolian,
     "1 - - - - - - - - - - - - - - -",
     "1 . . . 5 . . . 8 . . . 5 . . .",
     {0, 0, 0},
     0,
     0,
     0,
     {-17.6f, -17.6f, -17.6f, -17.6f}},
    // The results: bright, a plucked fanfare, the doctor's motif in its B.
    {Music::Results,
     60,
     100,
     I::Dizi,
     I::Guzheng,
     {{"1 - 3 5 1' - 5 3 | 4 - 6 1' 6 - 5 - | 3 - 5 1' 2' - 1' 6 | 5 - - - - - . . | 1' - 7 6 5 - 6 7 | 1' - "
       "5 3 4 - 3 2 | "
       "3 - 2 1 2 - 5, 7, | 1 - - - - - . .",
       "1 4 6 5 4 1 5 1"},
      {DOC "3' - 2' 1' 2' - 5 - | 5 - - - - - . . | 6 - 5 6 1' - 6 5 | 4 - 5 6 5 - 3 - | 2 - 3 4 5 - 7, - | "
           "1 - - - - - . .",
       "1 4 3 5 4 2 5 1"}},
     {{0, 0, Ionian, I::Pipa, 1, 0}, {1, 0, Ionian, I::Dizi, 1, 0}, {0, 2, Ionian, I::Pipa, 1, WithHarm}},
     {0, 0, 0},
     {Lead | Bass | Arp | Kick | Block | Cym, 0, 0, 0},
     Ionian,
     "1 . . . 5, . . . 1 . . . 5, . 1 .",
     "1 . 5 . 8 . 5 . 3 . 5 . 8 . 5 .",
     {"x . . . x . . . x . . . x . x .", 0, 0},
     0,
     "x . . o x . . . x . o . x . . .",
     ". . x . . . x . . . x . . . x .",
     {-16.1f, -16.1f, -16.1f, -16.1f}},
    // The closing: reflective, the doctor's motif on the dizi, then the god's bells answer.
    {Music::Closing,
     63,
     63,
     I::Erhu,
     I::Guzheng,
     {{DOC "6 - 5 3 2 - 3 5 | 3 - - - - - . . | 5 - 6 1' 3' - 2' 1' | 6 - 5 6 1' - - - | 2' - 1' 6 5 - 3 2 | "
           "1 - - - - - . .",
       "1 4 6 1 4 6 5 1"},
      {GOD "3 - 5 6 5 - 3 2 | 3 - - - - - . . | " GOD "6 - 5 3 2 - 1 2 | 1 - - - - - . .",
       "1 1 6 3 4 1 5 1"}},
     {{0, 0, Ionian, I::Dizi, 1, 0},
      {1, 0, Ionian, I::Bell, 1, 0},
      {0, 0, Ionian, I::Dizi, 1, Ornament | WithHarm}},
     {0, 0, 0},
     {Lead | Bass | Arp | Pad, 0, 0, 0},
     Ionian,
     "1 - - - - - - - 5, - - - - - - -",
     "1 . 5 . 8 . 3' . 8 . 5 . 3 . 5 .",
     {0, 0, 0},
     0,
     0,
     0,
     {-16.6f, -16.6f, -16.6f, -16.6f}},
};
constexpr int PieceCount = sizeof Pieces / sizeof Pieces[0];

#undef GOD
#undef DOC

// ---- tokens, read once before the audio thread needs them ------------------------

struct Note {
    int8_t degree; // from 0; -1 a rest or a hold
    int8_t octave;
    int8_t length; // tokens it lasts, with its holds
};

std::vector<Note> ReadLine(const char *c) {
    std::vector<Note> out;
    for (; *c; ++c) {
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
            Note n{(int8_t)(*c - '1'), 0, 1};
            while (c[1] == '\'' || c[1] == ',')
                n.octave += *++c == '\'' ? 1 : -1;
            out.push_back(n);
        }
    }
    return out;
}

// Long notes turn to the step above and back at their end: the same line, sung again.
std::vector<Note> Ornamented(std::vector<Note> line) {
    for (size_t i = 0; i < line.size(); ++i) {
        Note &n = line[i];
        if (n.degree < 0 || n.length < 4 || i + n.length > line.size()) continue;
        const int8_t l = n.length;
        n.length = (int8_t)(l - 2);
        line[i + l - 2] = {(int8_t)(n.degree + 1), n.octave, 1};
        line[i + l - 1] = {n.degree, n.octave, 1};
    }
    return line;
}

struct Read {
    std::vector<Note> line[2]; // plain, ornamented
    std::vector<int> chords;   // degree from 0, a bar each
};
std::vector<Read> Themes[PieceCount];
std::vector<Note> Patterns[PieceCount][9]; // bass, arp, kick x3, tom, block, cym

void ReadPatterns() {
    for (int p = 0; p < PieceCount; ++p) {
        const Piece &piece = Pieces[p];
        Themes[p].clear();
        for (const Theme &t : piece.themes) {
            Read r;
            r.line[0] = ReadLine(t.line);
            r.line[1] = Ornamented(r.line[0]);
            for (const Note &n : ReadLine(t.chords))
                if (n.degree >= 0) r.chords.push_back(n.degree);
            Themes[p].push_back(r);
        }
        const char *patterns[9] = {piece.bass, piece.arp,   piece.kick[0], piece.kick[1], piece.kick[2],
                                   piece.tom,  piece.block, piece.cym,     nullptr};
        for (int k = 0; k < 9; ++k)
            Patterns[p][k] = patterns[k] ? ReadLine(patterns[k]) : std::vector<Note>{};
    }
}

int Bars(int p, const Part &part) { return (int)Themes[p][part.theme].chords.size(); }

// ---- instruments -----------------------------------------------------------------------

constexpr int LineMax = 2048; // the longest string: 48000 / 2048, about 23 Hz
constexpr int VoicesPerDeck = 40;

struct Voice {
    bool on = false;
    bool kept = false; // a line's, the bass's or the pad's note: never cut while held
    Inst inst = Inst::Guzheng;
    int t = 0, length = 0; // frames since the stroke; frames it is held
    float f = 0, gain = 0, gl = 0, gr = 0, send = 0;
    // the string
    float line[LineMax];
    int lineLength = 0, at = 0;
    float loss = 0, bright = 0, tuneC = 0, apIn = 0, apOut = 0;
    // oscillators
    float phase[3] = {}, level = 0;
    // decays: each falls by its factor a frame (kept so, not worked out anew from the time)
    float env[4] = {}, fall[4] = {};
    Svf filter, body;
    Noise noise;
    // Taken for a new note while still sounding: faded out first, then struck.
    int stealFade = 0;
    struct {
        Inst inst;
        float f, gain, pan, send;
        int length;
        uint32_t seed;
        bool kept;
    } next{};
};

constexpr int StealFrames = 96; // 2 ms: no click, and too short to hear as late

float MidiToHz(float note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

// Each instrument's own level, so that the tables' gains read as a balance.
float InstGain(Inst i) {
    switch (i) {
    case Inst::Guzheng:
        return 0.9f;
    case Inst::Pipa:
        return 0.8f;
    case Inst::Erhu:
        return 0.9f;
    case Inst::Dizi:
        return 0.8f;
    case Inst::Suona:
        return 0.55f;
    case Inst::Bell:
        return 0.7f;
    case Inst::Pad:
        return 0.5f;
    case Inst::Drum:
        return 1.1f;
    case Inst::Tom:
        return 0.7f;
    case Inst::Block:
        return 0.35f;
    case Inst::Cymbal:
        return 0.28f;
    case Inst::Gong:
        return 0.45f;
    }
    return 1;
}

void Strike(Voice &v, Inst inst, float f, float gain, float pan, float send, int length, uint32_t seed) {
    v.on = true;
    v.inst = inst;
    v.t = 0;
    v.length = length;
    v.f = f;
    v.gain = gain * InstGain(inst) * 0.6f; // near the level the leveller wants, so it starts there
    v.send = send;
    PanGains(pan, &v.gl, &v.gr);
    v.phase[0] = v.phase[1] = v.phase[2] = 0;
    v.level = 0;
    v.filter = Svf{};
    v.body = Svf{};
    v.noise.s = seed * 2654435761u + 1;
    // The time constants of the instrument's decays, in seconds (0: none).
    static const float taus[][4] = {/* Guzheng */ {0, 0, 0, 0},
                                    /* Pipa */ {0, 0, 0, 0},
                                    /* Erhu */ {0, 0, 0, 0},
                                    /* Dizi */ {0, 0, 0, 0},
                                    /* Suona */ {0.04f, 0, 0, 0},
                                    /* Bell */ {1.4f, 0.5f, 0.18f, 0.3f},
                                    /* Pad */ {0, 0, 0, 0},
                                    /* Drum */ {0.025f, 0.2f, 0.1f, 0.02f},
                                    /* Tom */ {0.025f, 0.14f, 0.07f, 0.02f},
                                    /* Block */ {0.025f, 0, 0, 0},
                                    /* Cymbal */ {0.05f, 0, 0, 0},
                                    /* Gong */ {0.9f, 0.3f, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        const float tau = taus[(int)inst][k];
        v.env[k] = 1;
        v.fall[k] = tau > 0 ? std::exp(-1 / (tau * Rate)) : 1;
    }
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
        v.apIn = v.apOut = 0;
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

// A bowed or blown note's level: in over its attack, out over its release.
void Envelope(Voice &v, bool held, float attack, float release) {
    const float target = held ? 1.f : 0.f;
    v.level += (target - v.level) * (held ? 1 / (attack * Rate) : 1 / (release * Rate)) * 3;
    v.level = std::clamp(v.level, 0.f, 1.f);
}

float Advance(float &phase, float dt) {
    phase += dt;
    if (phase >= 1) phase -= 1;
    return phase;
}

// One frame of one voice, mono; v.on false once it has died away.
float Sound(Voice &v) {
    const float t = (float)v.t / Rate;
    const bool held = v.t < v.length;
    float x = 0, lp, bp, hp;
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
        if (t > (v.inst == Inst::Pipa ? 0.9f : 2.7f)) v.on = false;
        break;
    }
    case Inst::Erhu:
    case Inst::Dizi:
    case Inst::Suona: {
        const bool erhu = v.inst == Inst::Erhu, suona = v.inst == Inst::Suona;
        // Vibrato grows in once the note has settled; the suona scoops up to its pitch.
        const float depth = erhu ? 0.007f : suona ? 0.006f : 0.004f;
        const float vib = 1 + depth * std::min(1.f, std::max(0.f, t - 0.15f) * 3) *
                                  Sin01(std::fmod(t * (erhu    ? 5.5f
                                                       : suona ? 6.2f
                                                               : 5.0f),
                                                  1.f));
        const float scoop = suona ? 1 - 0.03f * v.env[0] : 1;
        v.env[0] *= v.fall[0];
        const float dt = v.f * vib * scoop / Rate;
        Envelope(v, held, erhu ? 0.07f : suona ? 0.03f : 0.04f, 0.09f);
        if (erhu) {
            float saw = Oscillate(Wave::Saw, Advance(v.phase[0], dt), dt) + 0.04f * v.noise.Next();
            if ((v.t & 15) == 0) v.filter.Tune(v.f * (2.5f + 1.5f * v.level), 0.9f);
            v.filter.Run(saw, &lp, &bp, &hp);
            x = lp * 0.8f;
        } else if (suona) {
            // A double reed: a bright band-limited edge through the bell's nasal band.
            const float p = Advance(v.phase[0], dt);
            const float raw = Oscillate(Wave::Saw, p, dt) * 0.6f + Oscillate(Wave::Square, p, dt) * 0.4f;
            if ((v.t & 15) == 0) {
                v.filter.Tune(1250, 1.6f);
                v.body.Tune(std::fmin(v.f * 6, 5000), 0.7f);
            }
            float blp, bbp, bhp;
            v.body.Run(raw, &blp, &bbp, &bhp);
            v.filter.Run(blp, &lp, &bp, &hp);
            x = (0.55f * blp + 1.1f * bp) * 0.6f;
        } else {
            const float p = Advance(v.phase[0], dt);
            Advance(v.phase[1], 2 * dt);
            Advance(v.phase[2], 3 * dt);
            if ((v.t & 15) == 0) v.filter.Tune(v.f * 2, 2.5f);
            v.filter.Run(v.noise.Next(), &lp, &bp, &hp);
            x = Sin01(p) + 0.22f * Sin01(v.phase[1]) + 0.08f * Sin01(v.phase[2]) + 0.5f * bp;
            x *= 0.7f;
        }
        x *= v.level;
        if (!held && v.level < 1e-4f) v.on = false;
        break;
    }
    case Inst::Bell: {
        // Bronze bells: three inharmonic partials, the upper ones dying sooner.
        const float dt = v.f / Rate;
        x = Sin01(Advance(v.phase[0], dt)) * v.env[0] +
            0.4f * Sin01(Advance(v.phase[1], 2.76f * dt)) * v.env[1] +
            0.2f * Sin01(Advance(v.phase[2], 5.4f * dt)) * v.env[2];
        x *= std::min(1.f, v.t / 48.f) * v.env[3];
        for (int k = 0; k < 3; ++k)
            v.env[k] *= v.fall[k];
        if (!held) v.env[3] *= v.fall[3]; // let go: it is damped
        if (t > 3.f || (!held && t - (float)v.length / Rate > 2.f)) v.on = false;
        break;
    }
    case Inst::Pad: {
        Envelope(v, held, 0.25f, 0.35f);
        for (int k = 0; k < 3; ++k) {
            const float dt = v.f * (k == 0 ? 1 : k == 1 ? 1.004f : 0.996f) * (k == 2 ? 2 : 1) / Rate;
            x += Oscillate(Wave::Saw, Advance(v.phase[k], dt), dt) * (k == 2 ? 0.4f : 1);
        }
        if ((v.t & 15) == 0) v.filter.Tune(std::fmin(v.f * 4, 2400), 0.7f);
        v.filter.Run(x, &lp, &bp, &hp);
        x = lp * 0.5f * v.level;
        if (!held && v.level < 1e-4f) v.on = false;
        break;
    }
    case Inst::Drum:
    case Inst::Tom: {
        // A barrel drum: the skin's two lowest modes, their pitch falling as the
        // stroke settles, and its noise; the body sits above 60 Hz.
        const float f = v.f * (1 + 0.5f * v.env[0]);
        x = Sin01(Advance(v.phase[0], f / Rate)) * v.env[1] +
            0.35f * Sin01(Advance(v.phase[1], 1.59f * f / Rate)) * v.env[2];
        if ((v.t & 15) == 0) v.filter.Tune(v.inst == Inst::Drum ? 700 : 1400, 0.8f);
        v.filter.Run(v.noise.Next(), &lp, &bp, &hp);
        x += bp * 0.6f * v.env[3];
        for (int k = 0; k < 4; ++k)
            v.env[k] *= v.fall[k];
        x *= std::min(1.f, v.t / 24.f);
        if (t > 0.7f) v.on = false; // 45 dB down
        break;
    }
    case Inst::Block: {
        x = (Sin01(Advance(v.phase[0], v.f / Rate)) + 0.3f * Sin01(Advance(v.phase[1], 2.7f * v.f / Rate))) *
            v.env[0] * std::min(1.f, v.t / 24.f);
        v.env[0] *= v.fall[0];
        if (t > 0.25f) v.on = false;
        break;
    }
    case Inst::Cymbal: {
        if (v.t == 0) v.filter.Tune(7000, 0.8f);
        v.filter.Run(v.noise.Next(), &lp, &bp, &hp);
        x = hp * 0.6f * v.env[0] * std::min(1.f, v.t / 24.f);
        v.env[0] *= v.fall[0];
        if (t > 0.5f) v.on = false;
        break;
    }
    case Inst::Gong: {
        // A small gong struck where a part begins: a shimmer of partials and noise.
        const float dt = v.f / Rate;
        x = (Sin01(Advance(v.phase[0], dt)) + 0.6f * Sin01(Advance(v.phase[1], 1.48f * dt)) +
             0.4f * Sin01(Advance(v.phase[2], 2.12f * dt))) *
            v.env[0] * 0.5f;
        if ((v.t & 15) == 0) v.filter.Tune(5000, 0.7f);
        v.filter.Run(v.noise.Next(), &lp, &bp, &hp);
        x += hp * 0.3f * v.env[1];
        v.env[0] *= v.fall[0];
        v.env[1] *= v.fall[1];
        x *= std::min(1.f, v.t / 48.f);
        if (t > 2.5f) v.on = false;
        break;
    }
    }
    ++v.t;
    if (v.stealFade > 0) {
        x *= (float)v.stealFade / StealFrames;
        if (--v.stealFade == 0) {
            const float out = x * v.gain;
            Strike(v, v.next.inst, v.next.f, v.next.gain, v.next.pan, v.next.send, v.next.length,
                   v.next.seed);
            v.kept = v.next.kept;
            return out;
        }
    }
    return x * v.gain;
}

// How much a voice is still heard, for stealing: a held note of a line, the
// bass or the pad is never taken (-1); a released one or a ringing stroke by
// how far it has died away.
float Standing(const Voice &v) {
    if (v.kept && v.t < v.length) return -1;
    const float t = (float)v.t / Rate;
    switch (v.inst) {
    case Inst::Erhu:
    case Inst::Dizi:
    case Inst::Suona:
    case Inst::Pad:
        return v.level * v.gain;
    case Inst::Guzheng:
        return v.gain * std::exp(-t / 0.4f);
    case Inst::Pipa:
        return v.gain * std::exp(-t / 0.15f);
    case Inst::Bell:
        return v.gain * std::exp(-t / 1.4f);
    case Inst::Drum:
    case Inst::Tom:
        return v.gain * std::exp(-t / 0.2f);
    case Inst::Gong:
        return v.gain * std::exp(-t / 0.9f);
    default:
        return v.gain * std::exp(-t / 0.05f);
    }
}

// ---- the loudness each deck levels itself to -------------------------------------------

// The music's meter: the mean square of its K-weighted output over 100 ms
// blocks, averaged over about eight seconds; blocks 20 LU under the target are
// gated out (rests, an intro's first bar), as a loudness meter gates silence.
struct Leveller {
    KWeighting kl, kr;
    double sum = 0;
    int frames = 0;
    double power = 0; // the average, 0 until the first block
    int blocks = 0;
    float gain = 1; // what the deck is played at
};
constexpr int MeterBlock = Rate / 10;

float LufsToPower(float lufs) { return std::pow(10.f, (lufs + 0.691f) / 10); }

// ---- the decks ------------------------------------------------------------------------------

constexpr int Sixteenths = 16; // a bar
struct Deck {
    int piece = -1; // index in Pieces; -1 silent
    int section = 0, pending = 0;
    int phase = 0;                   // the last of sections 0 .. 2 asked for
    int part = 0, bar = 0, step = 0; // where it is
    float gain = 0, target = 0;      // the cross-fade
    int untilStep = 0;               // frames to the next sixteenth
    Voice voices[VoicesPerDeck];
};
// Three, so a piece asked for while two still cross-fade takes a deck gone quiet.
Deck decks[3];
int front = 0;                              // the deck coming in (or playing)
const float FadeStep = 1.f / (1.2f * Rate); // the cross-fade: a little over a second

int StepFrames(const Piece &p) { return (int)(Rate * 60 / (p.bpm * 4)); }

// A free voice, or else the one least heard; nullptr when every one is a held note.
Voice *FreeVoice(Deck &d) {
    Voice *quietest = nullptr;
    float least = 0;
    for (Voice &v : d.voices) {
        if (!v.on && !v.stealFade) return &v;
        if (v.stealFade) continue;
        const float s = Standing(v);
        if (s >= 0 && (!quietest || s < least)) {
            least = s;
            quietest = &v;
        }
    }
    return quietest;
}

VoiceTally tally;

void Play(Deck &d, Inst inst, float midi, float gain, float pan, float send, int length, uint32_t seed,
          bool kept = false) {
    Voice *v = FreeVoice(d);
    if (!v) { // everything sounding is a held note: this one gives way
        ++tally.dropped;
        return;
    }
    const float f = MidiToHz(midi);
    if (!v->on) {
        Strike(*v, inst, f, gain, pan, send, length, seed);
        v->kept = kept;
    } else {
        ++tally.stolen;
        if (v->kept) ++tally.stolenReleased;
        v->next = {inst, f, gain, pan, send, length, seed, kept};
        v->stealFade = StealFrames;
    }
}

// A degree of the part's mode (from 0, any octave) as a MIDI note.
int Pitch(const Piece &p, const Part &part, Mode mode, int degree, int octave) {
    const int o = (degree >= 0 ? degree / 7 : (degree - 6) / 7);
    return p.root + part.key + 12 * (octave + o) + Modes[mode][degree - 7 * o];
}

// Folded into a register: the bass and the pad never sink under 60 Hz.
int Fold(int note, int low) {
    while (note < low)
        note += 12;
    while (note >= low + 12)
        note -= 12;
    return note;
}

// A chord's tone as degrees from the mode's first: the token's degree counts up
// from the chord's root (1 the root, 3 its third, 5 its fifth, 8 its octave).
int ChordTone(const Note &n, int chord) { return chord + n.degree + 7 * n.octave; }

// A tone of the bar's chord, its root folded into the register from low.
int ChordNote(const Piece &p, const Part &part, Mode mode, int chord, const Note &n, int low) {
    const int root = Pitch(p, part, mode, chord, 0);
    return Fold(root, low) + Pitch(p, part, mode, ChordTone(n, chord), 0) - root;
}

// The next part: on round, past the intro.
void NextPart(Deck &d) {
    const Piece &p = Pieces[d.piece];
    d.bar = 0;
    do {
        d.part = (d.part + 1) % (int)p.parts.size();
    } while (p.parts[d.part].flags & Once);
}

// Plays what starts on this sixteenth.
void Step(Deck &d) {
    const Piece &p = Pieces[d.piece];
    if (d.step == 0) {
        // A new bar: a section asked for meanwhile is taken here.
        if (d.pending != d.section) {
            d.section = d.pending;
            if (d.section < 3 && d.section != d.phase) {
                // A new phase of the fight: on to the part that belongs to it.
                const int was = d.phase;
                d.phase = d.section;
                if (p.entry[d.phase] != p.entry[was]) {
                    d.part = p.entry[d.phase];
                    d.bar = 0;
                }
            }
        }
    }
    const Part &part = p.parts[d.part];
    const Read &theme = Themes[d.piece][part.theme];
    const int stepFrames = StepFrames(p);
    const int section = std::min(d.section, 3);
    uint16_t layers = p.layers[section] ? p.layers[section] : p.layers[0];
    if (part.flags & NoLead) layers &= ~(Lead | Harm);
    if (part.flags & WithHarm && layers & Lead) layers |= Harm;
    const Mode mode = section == 3 ? p.chanceMode : part.mode;
    const int chord = theme.chords[(size_t)d.bar % theme.chords.size()];
    const uint32_t seed = (uint32_t)((d.part * 64 + d.bar) * 16 + d.step);

    // The line, a token an eighth.
    if (layers & Lead && d.step % 2 == 0) {
        const std::vector<Note> &line = theme.line[part.flags & Ornament ? 1 : 0];
        const Note &n = line[(size_t)(d.bar * 8 + d.step / 2) % line.size()];
        if (n.degree >= 0) {
            const int length = std::max(1, n.length * 2 * stepFrames - stepFrames / 2);
            const int note = Pitch(p, part, mode, n.degree, n.octave + part.octave);
            Play(d, part.lead, (float)note, 0.55f, 0.2f, 0.28f, length, seed, true);
            if (layers & Harm)
                Play(d, p.harmony, (float)Pitch(p, part, mode, n.degree - 2, n.octave + part.octave), 0.32f,
                     -0.45f, 0.3f, length, seed + 7, true);
        }
    }
    // The beds: the chord's tones.
    auto patternAt = [&](int k) -> const Note * {
        const std::vector<Note> &pat = Patterns[d.piece][k];
        if (pat.empty()) return nullptr;
        const Note &n = pat[(size_t)d.step % pat.size()];
        return n.degree >= 0 ? &n : nullptr;
    };
    if (layers & Bass)
        if (const Note *n = patternAt(0)) {
            int note = ChordNote(p, part, mode, chord, *n, 38);
            if (note < 38) note += 12; // a fifth under the root stays above 73 Hz too
            Play(d, Inst::Pipa, (float)note, 0.62f, 0, 0.04f, n->length * stepFrames, seed + 1, true);
        }
    if (layers & Arp)
        if (const Note *n = patternAt(1))
            Play(d, p.arpInst, (float)ChordNote(p, part, mode, chord, *n, 57), 0.34f,
                 0.6f * (float)(n->degree % 3 - 1) - 0.15f, 0.25f, n->length * stepFrames, seed + 2);
    if (layers & Pad && d.step == 0) {
        const int root = Fold(Pitch(p, part, mode, chord, 0), 50);
        const int fifth = Fold(Pitch(p, part, mode, chord + 4, 0), root);
        Play(d, Inst::Pad, (float)root, 0.34f, -0.6f, 0.35f, Sixteenths * stepFrames, seed + 3, true);
        Play(d, Inst::Pad, (float)fifth, 0.26f, 0.6f, 0.35f, Sixteenths * stepFrames, seed + 4, true);
    }
    // The drums.
    const int phase = std::min(d.phase, 2);
    if (layers & Kick)
        if (const Note *n = patternAt(2 + phase))
            Play(d, Inst::Drum, 38.f + 0.25f * (float)(seed % 3), n->degree ? 0.7f : 0.35f, 0, 0.06f, 0,
                 seed + 5);
    if (layers & Tom)
        if (const Note *n = patternAt(5))
            Play(d, Inst::Tom, 47.f + (float)(d.step % 4), n->degree ? 0.45f : 0.25f, 0.3f, 0.1f, 0,
                 seed + 6);
    if (layers & Block)
        if (const Note *n = patternAt(6))
            Play(d, Inst::Block, 84.f, n->degree ? 0.5f : 0.25f, 0.55f, 0.12f, 0, seed + 8);
    if (layers & Cym)
        if (const Note *n = patternAt(7))
            Play(d, Inst::Cymbal, 0, n->degree ? 0.5f : 0.25f, -0.45f, 0.12f, 0, seed + 9);
    if (layers & Gong && d.step == 0 && d.bar == 0) Play(d, Inst::Gong, 45.f, 0.5f, 0.2f, 0.4f, 0, seed + 10);

    if (++d.step == Sixteenths) {
        d.step = 0;
        if (++d.bar >= Bars(d.piece, part)) NextPart(d);
    }
}

void Silence(Deck &d) {
    d.piece = -1;
    d.gain = d.target = 0;
    for (Voice &v : d.voices) {
        v.on = false;
        v.stealFade = 0;
    }
}

// ---- the room: a small hall every deck sends to ---------------------------------------------

Room room;
float bus[2 * 256], sendBus[256]; // a chunk of the decks' music and of what they send to the room
float echoBus[256];               // and of what the lines send to the echo
Echo echo;

// The bowed, blown and struck lines answer themselves in the echo.
bool Echoed(const Voice &v) {
    return v.kept &&
           (v.inst == Inst::Erhu || v.inst == Inst::Dizi || v.inst == Inst::Suona || v.inst == Inst::Bell);
}
Leveller leveller;

} // namespace

void PrepareMusic() { ReadPatterns(); }

VoiceTally MusicVoiceTally() { return tally; }

double MusicLoopSeconds(Music piece, int) {
    for (int p = 0; p < PieceCount; ++p) {
        if (Pieces[p].id != piece) continue;
        int bars = 0;
        for (const Part &part : Pieces[p].parts)
            if (!(part.flags & Once)) bars += Bars(p, part);
        return (double)bars * Sixteenths * StepFrames(Pieces[p]) / Rate;
    }
    return 0;
}

float MusicSectionLufs(Music piece, int section) {
    for (const Piece &p : Pieces)
        if (p.id == piece) return p.lufs[std::clamp(section, 0, 3)];
    return -70;
}

void MusicRequest(Music piece, int section) {
    if (section < 0) { // a fresh start: every deck quiet at once
        for (Deck &d : decks)
            Silence(d);
        room.Clear();
        echo.Clear();
        leveller = Leveller{};
        tally = {};
        return;
    }
    int index = -1;
    for (int p = 0; p < PieceCount; ++p)
        if (Pieces[p].id == piece) index = p;
    Deck &current = decks[front];
    if (index >= 0 && index == current.piece) {
        current.pending = std::min(section, 3);
        current.target = 1;
        return;
    }
    // The other deck takes the new piece; whatever it still held is let go.
    current.target = 0;
    int quietest = (front + 1) % 3;
    for (int k = 0; k < 3; ++k)
        if (k != front && decks[k].gain < decks[quietest].gain) quietest = k;
    front = quietest;
    Deck &next = decks[front];
    Silence(next);
    if (index < 0) return;
    next.piece = index;
    next.section = next.pending = std::min(section, 3);
    next.phase = std::min(next.section, 2);
    next.part = next.section < 3 ? Pieces[index].entry[next.phase] : 0;
    next.bar = next.step = 0;
    next.gain = 0;
    next.target = 1;
    next.untilStep = 0;
    // The leveller measures the new piece afresh (the filters keep their state).
    leveller.power = 0;
    leveller.blocks = 0;
}

void MusicRender(float *out, int n) {
    std::memset(bus, 0, sizeof(float) * 2 * (size_t)n);
    std::memset(sendBus, 0, sizeof(float) * (size_t)n);
    std::memset(echoBus, 0, sizeof(float) * (size_t)n);
    for (Deck &d : decks) {
        if (d.piece < 0) continue;
        const int stepFrames = StepFrames(Pieces[d.piece]);
        for (int i = 0; i < n; ++i) {
            if (d.untilStep-- <= 0) {
                Step(d);
                d.untilStep = stepFrames - 1;
            }
            d.gain += std::clamp(d.target - d.gain, -FadeStep, FadeStep);
            float l = 0, r = 0, s = 0, e = 0;
            for (Voice &v : d.voices) {
                if (!v.on && !v.stealFade) continue;
                const float x = Sound(v);
                l += x * v.gl;
                r += x * v.gr;
                s += x * v.send;
                if (Echoed(v)) e += x;
            }
            echoBus[i] += e * d.gain * 0.28f;
            bus[2 * i] += l * d.gain;
            bus[2 * i + 1] += r * d.gain;
            sendBus[i] += s * d.gain;
        }
        if (d.target == 0 && d.gain <= 0) Silence(d);
    }
    // The room, then the level: the music as heard is what is measured.
    Leveller &lv = leveller;
    const Deck &playing = decks[front];
    const float want =
        playing.piece < 0 ? 0.f : LufsToPower(Pieces[playing.piece].lufs[std::min(playing.section, 3)]);
    // Until its first block is measured a piece keeps the level it came in at.
    const float gainTo =
        lv.blocks == 0 ? lv.gain : std::clamp(std::sqrt(want / (float)lv.power), 0.35f, 2.8f);
    const float gainFrom = lv.gain;
    // About a second to follow.
    const float gainNext = gainFrom + (gainTo - gainFrom) * (1 - std::exp(-(float)n / (1.f * Rate)));
    lv.gain = gainNext;
    static float wetL[Room::Block], wetR[Room::Block];
    std::fill(wetL, wetL + n, 0.f);
    std::fill(wetR, wetR + n, 0.f);
    room.Run(sendBus, wetL, wetR, n);
    if (playing.piece >= 0) {
        // A dotted eighth on the left, a quarter on the right (an eighth and a dotted one when slow).
        const int step = StepFrames(Pieces[playing.piece]);
        const int k = 4 * step < Echo::Longest ? 1 : 2;
        echo.Run(echoBus, wetL, wetR, n, 3 * step / k, 4 * step / k);
    }
    for (int i = 0; i < n; ++i) {
        const float l = bus[2 * i] + wetL[i], r = bus[2 * i + 1] + wetR[i];
        const float kl = lv.kl.Run(l), kr = lv.kr.Run(r);
        lv.sum += (double)kl * kl + (double)kr * kr;
        if (++lv.frames == MeterBlock) {
            const double block = lv.sum / MeterBlock;
            if (want > 0 && block > want * 0.01) {
                // The first blocks of a piece are averaged plainly, the rest over about eight seconds.
                ++lv.blocks;
                lv.power += (block - lv.power) * std::max(1.0 / lv.blocks, 1.0 / 80);
            }
            lv.sum = 0;
            lv.frames = 0;
        }
        const float g = gainFrom + (gainNext - gainFrom) * (float)i / (float)n;
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
    }
}

} // namespace sound_internal
