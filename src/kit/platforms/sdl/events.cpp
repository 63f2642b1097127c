// The window's events on the game thread: the keyboard and the pads' keys
// combined, the mouse in the game's pixels, and the pump that reads them all.
#include "kit/kit_fit.h"
#include "kit/kit_internal.h"
#include "kit/kit_pad.h"
#include "kit/kit_tap.h"
#include "kit/window_keys.h"
#include "sdl.h"

#include <SDL.h>

#include <vector>

using namespace kit_internal;
using namespace kit_sdl;

namespace {

// Either shift key holds VK_SHIFT down.
bool leftShift = false;
bool rightShift = false;

// A key is held for the game while its key or its pad button is.
bool keyboardHeld[256] = {};
bool shownHeld[256] = {};

// The screens drop what is queued between their read and FlushMouseMsgBuffer,
// right after a flush; where presenting is slow (a large window, a software
// renderer) the X server delivers the clicks just then. So pointer messages met
// in the flush's own pump wait for the next poll or sleep, as if they came a moment later.
bool pumpAfterPresent = false;
struct PointerMessage {
    bool pad;
    unsigned kind;
    int x, y;
};
std::vector<PointerMessage> laterPointer;

} // namespace

// ---- keys: the keyboard and the pads, combined ------------------------------------

void kit_sdl::SyncKey(int vk) {
    bool held = keyboardHeld[vk] || PadHolds(vk);
    if (held == shownHeld[vk]) return;
    shownHeld[vk] = held;
    DeliverKey(vk, held);
}

void kit_sdl::ForgetHeldKeys() {
    leftShift = rightShift = false;
    ForgetKeyboard();
    for (int vk = 0; vk < 256; ++vk)
        keyboardHeld[vk] = shownHeld[vk] = false;
    ForgetPadKeys();
    for (bool &k : Input().keys)
        k = false;
}

void kit_sdl::HoldPointerMessages() { pumpAfterPresent = true; }

void kit_sdl::ForgetPointerMessages() {
    laterPointer.clear();
    pumpAfterPresent = false;
}

namespace {

// ---- the mouse ------------------------------------------------------------------------

// Event positions are window points; the picture is laid out in the renderer's pixels.
void ToGame(int ex, int ey, int *gx, int *gy) {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window, &winW, &winH);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    double px = (ex + 0.5) * outW / (winW > 0 ? winW : 1);
    double py = (ey + 0.5) * outH / (winH > 0 ? winH : 1);
    KitToGamePixels(KitFitPicture(outW, outH, pictureW, pictureH), gameW, gameH, px, py, gx, gy);
}

} // namespace

void kit_sdl::Pointer(bool pad, unsigned kind, int x, int y) {
    if (pumpAfterPresent)
        laterPointer.push_back({pad, kind, x, y});
    else if (pad)
        DeliverPadClick(kind, x, y);
    else
        DeliverMouse(kind, x, y);
}

namespace {

void MouseMessage(unsigned kind, int ex, int ey) {
    int gx = 0, gy = 0;
    ToGame(ex, ey, &gx, &gy);
    MouseTakesPointer(gx, gy);
    Pointer(false, kind, gx, gy);
}

// ---- the keyboard ----------------------------------------------------------------------

int VirtualKey(SDL_Scancode sc) {
    switch (sc) {
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_F2:
        return VK_F2;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PERIOD:
    case SDL_SCANCODE_KP_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_TAB:
        return KIT_VK_TAB;
    case SDL_SCANCODE_BACKSPACE:
        return KIT_VK_BACK;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return KIT_VK_CONTROL;
    default:
        break;
    }
    // Letters and digits poll by their character codes, as on Windows.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    return -1;
}

void Key(const SDL_KeyboardEvent &k, bool down) {
    SDL_Scancode sc = k.keysym.scancode;
    bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (down && ((enter && (k.keysym.mod & KMOD_ALT)) || sc == SDL_SCANCODE_F11)) {
        if (!k.repeat) ToggleFullscreen();
        return; // the game never hears the toggle's Enter
    }
    if (sc == SDL_SCANCODE_F1) {
        if (down && !k.repeat) DeliverSettingsRequest();
        return;
    }
    if (sc == SDL_SCANCODE_M || sc == SDL_SCANCODE_MINUS || sc == SDL_SCANCODE_KP_MINUS ||
        sc == SDL_SCANCODE_EQUALS || sc == SDL_SCANCODE_KP_PLUS) {
        if (down && !k.repeat)
            KitVolumeKey(sc == SDL_SCANCODE_M                                      ? VolumeKey::Mute
                         : sc == SDL_SCANCODE_MINUS || sc == SDL_SCANCODE_KP_MINUS ? VolumeKey::Down
                                                                                   : VolumeKey::Up);
        return;
    }
    int vk = VirtualKey(sc);
    if (sc == SDL_SCANCODE_LSHIFT || sc == SDL_SCANCODE_RSHIFT) {
        (sc == SDL_SCANCODE_LSHIFT ? leftShift : rightShift) = down;
        vk = VK_SHIFT;
        down = leftShift || rightShift;
    }
    if (vk < 0) return;
    // Through the player's bindings to the game's own keys.
    KeyFromKeyboard(vk, down, [](int game, bool held) {
        keyboardHeld[game] = held;
        SyncKey(game);
    });
}

// ---- events ------------------------------------------------------------------------------

void WindowEvent(const SDL_WindowEvent &w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Quit();
    case SDL_WINDOWEVENT_FOCUS_LOST:
        KitVolumeFocus(false);
        DeliverFocus(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        KitVolumeFocus(true);
        DeliverFocus(true);
        break;
    case SDL_WINDOWEVENT_MOVED:
        NoteWindow(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        NoteWindow(false);
        Draw();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        // Draws the last picture again at once, even through a long sleep.
        Draw();
        break;
    default:
        break;
    }
}

} // namespace

void kit_sdl::Pump() {
    if (!window) return;
    if (!pumpAfterPresent && !laterPointer.empty()) {
        for (const PointerMessage &m : laterPointer)
            m.pad ? DeliverPadClick(m.kind, m.x, m.y) : DeliverMouse(m.kind, m.x, m.y);
        laterPointer.clear();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Quit();
        case SDL_WINDOWEVENT:
            WindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(e.key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            MouseMessage(WM_MOUSEMOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                MouseMessage(e.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, e.button.x,
                             e.button.y);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            PlugPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            UnplugPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            PadAxis(e.caxis.which, e.caxis.axis, e.caxis.value);
            break;
        default:
            break;
        }
    }
    MovePadPointer(gameW, gameH);
    pumpAfterPresent = false;
}
