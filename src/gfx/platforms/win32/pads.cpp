// Gamepads through XInput, asked for by name (xinput1_4, 1_3 or 9_1_0, as
// the Windows at hand has one), read on the game thread at every pump into
// the kit's pads (gfx/kit_pad.h): the same keys, clicks and pointer as on Linux.
#include "windows_api.h"
// after windows.h, which it builds on
#include <xinput.h>

#include "gfx/kit_pad.h"
#include "gfx/platform.h"
#include "win32.h"

namespace {

using GetState = DWORD(WINAPI *)(DWORD, XINPUT_STATE *);

GetState Reader() {
    static GetState get = []() -> GetState {
        for (const wchar_t *name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"})
            if (HMODULE m = LoadLibraryW(name))
                if (FARPROC f = GetProcAddress(m, "XInputGetState"))
                    return reinterpret_cast<GetState>(reinterpret_cast<void *>(f));
        return nullptr;
    }();
    return get;
}

constexpr int kSlots = XUSER_MAX_COUNT;
bool connected[kSlots] = {};
DWORD lastPacket[kSlots] = {};
int64_t nextLook[kSlots] = {}; // an empty slot is slow to ask: once a second

// The kit's y grows downwards, XInput's upwards.
int Down(SHORT y) { return y == -32768 ? 32767 : -y; }

void Read(const XINPUT_GAMEPAD &g, KitPadControls *c) {
    auto on = [&](WORD b) { return (g.wButtons & b) != 0; };
    c->dpadUp = on(XINPUT_GAMEPAD_DPAD_UP);
    c->dpadDown = on(XINPUT_GAMEPAD_DPAD_DOWN);
    c->dpadLeft = on(XINPUT_GAMEPAD_DPAD_LEFT);
    c->dpadRight = on(XINPUT_GAMEPAD_DPAD_RIGHT);
    c->a = on(XINPUT_GAMEPAD_A);
    c->b = on(XINPUT_GAMEPAD_B);
    c->y = on(XINPUT_GAMEPAD_Y);
    c->start = on(XINPUT_GAMEPAD_START);
    c->leftShoulder = on(XINPUT_GAMEPAD_LEFT_SHOULDER);
    c->rightShoulder = on(XINPUT_GAMEPAD_RIGHT_SHOULDER);
    c->leftX = g.sThumbLX;
    c->leftY = Down(g.sThumbLY);
    c->rightX = g.sThumbRX;
    c->rightY = Down(g.sThumbRY);
}

} // namespace

void kit_win32::PollPads() {
    GetState get = Reader();
    if (!get) return;
    const int64_t now = kit_platform::Counter();
    for (int u = 0; u < kSlots; ++u) {
        if (!connected[u] && now < nextLook[u]) continue;
        XINPUT_STATE state{};
        const int id = u; // the pad's id in the kit is its slot
        if (get((DWORD)u, &state) != ERROR_SUCCESS) {
            if (connected[u]) {
                connected[u] = false;
                kit_internal::PadUnplugged(id);
            }
            nextLook[u] = now + kit_platform::Frequency();
            continue;
        }
        if (!connected[u]) {
            connected[u] = true;
            kit_internal::PadPlugged(id);
            lastPacket[u] = state.dwPacketNumber - 1;
        }
        if (state.dwPacketNumber == lastPacket[u]) continue;
        lastPacket[u] = state.dwPacketNumber;
        if (KitPadControls *c = kit_internal::PadControls(id)) Read(state.Gamepad, c);
        kit_internal::PadsChanged();
    }
}
