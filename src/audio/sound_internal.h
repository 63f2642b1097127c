// Shared inside src/audio only: the effect buffers and the music renderer.
#pragma once

#include "sound.h"

#include <vector>

namespace sound_internal {

// How an effect takes its place in the mix.
enum class Weight : uint8_t {
    Dense, // fires often (the volley, the hits): yields to the important ones
    Normal,
    Important, // must be heard: ducks the music and the dense effects
};

struct EffectBuffer {
    std::vector<float> lr; // interleaved stereo at dsp::Rate, its variants one after another
    int frames = 0;        // of one variant
    int variants = 1;      // played in turn
    int maxVoices = 1;     // more at once steal the oldest
    int minGapFrames = 0;  // a new one sooner after the last is dropped
    Weight weight = Weight::Normal;
};

// All of them, index = Sfx; filled once by SynthesizeEffects.
extern EffectBuffer Effects[(int)Sfx::Count];
void SynthesizeEffects();

// The loudest 100 ms of a stereo buffer, K-weighted, in LUFS (stepped by 10 ms).
float LoudestMomentary(const float *lr, int frames);

// Reads the pieces' patterns (before the audio thread plays any).
void PrepareMusic();
// The music: adds n stereo frames of the playing pieces into out (audio thread).
void MusicRender(float *out, int n);
// How long a section plays before it repeats (after PrepareMusic).
double MusicLoopSeconds(Music piece, int section);
// What the decks did for want of a free voice since the last fresh start:
// notes struck on a voice taken from another (a fading stroke, a released note,
// never a held one), those of them that took a released note, and notes
// dropped because every voice held one.
struct VoiceTally {
    int stolen = 0, stolenReleased = 0, dropped = 0;
};
VoiceTally MusicVoiceTally();
// The loudness a piece's section is levelled to, in LUFS at full music volume.
float MusicSectionLufs(Music piece, int section);
// Takes a request posted with PlayMusic (audio thread).
void MusicRequest(Music piece, int section);

} // namespace sound_internal
