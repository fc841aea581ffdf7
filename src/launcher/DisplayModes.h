// Screen resolutions for the launch dialog: the list offered (the display's modes plus a fixed
// list, sorted by width), the entry matching the current options, and the chosen entry written
// back to the options screen_width (500) and screen_height (501).
#pragma once

#include "launcher/IControlBackend.h"
#include "launcher/IShell.h"
#include "options/OptionAccess.h"

#include <string>
#include <vector>

namespace tarnwick::launcher {

// Decimal width (with a minus sign when negative), "x", decimal height: "1024x768".
std::string formatResolution(int width, int height);
// The integer at the start of a resolution text (the decimal digits before the "x", with an
// optional minus sign); 0 when the text does not start with one.
int resolutionWidth(const std::string& text);
// The texts offered: each mode of at least 640 x 480 whose fields include depth, width and
// height and whose depth is at least 24 bits, once per text, in mode order; then each of the
// fixed texts from "640x480" to "2560x1600" not already present; all sorted by width alone,
// entries of equal width keeping their order.
std::vector<std::string> getResolutionList(const std::vector<DisplayMode>& modes);
// formatResolution of the integer values of options 500 and 501 (0 for an option that does
// not exist, as before the options are loaded).
std::string getCurrentResolution();
// Reads the text of the combo box's current entry (empty without one) and, when it has the
// form width "x" height with two whole integers, sets option 500 then option 501 to them.
// Any other text changes nothing and logs nothing.
void applyResolution(IControlBackend& controls, DialogHandle dialog, int comboId);
// True when both options 500 and 501 are read-only: no entry of the list can change anything.
bool isResolutionLocked();

} // namespace tarnwick::launcher
