// Start-up run on a fresh game through the headless kit, fed these console lines:
// the values it leaves, the scale its trace line prints, and what the console showed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kit/host.h"
#include "play/flow.h"
#include "play/game_state.h"
#include "trace_fields.h"

struct StartUpOutcome {
    int width, height;
    std::string scale; // as the trace prints it
    int difficulty, damageBase;
    std::string console;
};

inline StartUpOutcome RunStartUp(const std::string &answers) {
    ResetGameState();
    KitSelectBackend(KitBackend::Headless);
    std::string input = answers;
    FILE *in = input.empty() ? std::fopen("/dev/null", "r") : fmemopen(input.data(), input.size(), "r");
    ConsoleSetInput(in);
    trace::Tap tap;
    tap.Open();
    testing::internal::CaptureStdout();
    StartUp();
    StartUpOutcome out;
    out.console = testing::internal::GetCapturedStdout();
    out.scale = "?";
    for (const std::string &line : tap.Lines())
        if (!trace::ArrayText(line, "scale").empty()) {
            out.scale = trace::ArrayText(line, "scale");
            break;
        }
    tap.Close();
    ConsoleSetInput(nullptr);
    std::fclose(in);
    out.width = Game.WindowWidth;
    out.height = Game.WindowHeight;
    out.difficulty = Game.Difficulty;
    out.damageBase = Game.DamageBase;
    return out;
}
