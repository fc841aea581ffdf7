// Fuzz target: the locale manager over an arbitrary locale list, bank configuration and bank
// file, served by an in-memory package through the process-wide package manager. The input
// holds the three files separated by lines of "====".
#include "filesystem/FilePackageManager.h"
#include "locale/LocaleManager.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using tarnwick::filesystem::FilePackageManager;

namespace {

// Maps the three bank names passed to setBank below to fixed indices 0 to 2; any other name, such
// as "Unknown", and a null pointer get -1.
class FuzzLocaleManager : public util::LocaleManager {
public:
    int getBankIndex(const char* bankName) override
    {
        if (bankName == nullptr)
            return -1;
        if (std::strcmp(bankName, "Gui") == 0)
            return 0;
        if (std::strcmp(bankName, "Subtitles") == 0)
            return 1;
        if (std::strcmp(bankName, "Speech") == 0)
            return 2;
        return -1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input is split at lines of "====": part 0 is the locale list, part 1 the configuration,
    // and part 2 is served for every other name. split always returns at least one part, so
    // parts[0] exists even for empty input.
    const auto parts =
        fuzzsupport::split(std::string(reinterpret_cast<const char*>(data), size), "\n====\n");
    // A missing part becomes an empty text, which MemoryPackage reports as a missing file.
    const std::string empty;
    FilePackageManager& manager = FilePackageManager::getInstance();
    // The package manager is process-wide, so packages from the previous run are dropped first,
    // and again before returning.
    manager.removeAllPackages();
    manager.addPackage(std::make_shared<fuzzsupport::MemoryPackage>(
                           std::map<std::string, std::string>{
                               {"data/locale/locales.txt", parts[0]},
                               {"data/locale/configuration.txt", parts.size() > 1 ? parts[1] : empty},
                           },
                           parts.size() > 2 ? parts[2] : empty),
                       1);

    FuzzLocaleManager locales;
    locales.loadInitFile("data/locale/locales.txt");
    // Bank 3 is never set and bank 4 gets a name getBankIndex does not know.
    locales.setBank(0, 0, "Gui");
    locales.setBank(1, 1, "Subtitles");
    locales.setBank(2, 15, "Speech");
    locales.setBank(4, 99, "Unknown");
    locales.loadResources();
    // Banks run from -1 to 4, past both ends of the set ones, and the keys include an empty one
    // and a null one.
    for (int bank = -1; bank < 5; ++bank) {
        for (const char* key : {"launcher_title", "platform", "Multi", "other", "", static_cast<const char*>(nullptr)}) {
            (void)locales.hasText(bank, key);
            const char* text = nullptr;
            // A successful getText must yield a text, and getLocaleText must never return null,
            // whatever the bank or key.
            if (locales.getText(bank, key, text) && text == nullptr)
                __builtin_trap();
            if (locales.getLocaleText(bank, key) == nullptr)
                __builtin_trap();
        }
    }
    for (int i = 0; i < util::LocaleManager::maxLocales; ++i)
        (void)locales.getLocale(i).englishName.size();
    manager.removeAllPackages();
    return 0;
}
