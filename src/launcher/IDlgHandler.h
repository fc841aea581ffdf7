// The interface every dialog handler implements: one entry point that receives every message
// of its dialog with the window system's own numbers (WindowMessages.h).
#pragma once

#include "launcher/WindowMessages.h"

namespace tarnwick::launcher {

class IDlgHandler {
public:
    // Called by the back end's dialog procedure for every message of the dialog, with the four
    // arguments unchanged; the dialog handle is never null. The result is not used by the
    // dialog procedure (which returns 0 for every message).
    virtual std::intptr_t handleMessage(DialogHandle dialog, std::uint32_t message, FirstParam first,
                                        SecondParam second) = 0;
    virtual ~IDlgHandler() = default;
};

} // namespace tarnwick::launcher
