// The sound's cost: one second of the densest fight's mix (operation 4's last
// phase with the volley, hits on the boss and the charge going), the effects'
// synthesis at start-up, and copying a second of stereo samples as the floor.
// A mixed second's milliseconds over ten are the percent of one core it takes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "audio/sound.h"
#include "audio/sound_internal.h"

namespace {

int64_t now = 0;
int64_t Clock() { return now; }

void BM_MixOneSecondOfTheDensestFight(benchmark::State &state) {
    SoundRenderToFile("/dev/null", Clock);
    PlayMusic(Music::Operation4, 2);
    for (auto _ : state) {
        // 60 frames: a volley every 11, hits every other frame, the charge and a chance.
        for (int frame = 0; frame < 60; ++frame) {
            now += 1000000 / 60;
            if (frame % 11 == 0) PlaySfx(Sfx::Volley, 0.2f);
            if (frame % 2 == 0) PlaySfx(Sfx::ShotHit, -0.1f);
            if (frame == 5) PlaySfx(Sfx::ChargeRise);
            if (frame == 30) PlaySfx(Sfx::ChanceOpen);
            SoundCatchUp();
        }
    }
    SoundFinishFile();
}
BENCHMARK(BM_MixOneSecondOfTheDensestFight)->Unit(benchmark::kMillisecond);

void BM_SynthesizeEffects(benchmark::State &state) {
    for (auto _ : state)
        sound_internal::SynthesizeEffects();
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);

// The floor: one second of 48 kHz stereo floats copied.
void BM_CopyOneSecondOfSamples(benchmark::State &state) {
    std::vector<float> from(2 * 48000, 0.5f), to(2 * 48000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOneSecondOfSamples)->Unit(benchmark::kMillisecond);

} // namespace
