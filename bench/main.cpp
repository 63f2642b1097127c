// The benchmarks' entry. Each case is also shown as a ratio to the floor, a memcpy
// of one 800 x 900 back buffer timed in the same run, so that figures taken on
// different machines or under different loads can be compared. With no options it
// runs 30 rounds of every case (0.1 s each), interleaved in random order, and
// reports medians;
// pin it to one core: taskset -c 2 build/bin/yishen-bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "kit/host.h"
#include "play/game_state.h"

namespace {

constexpr size_t BufferBytes = (size_t)KIT_LOGICAL_W * KIT_LOGICAL_H * sizeof(uint32_t);

// The floor. Page-aligned on purpose, as the back buffer is.
void BM_Memcpy(benchmark::State &state) {
    uint32_t *from = (uint32_t *)std::aligned_alloc(4096, BufferBytes);
    uint32_t *to = (uint32_t *)std::aligned_alloc(4096, BufferBytes);
    std::memset(from, 0x5A, BufferBytes);
    std::memset(to, 0, BufferBytes);
    for (auto _ : state) {
        std::memcpy(to, from, BufferBytes);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)BufferBytes);
    std::free(from);
    std::free(to);
}
BENCHMARK(BM_Memcpy);

constexpr const char *Floor = "BM_Memcpy";

// The console's report, then one line per case: its median and its ratio to the floor.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred) continue;
            bool aggregate = r.run_type == Run::RT_Aggregate;
            if (aggregate ? r.aggregate_name != "median" : r.repetitions > 1) continue;
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            cases_.push_back({name, seconds});
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        double floor = Seconds(Floor);
        if (floor <= 0) return;
        std::sort(cases_.begin(), cases_.end(), [](const Case &a, const Case &b) { return a.name < b.name; });
        std::printf("\nmedians as ratios to the floor (%s, %.1f us):\n", Floor, floor * 1e6);
        for (const Case &c : cases_)
            std::printf("  %-36s %10.2f us %8.2fx\n", c.name.c_str(), c.seconds * 1e6, c.seconds / floor);
        // The full-pool frame holds every slot; the empty one none.
        double full = Seconds("BM_FrameFullPool"), empty = Seconds("BM_FrameEmptyPool");
        if (full > 0 && empty > 0)
            std::printf("  %-36s %10.3f us\n", "one more bullet in the frame",
                        (full - empty) / BULLET_SLOTS * 1e6);
    }

  private:
    struct Case {
        std::string name;
        double seconds;
    };
    std::vector<Case> cases_;

    double Seconds(const std::string &name) const {
        for (const Case &c : cases_)
            if (c.name == name) return c.seconds;
        return -1;
    }
};

bool Given(int argc, char **argv, const char *flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
}

} // namespace

// The reference a window's CPU is held against: the same picture presented at
// 60 Hz through SDL exactly as a bare program would (GLES2, linear, one streaming
// texture), each frame ended by an absolute timed sleep; nothing else runs.
// With a times file: the microseconds since the start at the end of every
// frame, as the simulator's --frame-times writes them, so the game's longest
// frames can be held against those the same machine gives a bare present.
int BarePresentLoop(int seconds, const char *timesPath) {
    if (!KitBarePresent(KitBackBuffer(), KIT_LOGICAL_W, KIT_LOGICAL_H)) {
        std::fprintf(stderr, "yishen-bench: no window for the bare present\n");
        return 1;
    }
    timespec start, next;
    clock_gettime(CLOCK_MONOTONIC, &start);
    next = start;
    std::vector<int64_t> ends;
    ends.reserve((size_t)seconds * 60);
    for (int frame = 0; frame < seconds * 60; ++frame) {
        KitBarePresent(KitBackBuffer(), KIT_LOGICAL_W, KIT_LOGICAL_H);
        next.tv_nsec += 16666667;
        if (next.tv_nsec >= 1000000000) next.tv_nsec -= 1000000000, next.tv_sec += 1;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        ends.push_back((int64_t)(now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000);
    }
    KitBarePresent(nullptr, 0, 0);
    if (timesPath) {
        FILE *f = std::fopen(timesPath, "w");
        if (!f) {
            std::fprintf(stderr, "yishen-bench: cannot write %s\n", timesPath);
            return 1;
        }
        for (int64_t t : ends)
            std::fprintf(f, "%lld\n", (long long)t);
        std::fclose(f);
    }
    return 0;
}

// The reference for a launch: a bare window's first present of the white
// picture, and the wall clock (microseconds since 1970) printed once it is done.
int BareFirstPresent() {
    std::vector<uint32_t> white((size_t)KIT_LOGICAL_W * KIT_LOGICAL_H, 0xFFFFFFu);
    if (!KitBarePresent(white.data(), KIT_LOGICAL_W, KIT_LOGICAL_H)) {
        std::fprintf(stderr, "yishen-bench: no window for the bare present\n");
        return 1;
    }
    using namespace std::chrono;
    std::printf("%lld\n",
                (long long)duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
    return 0;
}

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-first-present") == 0) return BareFirstPresent();
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--bare-present") == 0) {
        KitSelectBackend(KitBackend::Headless);
        initgraph(KIT_LOGICAL_W, KIT_LOGICAL_H);
        return BarePresentLoop(std::atoi(argv[2]), argc == 4 ? argv[3] : nullptr);
    }
    std::vector<char *> args(argv, argv + argc);
    static char rounds[] = "--benchmark_repetitions=30";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    static char mediansOnly[] = "--benchmark_report_aggregates_only=true";
    static char shortRounds[] = "--benchmark_min_time=0.1";
    if (!Given(argc, argv, "--benchmark_repetitions")) {
        args.push_back(rounds);
        if (!Given(argc, argv, "--benchmark_min_time")) args.push_back(shortRounds);
        if (!Given(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleaved);
        if (!Given(argc, argv, "--benchmark_report_aggregates_only")) args.push_back(mediansOnly);
    }
    int count = (int)args.size();
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
