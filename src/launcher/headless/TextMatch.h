// Case-insensitive prefix matching of UTF-8 texts, as the headless combo boxes use it for
// their find and select operations.
#pragma once

#include <string>

namespace tarnwick::launcher::headless {

// True when text begins with prefix, letters compared without regard to case. Case folding
// covers ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic; other characters compare
// exactly (Windows folds more; Wine's combo boxes fold ASCII only). Bytes that are not valid
// UTF-8 are compared as themselves. The empty prefix matches every text.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix);

} // namespace tarnwick::launcher::headless
