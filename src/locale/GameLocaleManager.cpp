// GameLocaleManager: the launcher's banks and their languages, the process-wide instance and
// the GUI text lookup.
#include "locale/GameLocaleManager.h"

#include "options/OptionAccess.h"
#include "support/Logger.h"
#include "support/StartupGuard.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace game {

namespace {

std::unique_ptr<GameLocaleManager>& instance()
{
    static std::unique_ptr<GameLocaleManager> manager;
    return manager;
}

// The instance for the lock-free path of getLocaleManager; set and cleared under creationLock.
std::atomic<GameLocaleManager*> current{nullptr};

// Guards the creation and destruction of the instance, so that threads asking for the first
// one at once share one (and none destroys a manager another is still filling). Never
// destroyed.
std::recursive_mutex& creationLock()
{
    static std::recursive_mutex* const lock = new std::recursive_mutex;
    return *lock;
}

} // namespace

GameLocaleManager::GameLocaleManager()
{
    try {
        loadInitFile("data/locale/locales.txt");
        setBank(BANK_GUI, getOptionInt(menuLanguageOptionId), "Gui");
        setBank(BANK_SUBTITLES, getOptionInt(subtitleLanguageOptionId), "Subtitles");
        setBank(BANK_SPEECH, getOptionInt(speechLanguageOptionId), "Speech");
        // The dialogs show only Gui texts: the Speech and Subtitles banks (megabytes of text
        // in a real game) are opened now and read later, on a thread that the launcher starts
        // once its window is up (startRemainingBanksInBackground), or on the first access to
        // them. With banks of 2 MB and 4 MB, bench/startup_bench.cpp measured the start-up's
        // main thread at 5 to 6 ms instead of 151 to 193 ms (the same as with the demo's small
        // banks); read on a thread during the start-up instead, they still slowed the building
        // of the window under Wine on two cores by about a third.
        loadFirstBanks(BANK_GUI + 1);
    } catch (const std::exception&) {
        util::Logger::getInstance().error(
            "GameLocaleManager::GameLocaleManager - Out of memory, texts are incomplete.");
    }
}

GameLocaleManager::~GameLocaleManager()
{
    // The loading thread calls this class's getBankIndex: it ends before this object does.
    finishLoading();
}

int GameLocaleManager::getBankIndex(const char* bankName)
{
    return bankIndexOf(bankName);
}

const char* GameLocaleManager::bankNameOf(int bank)
{
    switch (bank) {
    case BANK_GUI: return "Gui";
    case BANK_SPEECH: return "Speech";
    case BANK_SUBTITLES: return "Subtitles";
    default: return nullptr;
    }
}

int GameLocaleManager::bankIndexOf(const char* bankName)
{
    if (bankName == nullptr)
        return -1;
    if (std::strcmp(bankName, "Gui") == 0)
        return BANK_GUI;
    if (std::strcmp(bankName, "Speech") == 0)
        return BANK_SPEECH;
    if (std::strcmp(bankName, "Subtitles") == 0)
        return BANK_SUBTITLES;
    return -1;
}

GameLocaleManager* getLocaleManager()
{
    util::guardDataAccess("getLocaleManager");
    if (GameLocaleManager* made = current.load(std::memory_order_acquire))
        return made;
    std::lock_guard<std::recursive_mutex> hold(creationLock());
    std::unique_ptr<GameLocaleManager>& manager = instance();
    if (manager)
        return manager.get();
    manager = std::make_unique<GameLocaleManager>();
    GameLocaleManager* made = manager.get();
    current.store(made, std::memory_order_release);
    if (made->getResource(BANK_GUI) == nullptr)
        util::Logger::getInstance().error("Failed to load locale resource BANK_GUI");
    // The other two are reported once they are loaded.
    made->whenRemainingBanksLoaded([made] {
        util::Logger& log = util::Logger::getInstance();
        if (made->getResource(BANK_SPEECH) == nullptr)
            log.error("Failed to load locale resource BANK_SPEECH");
        if (made->getResource(BANK_SUBTITLES) == nullptr)
            log.error("Failed to load locale resource BANK_SUBTITLES");
    });
    return made;
}

void destroyLocaleManagerForTesting()
{
    std::lock_guard<std::recursive_mutex> hold(creationLock());
    current.store(nullptr, std::memory_order_release);
    instance().reset();
}

const char* getGuiText(const char* key)
{
    return getLocaleManager()->getLocaleText(BANK_GUI, key);
}

} // namespace game
