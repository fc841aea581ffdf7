// The launcher's locale manager: the GUI, speech and subtitle banks, each in the language of
// its game option, the process-wide instance, the GUI text lookup and the UTF-16 conversion.
#pragma once

#include "locale/LocaleManager.h"

#include <string>

namespace game {

enum LocaleBank { BANK_GUI = 0, BANK_SPEECH = 1, BANK_SUBTITLES = 2 };

class GameLocaleManager : public util::LocaleManager {
public:
    // Reads "data/locale/locales.txt", defines bank 0 "Gui" in the locale of option 72
    // (menu_language), bank 2 "Subtitles" in that of option 73 (subtitle_language), bank 1
    // "Speech" in that of option 71 (speech_language), and loads them: the Gui bank at once,
    // the other two in the two steps of loadFirstBanks (their files opened here, read when
    // first asked for, or on a thread once startRemainingBanksInBackground is called, at the
    // latest when the instance ends). The options must be
    // loaded; an option that does not exist counts as locale 0, and a value outside 0 to 15
    // leaves its bank without texts.
    GameLocaleManager();
    ~GameLocaleManager() override;

    // 0 for "Gui", 1 for "Speech", 2 for "Subtitles" (whole, case-sensitive names); else -1.
    int getBankIndex(const char* bankName) override;
    // The same rule without an instance; a null name gives -1.
    static int bankIndexOf(const char* bankName);
    // The name of bank BANK_GUI, BANK_SPEECH or BANK_SUBTITLES; null for any other number.
    static const char* bankNameOf(int bank);
    static constexpr int bankCount = 3;
};

// The process-wide instance, created (and loaded) by the first call with the option values
// of that moment; each bank left without texts is then logged once ("Failed to load locale
// resource BANK_GUI", "... BANK_SPEECH", "... BANK_SUBTITLES"; the last two once those banks
// are read, so they may come after later lines of the caller). It lives
// until the process ends. Never null.
GameLocaleManager* getLocaleManager();

// Test support: destroys the process-wide instance, so that the next getLocaleManager()
// creates and loads a new one (in the working directory and with the options of that moment).
// Texts returned before become invalid.
void destroyLocaleManagerForTesting();

// getLocaleManager()->getLocaleText(BANK_GUI, key): never null; a key the GUI bank lacks gives
// "(LOCALIZATION MISSING)" and the log line "Couldn't find locale key: " + key.
const char* getGuiText(const char* key);

// UTF-8 to UTF-16. The result's c_str() is the NUL-terminated form that the window system
// takes (on Windows char16_t and wchar_t have the same size). A null text gives the empty
// string. Invalid UTF-8 becomes U+FFFD: on Windows by the system's conversion, elsewhere one
// U+FFFD for each maximal part of a well-formed sequence (as Unicode recommends).
std::u16string convertToWide(const char* text);

} // namespace game
