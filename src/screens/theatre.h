// The replay theatre: the kept replays listed newest first, and any one played
// in the window, paused, stepped, slowed, sped up, sought and rewound.
#pragma once

#include <string>

// The start screen's 录像 opens it: ReplayTheatre() (story.h), the list of
// the folder SetReplaysShown gave, then whichever replay the player picks,
// until Esc on the list.
// The theatre with the n-th kept replay (1: the newest) already playing; the
// list after it. yishen --watch N.
void ReplayTheatreAt(int n);
// One replay file in the theatre, until it is left (the simulator's --watch):
// "", or why it could not be played or that it no longer plays back as kept.
std::string WatchReplayFile(const std::string &path);

// What a run is given after its start-up, as a replay's directives (and the
// simulator's options of the same names) say: the skills acquired, a hit's
// cost, the generator, the score, the frame count and practice's second.
struct ReplayStart {
    bool skillsGiven = false, scoreGiven = false;
    int skills[9] = {};
    long long damageBase = -1, randState = -1, score = 0, frameCount = -1, practice = -1;
};
void ApplyReplayStart(const ReplayStart &s);

// What the theatre makes of a replay file: "" when it plays here, or why not.
struct TheatreEntry {
    std::string name, fault;
    int operation = 0, difficulty = 0;
    bool won = false, record = false;
    // The attempt's own score, as its tally and the records give it (the run's at its
    // end less the run's at its start), when the file says (older replays do not).
    bool scored = false;
    long long score = 0;
    long long frames = 0; // its length
    std::string date;     // as the list shows it
};
TheatreEntry ReadTheatreEntry(const std::string &folder, const std::string &name);
