// Gamepads through XInput, asked for by name (xinput1_4, 1_3 or 9_1_0, as
// the Windows at hand has one), read on the game thread at every pump into
// the kit's pads (kit/kit_pad.h): the same keys, clicks and pointer as on Linux.
// Tests plug virtual pads into slots past XInput's four, which the same poll
// reads as XInput's own (no XInput device appears under wine on a virtual display).
#include "windows_api.h"
// after windows.h, which it builds on
#include <xinput.h>

#include "kit/kit_pad.h"
#include "kit/platform.h"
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
constexpr int kTestSlots = 4;
bool connected[kSlots + kTestSlots] = {};
DWORD lastPacket[kSlots + kTestSlots] = {};
int64_t nextLook[kSlots] = {}; // an empty slot is slow to ask: once a second

// A test's pad: what XInput would report for it.
struct TestSlot {
    bool plugged = false;
    XINPUT_STATE state{};
};
TestSlot testSlots[kTestSlots];

DWORD ReadSlot(GetState get, int u, XINPUT_STATE *state) {
    if (u < kSlots) return get ? get((DWORD)u, state) : ERROR_DEVICE_NOT_CONNECTED;
    const TestSlot &t = testSlots[u - kSlots];
    if (!t.plugged) return ERROR_DEVICE_NOT_CONNECTED;
    *state = t.state;
    return ERROR_SUCCESS;
}

// The kit's y grows downwards, XInput's upwards.
int Down(SHORT y) { return y == -32768 ? 32767 : -y; }
SHORT Up(int y) { return (SHORT)(y <= -32767 ? 32767 : y >= 32767 ? -32767 : -y); }
SHORT Axis(int v) { return (SHORT)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

struct ButtonBit {
    bool KitPadControls::*control;
    WORD bit;
};
const ButtonBit Buttons[] = {
    {&KitPadControls::dpadUp, XINPUT_GAMEPAD_DPAD_UP},
    {&KitPadControls::dpadDown, XINPUT_GAMEPAD_DPAD_DOWN},
    {&KitPadControls::dpadLeft, XINPUT_GAMEPAD_DPAD_LEFT},
    {&KitPadControls::dpadRight, XINPUT_GAMEPAD_DPAD_RIGHT},
    {&KitPadControls::a, XINPUT_GAMEPAD_A},
    {&KitPadControls::b, XINPUT_GAMEPAD_B},
    {&KitPadControls::x, XINPUT_GAMEPAD_X},
    {&KitPadControls::y, XINPUT_GAMEPAD_Y},
    {&KitPadControls::start, XINPUT_GAMEPAD_START},
    {&KitPadControls::back, XINPUT_GAMEPAD_BACK},
    {&KitPadControls::leftShoulder, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {&KitPadControls::rightShoulder, XINPUT_GAMEPAD_RIGHT_SHOULDER},
};

void Read(const XINPUT_GAMEPAD &g, KitPadControls *c) {
    for (const ButtonBit &b : Buttons)
        c->*b.control = (g.wButtons & b.bit) != 0;
    c->leftX = g.sThumbLX;
    c->leftY = Down(g.sThumbLY);
    c->rightX = g.sThumbRX;
    c->rightY = Down(g.sThumbRY);
}

} // namespace

void kit_win32::PollPads() {
    GetState get = Reader();
    const int64_t now = kit_platform::Counter();
    for (int u = 0; u < kSlots + kTestSlots; ++u) {
        if (u < kSlots && (!get || (!connected[u] && now < nextLook[u]))) continue;
        XINPUT_STATE state{};
        const int id = u; // the pad's id in the kit is its slot
        if (ReadSlot(get, u, &state) != ERROR_SUCCESS) {
            if (connected[u]) {
                connected[u] = false;
                kit_internal::PadUnplugged(id);
            }
            if (u < kSlots) nextLook[u] = now + kit_platform::Frequency();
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

int kit_win32::PlugTestPad() {
    for (int t = 0; t < kTestSlots; ++t)
        if (!testSlots[t].plugged && !connected[kSlots + t]) {
            testSlots[t] = TestSlot{};
            testSlots[t].plugged = true;
            return t;
        }
    return -1;
}

void kit_win32::SetTestPad(int handle, const KitPadControls &c) {
    if (handle < 0 || handle >= kTestSlots || !testSlots[handle].plugged) return;
    XINPUT_STATE &s = testSlots[handle].state;
    s.Gamepad.wButtons = 0;
    for (const ButtonBit &b : Buttons)
        if (c.*b.control) s.Gamepad.wButtons |= b.bit;
    s.Gamepad.sThumbLX = Axis(c.leftX);
    s.Gamepad.sThumbLY = Up(c.leftY);
    s.Gamepad.sThumbRX = Axis(c.rightX);
    s.Gamepad.sThumbRY = Up(c.rightY);
    ++s.dwPacketNumber; // as XInput counts every change
}

void kit_win32::UnplugTestPad(int handle) {
    if (handle >= 0 && handle < kTestSlots) testSlots[handle].plugged = false;
}
