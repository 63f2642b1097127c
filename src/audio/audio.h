// Sound: the effects and music the game makes itself. Presentation only: play
// never waits on it, and nothing it does is read back by play.
#pragma once

// Levels in percent, 0 .. 100 (clamped). The master volume scales both kinds;
// muting keeps the levels, so unmuting restores them.
void AudioSetMasterVolume(int percent);
void AudioSetMusicVolume(int percent);
void AudioSetEffectsVolume(int percent);
void AudioSetMuted(bool muted);
int AudioMasterVolume();
int AudioMusicVolume();
int AudioEffectsVolume();
bool AudioMuted();
// The window is in the background: the music plays lower meanwhile.
void AudioSetBackground(bool background);
bool AudioBackground();
