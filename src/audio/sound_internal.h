// Shared inside src/audio only: the effect buffers and the music renderer.
#pragma once

#include "sound.h"

#include <vector>

namespace sound_internal {

// How an effect takes its place in the mix.
enum class Weight : uint8_t {
    Dense,     // fires often (the volley, the hits): yields to the important ones
    Normal,
    Important, // must be heard: ducks the music and the dense effects
};

struct EffectBuffer {
    std::vector<float> lr; // interleaved stereo at dsp::Rate
    int frames = 0;
    int maxVoices = 1;     // more at once steal the oldest
    int minGapFrames = 0;  // a new one sooner after the last is dropped
    Weight weight = Weight::Normal;
};

// All of them, index = Sfx; filled once by SynthesizeEffects.
extern EffectBuffer Effects[(int)Sfx::Count];
void SynthesizeEffects();

// Reads the pieces' patterns (before the audio thread plays any).
void PrepareMusic();
// The music: adds n stereo frames of the playing pieces into out (audio thread).
void MusicRender(float* out, int n);
// How long a section plays before it repeats (after PrepareMusic).
double MusicLoopSeconds(Music piece, int section);
// Takes a request posted with PlayMusic (audio thread).
void MusicRequest(Music piece, int section);

} // namespace sound_internal
