// Sound output through the Windows wave-out device: four short buffers kept
// queued by a thread of their own, refilled as each one comes back.
// <windows.h> and kit.h cannot share a file (see win32.h): the one kit
// call this file makes is declared here as kit.h declares it.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Buffers = 4;
constexpr int Frames = 360; // 7.5 ms at 48 kHz: a cue is heard within 30 ms

void (*source)(float *, int) = nullptr;
HWAVEOUT device = nullptr;
HANDLE done = nullptr;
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
        for (WAVEHDR &h : headers)
            if (h.dwFlags & WHDR_DONE) {
                h.dwFlags &= ~WHDR_DONE;
                Queue(h);
            }
    }
}

} // namespace

bool KitAudioOpen(int rate, void (*fill)(float *frames, int count));

bool KitAudioOpen(int rate, void (*fill)(float *frames, int count)) {
    source = fill;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = (DWORD)rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = (DWORD)rate * 4;
    done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    MMRESULT r = waveOutOpen(&device, WAVE_MAPPER, &format, (DWORD_PTR)done, 0, CALLBACK_EVENT);
    if (r != MMSYSERR_NOERROR) {
        std::fprintf(stderr, "yishen: no sound: no wave-out device (%u)\n", (unsigned)r);
        CloseHandle(done);
        device = nullptr;
        return false;
    }
    for (int b = 0; b < Buffers; ++b) {
        WAVEHDR &h = headers[b];
        h = WAVEHDR{};
        h.lpData = (LPSTR)pcm[b];
        h.dwBufferLength = sizeof pcm[b];
        waveOutPrepareHeader(device, &h, sizeof h);
        Queue(h);
    }
    HANDLE thread = CreateThread(nullptr, 0, Refill, nullptr, 0, nullptr);
    if (thread) {
        SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
        CloseHandle(thread);
    }
    return true;
}
