// Case-insensitive prefix matching of UTF-8 texts, as the headless combo boxes use it for
// their find and select operations.
#pragma once

#include <string>

namespace tarnwick::launcher::headless {

// True when text begins with prefix, letters compared without regard to case. Case folding
// covers ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic (the capital letters with a
// one-to-one small letter); other characters compare exactly. Windows folds more; Wine's combo
// box folds ASCII only, so the cases that both back ends run use ASCII letters, and only the
// headless tests rely on the rest (German umlauts). Bytes that are not valid UTF-8 are
// compared as themselves. The empty prefix matches every text.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix);

} // namespace tarnwick::launcher::headless
