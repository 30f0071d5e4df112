// Graphics set-up: detecting the display and choosing its mode, the 640 x 350 virtual screen and
// its conversions to device pixels, the colour scheme and the switch to and from the text screens.
#pragma once

#include <cstdint>

#include "state/screen_metrics.h"
#include "state/state.h"

namespace hv {

// Whether the graphics screen is up is graphicsOpen (state/state.h).

// --- operations ----------------------------------------------------------------------------------
// Detects the display, opens the graphics screen in the preferred mode, applies the colours,
// resets the mouse and shows it, refuses unsupported drivers and computes the metrics.
// Ends the program through FatalStop(2) on an initialisation error, FatalStop(4) on a refused
// driver.
void OpenGraphics();
// Reads the metrics of the mode in use (maxX .. y175). Part of OpenGraphics.
void ComputeScreenMetrics();
// Derives DrawColor from the ColorScheme of the setup record and loads the palette.
void ApplyColorScheme();
// Leaves graphics for a text screen; the mouse is reset and shown there.
void EnterTextScreen();
// Back from a text screen: the mode is set again (screen cleared), colours applied, the mouse
// reset and shown. The caller redraws the main screen.
void ReturnToGraphics();

}  // namespace hv
