// The launcher's locale manager: bank names, banks in the languages of the three language
// options, the BANK_ reports, the process-wide instance and its reset, and the GUI lookup.
#include "locale/GameLocaleManager.h"

#include "options/GameConfigs.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"

#include "LocaleTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

using game::GameOptionManager;
using testsupport::writeFile;
using Errors = std::vector<std::string>;

namespace {

// Each test starts with no locale manager and with the options loaded. The locale list maps index
// 0 to en and index 1 to fr, which is what a "$$" in a bank path becomes.
struct GameLocaleManagerTest : localetest::LocaleFixture {
    GameLocaleManagerTest()
    {
        // Clearing the manager before the options load means the manager a test builds reads the
        // languages that test sets, not a manager left over from an earlier test.
        game::destroyLocaleManagerForTesting();
        GameOptionManager::getInstance().load();
        writeFile("data/locale/locales.txt", "Ids\n{\n0 = en\n1 = fr\n}\n");
    }
    ~GameLocaleManagerTest() override
    {
        // Tears down the manager and both singletons, so the next test, including one that runs
        // with options never loaded, starts from nothing.
        game::destroyLocaleManagerForTesting();
        GameOptionManager::destroyInstance();
        game::GameConfigs::destroyInstance();
    }

    // Sets menu_language (72), speech_language (71) and subtitle_language (73).
    static void setLanguages(int menu, int speech, int subtitles)
    {
        GameOptionManager& options = GameOptionManager::getInstance();
        options.getOption(72)->setInt(menu);
        options.getOption(71)->setInt(speech);
        options.getOption(73)->setInt(subtitles);
    }
};

} // namespace

TEST_F(GameLocaleManagerTest, BankNamesAreMatchedWholeAndCaseSensitively)
{
    writeFile("data/locale/configuration.txt", "Gui\n{\n}\nSpeech\n{\n}\nSubtitles\n{\n}\n");
    game::GameLocaleManager* manager = game::getLocaleManager();
    // Null and the empty string both give -1, as do near misses: a lower-case name, a trailing
    // space and the prefix "Subtitle".
    struct Case {
        const char* name;
        int bank;
    } cases[] = {{"Gui", 0}, {"Speech", 1}, {"Subtitles", 2}, {"gui", -1},
                 {"Gui ", -1}, {"Subtitle", -1}, {"", -1}, {nullptr, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(manager->getBankIndex(c.name), c.bank) << (c.name ? c.name : "(null)");
    // The configuration lists all three groups with no files, so these names and indices come from
    // the manager rather than from any bank file.
    EXPECT_EQ(manager->getBankName(0), "Gui");
    EXPECT_EQ(manager->getBankName(1), "Speech");
    EXPECT_EQ(manager->getBankName(2), "Subtitles");
}

TEST_F(GameLocaleManagerTest, BanksLoadInTheLanguagesOfTheirOptionsAndMissingBanksAreReported)
{
    writeFile("data/locale/configuration.txt", "Gui\n{\ndata/$$/gui.txt\n}\n"
                                               "Speech\n{\ndata/$$/speech.txt\n}\n");
    writeFile("data/en/gui.txt", "launcher_ok = OK\n");
    writeFile("data/fr/gui.txt", "launcher_ok = D'accord\n");
    // Menu and speech use locale 1 (fr) and subtitles uses 0 (en). The gui bank reads
    // data/fr/gui.txt, the speech bank looks for data/fr/speech.txt, which is never written, and
    // the configuration has no Subtitles group.
    setLanguages(1, 1, 0);

    game::GameLocaleManager* manager = game::getLocaleManager();
    // Speech and Subtitles are read on a thread of their own: their lines come once it is done.
    manager->finishLoading();
    // The two failures are reported differently: a listed file that is missing names the file,
    // while a bank without a group names its BANK_ resource.
    EXPECT_EQ(errors(), (Errors{"Failed to load locale file data/fr/speech.txt",
                                "Failed to load locale resource BANK_SUBTITLES"}));
    EXPECT_EQ(manager->getBankLocale(0), 1);
    EXPECT_EQ(manager->getBankLocale(1), 1);
    EXPECT_EQ(manager->getBankLocale(2), 0);
    EXPECT_STREQ(game::getGuiText("launcher_ok"), "D'accord");
    ASSERT_NE(manager->getResource(1), nullptr);
    // The speech bank still gets a resource holding two texts, although its only file failed to
    // load.
    EXPECT_EQ(manager->getResource(1)->getTextCount(), 2);
    EXPECT_EQ(manager->getResource(2), nullptr);
    // The instance is made once; later lookups report nothing more.
    EXPECT_EQ(game::getLocaleManager(), manager);
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(GameLocaleManagerTest, GuiLookupsNeverFallBackToOtherBanks)
{
    writeFile("data/locale/configuration.txt", "Gui\n{\ndata/$$/gui.txt\n}\n"
                                               "Speech\n{\ndata/$$/speech.txt\n}\n"
                                               "Subtitles\n{\ndata/$$/gui.txt\n}\n");
    writeFile("data/en/gui.txt", "launcher_ok = OK\n");
    writeFile("data/fr/speech.txt", "speech_only = Bonjour\n");
    setLanguages(0, 1, 0);

    game::GameLocaleManager* manager = game::getLocaleManager();
    EXPECT_EQ(errors(), Errors{});
    // Both banks resolve to data/en/gui.txt because menu and subtitles are both 0, yet each bank
    // owns a separate resource.
    EXPECT_NE(manager->getResource(0), manager->getResource(2)); // same language, own resources
    EXPECT_TRUE(manager->hasText(0, "launcher_ok"));
    EXPECT_FALSE(manager->hasText(0, "speech_only"));
    // The key exists only in the speech bank, so the GUI lookup returns the missing marker and
    // logs the key. "platform" is still answered with "win" although no file defines it.
    EXPECT_STREQ(game::getGuiText("speech_only"), "(LOCALIZATION MISSING)");
    EXPECT_STREQ(game::getGuiText("platform"), "win");
    EXPECT_EQ(errors(), Errors{"Couldn't find locale key: speech_only"});
}

TEST_F(GameLocaleManagerTest, LanguageOptionOutsideTheLocaleTableLeavesItsBankEmpty)
{
    writeFile("data/locale/configuration.txt", "Gui\n{\ngui.txt\n}\nSpeech\n{\ngui.txt\n}\n"
                                               "Subtitles\n{\ngui.txt\n}\n");
    writeFile("gui.txt", "launcher_ok = OK\n");
    // Menu 16 lies past the end of the locale table and speech -1 lies below it, so both of those
    // banks get no resource. Subtitles at 0 loads gui.txt normally.
    setLanguages(16, -1, 0);
    game::GameLocaleManager* manager = game::getLocaleManager();
    manager->finishLoading();
    EXPECT_EQ(manager->getResource(0), nullptr);
    EXPECT_STREQ(game::getGuiText("launcher_ok"), "(LOCALIZATION MISSING)");
    EXPECT_EQ(errors(), (Errors{"Failed to load locale resource BANK_GUI",
                                "Failed to load locale resource BANK_SPEECH",
                                "Couldn't find locale key: launcher_ok"}));
}

TEST_F(GameLocaleManagerTest, ResetForTestsLoadsAgainWithTheOptionsOfThatMoment)
{
    writeFile("data/locale/configuration.txt", "Gui\n{\ndata/$$/gui.txt\n}\nSpeech\n{\n}\n"
                                               "Subtitles\n{\n}\n");
    writeFile("data/en/gui.txt", "launcher_ok = OK\n");
    writeFile("data/fr/gui.txt", "launcher_ok = D'accord\n");
    // The first GUI lookup builds the manager on demand with the menu language as loaded, which
    // gives English here.
    EXPECT_STREQ(game::getGuiText("launcher_ok"), "OK");
    setLanguages(1, 0, 0);
    // Loaded once: a later option change does not reload.
    EXPECT_STREQ(game::getGuiText("launcher_ok"), "OK");
    // The next lookup builds a new manager, which now reads menu language 1 and loads
    // data/fr/gui.txt.
    game::destroyLocaleManagerForTesting();
    EXPECT_STREQ(game::getGuiText("launcher_ok"), "D'accord");
    EXPECT_EQ(errors(), Errors{});
}

TEST_F(GameLocaleManagerTest, OptionsThatWereNeverLoadedCountAsLocaleZero)
{
    // The singletons the fixture loaded are removed, so the manager is built from options that
    // were never loaded, and its banks use locale 0 (en).
    GameOptionManager::destroyInstance();
    game::GameConfigs::destroyInstance();
    writeFile("data/locale/configuration.txt", "Gui\n{\ndata/$$/gui.txt\n}\nSpeech\n{\n}\n"
                                               "Subtitles\n{\n}\n");
    writeFile("data/en/gui.txt", "launcher_ok = OK\n");
    EXPECT_STREQ(game::getGuiText("launcher_ok"), "OK");
    EXPECT_EQ(errors(), Errors{});
}

TEST_F(GameLocaleManagerTest, SpeechAndSubtitlesComeFromTheFilesOfTheStartEvenAfterTheDirectoryChanges)
{
    // The later banks are read after the window is up, when a button may already have changed
    // the working directory (a mod folder, the base directory): they still come from the files
    // that were there when the manager was made.
    writeFile("data/locale/configuration.txt", "Gui\n{\ngui.txt\n}\nSpeech\n{\nspeech.txt\n}\n"
                                               "Subtitles\n{\nsubtitles.txt\n}\n");
    writeFile("gui.txt", "launcher_ok = OK\n");
    writeFile("speech.txt", "line = $(launcher_ok) from the start\n");
    writeFile("subtitles.txt", "line = $(line) shown\n");
    writeFile("elsewhere/speech.txt", "line = elsewhere\n");
    game::GameLocaleManager* manager = game::getLocaleManager();
    // The working directory moves to a folder whose speech.txt holds a different line between
    // creating the manager and finishing the load. It is restored before the checks so the
    // remaining files resolve as written.
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path("elsewhere");
    manager->finishLoading();
    std::filesystem::current_path(start);
    // Speech's reference to launcher_ok is filled from the gui bank. Subtitles' $(line) then takes
    // speech's already resolved text, so the chain crosses all three banks.
    EXPECT_STREQ(manager->getLocaleText(game::BANK_SPEECH, "line"), "OK from the start");
    EXPECT_STREQ(manager->getLocaleText(game::BANK_SUBTITLES, "line"), "OK from the start shown");
    EXPECT_EQ(errors(), Errors{});
}
