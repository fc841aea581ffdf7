// Case-insensitive prefix matching of UTF-8 texts, as the headless combo boxes use it for
// their find and select operations.
#pragma once

#include <string>

namespace tarnwick::launcher::headless {

// True when text begins with prefix, letters compared without regard to case. Case folding
// covers ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic (the capital letters with a
// one-to-one small letter); other characters compare exactly. What the launcher relies on is
// narrower: its lists hold texts of the game's locale files, and the tests compare ASCII and
// Latin-1 letters (German umlauts); the Win32 combo box folds at least as much. Bytes that are
// not valid UTF-8 are compared as themselves. The empty prefix matches every text.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix);

} // namespace tarnwick::launcher::headless
