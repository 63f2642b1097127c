// What the game asks to be heard: effects and music, fire and forget. Nothing
// here returns anything play could read, so a run is the same heard or not.
#pragma once

#include <cstdint>
#include <string>

// Every effect the game makes, synthesised once at start-up.
enum class Sfx : uint8_t {
    // an operation
    Volley,       // the player's shots, every 11 frames for minutes: soft
    ShotHit,      // a shot on the boss
    PlayerHit,    // a bullet on the player
    PoolClear,    // the hit sweeps the bullets away
    RescueOpen,   // the closing rings of the rescue window
    RescueTaken,  // Space in time: half the HP back
    Defeat,       // the black disc of a lost attempt
    ChargeRise,   // X held, the iai charge filling
    ChargeFull,   // the charge is full
    Slash,        // the iai slash
    Parry,        // a hit cut at full charge
    ChanceOpen,   // an Intensify Chance opens
    AnswerGreen,  // answered on the heal stretch
    AnswerYellow, // answered on the boost stretch
    AnswerMiss,   // answered elsewhere
    Cross,        // crossing to the other side at an edge
    StrengthOut,  // the boss's strength ran out
    TallyCaption, // a results caption arrives
    TallyValue,   // its value is written
    TallyTotal,   // the total
    // elsewhere
    DialogueLine, // a line glitches in
    TitleStage,   // a stage of the title card
    TitleCard,    // the title glyphs, the cover
    StartHover,   // the pointer onto the start button
    StartClick,   // the start button pressed
    OrbShown,     // an orb of the appraisal shown
    OrbPick,      // an orb picked
    Appraise,     // the appraise button
    PauseOpen,
    PauseClose,
    DefeatScene, // the scene after a lost attempt
    BloodSplash, // the closing splash of a scene
    // an operation, again
    EnemyFire, // the boss's bullets leave it (at most a few times a second)
    BossPhase, // the boss enters its next phase
    LowHp,     // the player's HP falls under a quarter
    Count
};

// One piece for each part of the game; each loops until another is asked for.
enum class Music : uint8_t {
    Silence,
    Title, // the title and the start screen
    Story, // the scenes and the appraisals
    Operation1,
    Operation2,
    Operation3,
    Operation4,
    Defeat,
    Results,
    Closing,
    Count
};

// pan: -1 left .. 1 right.
void PlaySfx(Sfx effect, float pan = 0);
// Lets the effect's voices fade out (a charge let go).
void StopSfx(Sfx effect);
// Cross-fades to the piece; the same piece with another section changes at its
// next bar. Asking for what already plays does nothing.
void PlayMusic(Music piece, int section = 0);

// While set, effects asked for are dropped (frames played unseen, unheard).
void SoundDropEffects(bool drop);
// While a screen stands over the fight (the pause), the music steps back.
void SoundSetHushed(bool hushed);

// Start-up: synthesises the effects and opens the platform's device. The game
// runs silent, after one line on stderr, when there is none.
void StartSound();
// Start-up time of the synthesis, in milliseconds (reported by the tools).
double SoundSynthesisMs();

// Names for listings ("PlayerHit", "Operation2").
const char *SfxName(Sfx effect);
const char *MusicName(Music piece);
// Told of every cue taken while sound runs (the simulator's listing); nullptr: none.
// music: id is a Music and arg its section; otherwise an Sfx played (arg 1) or stopped (0).
extern void (*SoundCueObserver)(bool music, int id, int arg);

// ---- offline: the mix rendered on a clock of the caller's, into a WAV file ----
// Every cue first renders up to clock(), so its onset lands where it was raised.
// "" or what is wrong.
const char *SoundRenderToFile(const char *wavPath, int64_t (*clockMicros)());
// Before SoundRenderToFile: also write the music and the effects apart, beside
// the file as NAME.music.wav and NAME.effects.wav (they add up to the mix).
void SoundRenderStems(bool on);
// Renders up to the clock (called at every flush and poll).
void SoundCatchUp();
// Writes the rest and closes the file; "" or why the file is not whole (the system's reason).
std::string SoundFinishFile();
