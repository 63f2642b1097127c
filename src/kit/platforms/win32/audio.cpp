// Sound output through the Windows wave-out device: four short buffers kept
// queued by a thread of their own, refilled as each one comes back.
// <windows.h> and kit.h cannot share a file (see win32.h): the two kit
// calls this file gives are declared here as kit.h declares them.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/platform.h"

namespace {

constexpr int Buffers = 4;
constexpr int Frames = 360; // 7.5 ms at 48 kHz: a cue is heard within 30 ms

void (*source)(float *, int) = nullptr;
volatile LONG stopping = 0; // set by the close: buffers coming back are not queued again
// The open runs on a thread of the sound's and may sit in a driver that never
// answers; it holds no lock while it waits, so the close can give up on it.
CRITICAL_SECTION opening;
CONDITION_VARIABLE settled = CONDITION_VARIABLE_INIT;
bool underway = false;                   // an open in the driver's hands
bool abandoned = false;                  // the close stopped waiting for a stuck open
constexpr ULONGLONG StuckOpenWait = 750; // ms
INIT_ONCE openingReady = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK MakeLock(INIT_ONCE *, void *, void **) {
    InitializeCriticalSection(&opening);
    return TRUE;
}
void Lock() {
    InitOnceExecuteOnce(&openingReady, MakeLock, nullptr, nullptr);
    EnterCriticalSection(&opening);
}
HWAVEOUT device = nullptr;
HANDLE done = nullptr, refiller = nullptr;
WAVEHDR headers[Buffers];
short pcm[Buffers][2 * Frames];
float mix[2 * Frames];

void Queue(WAVEHDR &h) {
    source(mix, Frames);
    short *out = (short *)h.lpData;
    for (int i = 0; i < 2 * Frames; ++i)
        out[i] = (short)std::lround(std::clamp(mix[i], -1.f, 1.f) * 32767);
    waveOutWrite(device, &h, sizeof h);
}

DWORD WINAPI Refill(void *) {
    for (;;) {
        WaitForSingleObject(done, INFINITE);
        if (stopping) return 0;
        for (WAVEHDR &h : headers)
            if (h.dwFlags & WHDR_DONE) {
                h.dwFlags &= ~WHDR_DONE;
                Queue(h);
            }
    }
}

} // namespace

bool KitAudioOpen(int rate, void (*fill)(float *frames, int count));
bool KitAudioClose();

bool KitAudioOpen(int rate, void (*fill)(float *frames, int count)) {
    Lock();
    const bool go = !stopping;
    underway = go;
    LeaveCriticalSection(&opening);
    if (!go) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = (DWORD)rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = (DWORD)rate * 4;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT opened = nullptr;
    const MMRESULT r = waveOutOpen(&opened, WAVE_MAPPER, &format, (DWORD_PTR)event, 0, CALLBACK_EVENT);
    Lock();
    underway = false;
    WakeAllConditionVariable(&settled);
    const bool ok = r == MMSYSERR_NOERROR && !stopping;
    if (ok) {
        source = fill;
        device = opened;
        done = event;
        for (int b = 0; b < Buffers; ++b) {
            WAVEHDR &h = headers[b];
            h = WAVEHDR{};
            h.lpData = (LPSTR)pcm[b];
            h.dwBufferLength = sizeof pcm[b];
            waveOutPrepareHeader(device, &h, sizeof h);
            Queue(h);
        }
        refiller = CreateThread(nullptr, 0, Refill, nullptr, 0, nullptr);
        if (refiller) SetThreadPriority(refiller, THREAD_PRIORITY_TIME_CRITICAL);
    }
    LeaveCriticalSection(&opening);
    if (ok) return true;
    if (r == MMSYSERR_NOERROR) {
        waveOutClose(opened); // the game ended while the driver kept us: play nothing
    } else {
        char line[64];
        std::snprintf(line, sizeof line, "no sound: no wave-out device (%u)", (unsigned)r);
        kit_platform::Say(line);
    }
    CloseHandle(event);
    return false;
}

bool KitAudioClose() {
    Lock();
    stopping = 1;
    const ULONGLONG until = GetTickCount64() + StuckOpenWait;
    while (underway && !abandoned) {
        const ULONGLONG now = GetTickCount64();
        if (now >= until) {
            kit_platform::Say("the sound device does not answer; leaving it");
            abandoned = true;
        } else {
            SleepConditionVariableCS(&settled, &opening, (DWORD)(until - now));
        }
    }
    if (abandoned) {
        LeaveCriticalSection(&opening);
        return false;
    }
    if (refiller) {
        SetEvent(done); // wakes it to see the stop, and waits till it has
        WaitForSingleObject(refiller, 1000);
        CloseHandle(refiller);
        refiller = nullptr;
    }
    if (device) {
        waveOutReset(device); // every buffer back at once
        for (WAVEHDR &h : headers)
            waveOutUnprepareHeader(device, &h, sizeof h);
        waveOutClose(device);
        device = nullptr;
    }
    LeaveCriticalSection(&opening);
    return true;
}
