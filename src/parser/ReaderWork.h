// Work counters of the configuration reader, so that tests can check that its cost grows with
// its input as its header comment says (counts of steps, never time).
#pragma once

#include <cstdint>

namespace tarnwick::editor {

struct ReaderWork {
    // Group names compared while headers' bases were looked up (and their index built).
    std::uint64_t baseLookupSteps = 0;
};

// The counters of the calling thread; every read on that thread adds to them. Reset them by
// assigning ReaderWork().
ReaderWork& readerWork();

} // namespace tarnwick::editor
