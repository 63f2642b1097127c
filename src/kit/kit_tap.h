// Real input of the window on its way to the game: straight into the input
// state, or to the recorder's tap when one is set. Shared by the window
// backends; never included outside src/kit.
#pragma once

#include "kit_internal.h"

namespace kit_internal {

void DeliverKey(int vk, bool down);
void DeliverMouse(unsigned kind, int x, int y); // the mouse: the left button follows its messages
void DeliverPadClick(unsigned kind, int x, int y);
void DeliverFocus(bool focused);
// F1; a keyboard key or a pad button (KIT_PAD_A ...) pressed while the settings screen is open.
void DeliverSettingsRequest();
void DeliverKeyboardKey(int vk);
void DeliverPadButton(int button);
// A recording takes the window's input (Windows: keys then come as events, not polls).
bool InputTapped();

} // namespace kit_internal
