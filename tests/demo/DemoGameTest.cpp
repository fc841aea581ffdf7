// Checks of the demo game directory on the headless launcher: every file it reads is used
// without unused keys or missing texts, its settings agree with its option files and the option
// table, and its languages, mods and packages behave as docs/formats.md describes.
#include "HeadlessBackend.h"
#include "ProcessReset.h"
#include "TestSupport.h"

#include "filesystem/Streams.h"
#include "filesystem/zip/ZipPackage.h"
#include "launcher/GuiText.h"
#include "launcher/LauncherApp.h"
#include "locale/GameLocaleManager.h"
#include "mods/ModManager.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "options/OptionDefinition.h"
#include "options/OptionValueList.h"
#include "parser/Parser.h"
#include "parser/StringConversion.h"
#include "support/Logger.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;
using tarnwick::launcher::LauncherApp;
using tarnwick::launcher::headless::HeadlessBackend;
using tarnwick::launcher::headless::HeadlessControl;
using Strings = std::vector<std::string>;

// Dialog templates and the controls the checks use.
constexpr int launchDialog = 102;
constexpr int advancedDialog = 107;
constexpr int launchButton = 1;
constexpr int okButton = 1;
constexpr int advancedButton = 1026;
constexpr int languageCombo = 1013;
constexpr int resolutionCombo = 1018;
constexpr int detailCombo = 1019;
constexpr int vsyncBox = 1025;
constexpr int textureCombo = 1021;
constexpr int filteringCombo = 1014;
constexpr int antialiasCombo = 1022;

// The prepared game directory and the demo's sources, made absolute before any test changes
// the working directory.
const fs::path& demoGameDir()
{
    static const fs::path dir = fs::absolute(fs::path(DEMO_GAME_DIR));
    return dir;
}
const fs::path& demoSourceDir()
{
    static const fs::path dir = fs::absolute(fs::path(DEMO_SOURCE_DIR));
    return dir;
}
const bool demoDirsResolved = !demoGameDir().empty() && !demoSourceDir().empty();

// Reads one file of the text configuration format without reporting unused keys.
void readInto(Parser& parser, tarnwick::filesystem::InputStream stream)
{
    stream >> parser;
}

// Reads a member of a data package of the game directory in the current directory.
void readPackageMember(Parser& parser, const std::string& archive, const std::string& member)
{
    tarnwick::filesystem::ZipPackage package(archive);
    readInto(parser, package.getFile(member));
}

// Calls visit(setting, value, key, text) for every option key of a launcher settings tree, and
// visit(setting, value, "", "") once for each value.
void forEachSettingValue(const ParserGroup& root,
                         const std::function<void(const std::string&, const std::string&,
                                                  const std::string&, const std::string&)>& visit)
{
    for (int s = 0; s < root.getSubGroupCount(); ++s) {
        const ParserGroup& setting = root.getSubGroup(s);
        const std::string settingName(root.getSubGroupName(s));
        for (int v = 0; v < setting.getSubGroupCount(); ++v) {
            const ParserGroup& value = setting.getSubGroup(v);
            const std::string valueName(setting.getSubGroupName(v));
            visit(settingName, valueName, "", "");
            for (int k = 0; k < value.getValueCount(); ++k) {
                const std::string key(value.getValueKey(k));
                visit(settingName, valueName, key, value.getValue(key));
            }
        }
    }
}

// True when text converts strictly to the type of the option's table row (any text suits a
// text option).
bool convertsForOption(const game::OptionDefinition& row, const std::string& text)
{
    switch (row.typeCode[0]) {
    case 'b': {
        bool value = false;
        return util::tryConvertFromString(text, value);
    }
    case 'i': {
        int value = 0;
        return util::tryConvertFromString(text, value);
    }
    case 'f': {
        float value = 0;
        return util::tryConvertFromString(text, value);
    }
    default:
        return true;
    }
}

// The lines of log that contain text.
std::string linesWith(const std::string& log, const std::string& text)
{
    std::string found;
    std::size_t begin = 0;
    while (begin < log.size()) {
        std::size_t end = log.find('\n', begin);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find(text) != std::string::npos)
            found += line + "\n";
        begin = end + 1;
    }
    return found;
}

// A copy of the demo game directory in a scratch folder, and the launcher started in it as a
// fresh process would start: the log raised to its most detailed level, the mod manager made
// anew in the game directory, and no option manager, locale manager or package left over.
class DemoGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(demoGameDir() / "data1.vdz"))
            << "The demo game directory is prepared by the demo_game target: " << demoGameDir();
        fs::copy(demoGameDir(), scratch.path(), fs::copy_options::recursive);
        forgetEarlierRuns();
        logPath = scratch.path() / "test-launcher.log";
    }

    // The prepared directory may have been used to try the launcher: drop what a run writes
    // and take the shipped active-mod file again, so that every test starts as shipped.
    void forgetEarlierRuns()
    {
        std::error_code ignored;
        for (const char* written :
             {"config/options.txt", "config/dev", "launcher.log", "logs", "game_started.txt"})
            fs::remove_all(scratch.path() / written, ignored);
        for (const fs::directory_entry& mod : fs::directory_iterator(scratch.path() / "mods")) {
            if (mod.is_directory())
                fs::remove(mod.path() / "config" / "options.txt", ignored);
        }
        fs::copy_file(demoSourceDir() / "mods" / "active.txt",
                      scratch.path() / "mods" / "active.txt", fs::copy_options::overwrite_existing);
    }

    void TearDown() override
    {
        stop();
        EXPECT_EQ(missingKeys, Strings{}) << "keys without a text";
    }

    void start()
    {
        stop();
        fs::current_path(scratch.path());
        util::Logger::createInstance(logPath.string().c_str());
        util::Logger::getInstance().setLogLevel(4);
        game::getModManager().reinitialize();
        backend = std::make_unique<HeadlessBackend>();
        app = std::make_unique<LauncherApp>(backend->get());
    }

    // Ends a run as the process exit does. The run's log is kept in runLogs.
    void stop()
    {
        if (!app && !backend)
            return;
        // A dialog looks up its controls' texts again on every show, and then finds the texts
        // it put there before: those lookups fail by design. Any other missing key is a text
        // the demo lacks.
        std::set<std::string> shownTexts;
        for (int dialog : {launchDialog, advancedDialog}) {
            if (backend->dialog(dialog) == nullptr)
                continue;
            for (const HeadlessControl& c : backend->dialog(dialog)->getControls())
                shownTexts.insert(c.text);
        }
        app.reset();
        // As at process exit: the option manager saves into the current directory, then the
        // store, the locale manager and the mounted packages go.
        tarnwick::launcher::headless::resetLauncherProcessState();
        backend.reset();
        util::Logger::destroyInstance();
        const std::string log = testsupport::readFile(logPath);
        const std::string missing = "ERROR: Couldn't find locale key: ";
        for (std::size_t at = log.find(missing); at != std::string::npos; at = log.find(missing, at + 1)) {
            const std::size_t begin = at + missing.size();
            const std::string key = log.substr(begin, log.find_first_of("\r\n", begin) - begin);
            if (shownTexts.count(key) == 0)
                missingKeys.push_back(key);
        }
        runLogs += log;
        std::error_code ignored;
        fs::remove(logPath, ignored);
    }

    void activateMod(const std::string& folder)
    {
        testsupport::writeFile(scratch.path() / "mods" / "active.txt", folder);
    }

    game::GameOption* option(const std::string& name)
    {
        return game::GameOptionManager::getInstance().getOption(name);
    }
    bool optionsHold(const game::OptionValueList& values)
    {
        return game::GameOptionManager::getInstance().valuesMatch(values);
    }

    Strings entries(int dialog, int id) { return backend->comboEntries(dialog, id); }
    std::string selection(int dialog, int id) { return backend->comboSelection(dialog, id); }
    HeadlessControl& control(int dialog, int id)
    {
        HeadlessControl* found = backend->control(dialog, id);
        if (found == nullptr)
            throw std::runtime_error("no control " + std::to_string(id));
        return *found;
    }
    bool checked(int dialog, int id)
    {
        return control(dialog, id).check == tarnwick::launcher::CheckState::checked;
    }
    void openAdvancedDialog()
    {
        ASSERT_TRUE(backend->click(launchDialog, advancedButton));
        ASSERT_TRUE(backend->dialog(advancedDialog)->isVisible());
    }

    // Every control of both dialogs that shows a text shows a localized one, not its key.
    void expectEveryControlLocalized(const std::string& language)
    {
        for (int dialog : {launchDialog, advancedDialog}) {
            for (const HeadlessControl& c : backend->dialog(dialog)->getControls()) {
                EXPECT_NE(c.text.rfind("launcher_", 0), 0u)
                    << language << ": control " << c.id << " of dialog " << dialog << " shows "
                    << c.text;
                EXPECT_EQ(c.text.find("(LOCALIZATION MISSING)"), std::string::npos) << c.id;
            }
        }
    }

    testsupport::ScratchDir scratch;
    fs::path logPath;
    std::string runLogs;
    Strings missingKeys; // keys that a lookup missed, other than texts already shown
    std::unique_ptr<HeadlessBackend> backend;
    std::unique_ptr<LauncherApp> app;
};

// ---------------------------------------------------------------------------------------------
// Every file the launcher reads is used completely, with and without each mod.

class DemoGameLogTest : public DemoGameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoGameLogTest, ReadsEveryFileWithoutUnusedKeysMissingTextsOrBadValues)
{
    const std::string mod = GetParam();
    if (!mod.empty())
        activateMod(mod);
    start();
    if (!mod.empty()) {
        ASSERT_EQ(game::getModManager().getModFolderName(game::getModManager().getActiveModIndex()),
                  mod);
    }
    // The advanced dialog reads the settings again; OK and Play apply every preset the
    // dialogs show; the next start reads the option file the launcher saved.
    openAdvancedDialog();
    ASSERT_TRUE(backend->click(advancedDialog, okButton));
    ASSERT_TRUE(backend->click(launchDialog, launchButton));
    stop();
    start();
    stop();

    ASSERT_NE(runLogs.find("DEBUG: "), std::string::npos) << "the log level was not raised";
    for (const char* problem :
         {"Unreferenced parser group key", "Failed to load locale",
          "Conversion failed", "Cannot change a read-only option value", "could not be opened"}) {
        EXPECT_EQ(linesWith(runLogs, problem), "") << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(NoModAndEachMod, DemoGameLogTest,
                         ::testing::Values("", "longnight", "irontrial"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).empty() ? std::string("nomod")
                                                                    : std::string(info.param);
                         });

// ---------------------------------------------------------------------------------------------
// The launcher settings: every option exists and every text converts; every value has a text
// in every language. Both the loose file and the first release's copy in data1.vdz count,
// since removing the loose file brings the older one back.

TEST_F(DemoGameTest, EveryOptionOfTheLauncherSettingsExistsAndItsValuesConvert)
{
    fs::current_path(scratch.path());
    Parser current(false, false);
    Parser firstRelease(false, false);
    readInto(current, tarnwick::filesystem::createInputFileStream("data/misc/launcher_conf.txt"));
    readPackageMember(firstRelease, "data1.vdz", "data/misc/launcher_conf.txt");

    for (Parser* settings : {&current, &firstRelease}) {
        int options = 0;
        forEachSettingValue(settings->getRootGroup(), [&](const std::string& setting,
                                                          const std::string& value,
                                                          const std::string& key,
                                                          const std::string& text) {
            if (key.empty())
                return;
            const std::string where = setting + " / " + value + " / " + key + " = " + text;
            if (key == "_POSITION") {
                int position = -1;
                EXPECT_TRUE(util::tryConvertFromString(text, position)) << where;
                return;
            }
            ++options;
            const int id = game::findOptionId(key);
            ASSERT_GE(id, 0) << "no such option: " << where;
            EXPECT_TRUE(convertsForOption(*game::getOptionDefinition(id), text)) << where;
        });
        EXPECT_GT(options, 10);
    }
    EXPECT_EQ(current.getRootGroup().getSubGroupCount(), 5 + 22) << "every setting of both dialogs";
}

TEST_F(DemoGameTest, EveryOptionFileNamesOptionsOfTheirCategoryWithConvertibleValues)
{
    fs::current_path(scratch.path());
    struct OptionFile {
        const char* archive; // "" for a loose file
        const char* path;
    };
    const OptionFile files[] = {
        {"data1.vdz", "data/misc/default_game_options.txt"},
        {"data4.vdz", "data/misc/locked_game_options.txt"},
        {"", "mods/longnight/data/misc/default_game_options.txt"},
        {"", "mods/irontrial/data/misc/locked_game_options.txt"},
    };
    for (const OptionFile& file : files) {
        Parser parser(false, false);
        if (*file.archive != '\0')
            readPackageMember(parser, file.archive, file.path);
        else
            readInto(parser, tarnwick::filesystem::createInputFileStream(file.path));
        const ParserGroup& root = parser.getRootGroup();
        ASSERT_GT(root.getSubGroupCount(), 0) << file.path;
        for (int g = 0; g < root.getSubGroupCount(); ++g) {
            const std::string category(root.getSubGroupName(g));
            const ParserGroup& group = root.getSubGroup(g);
            for (int k = 0; k < group.getValueCount(); ++k) {
                const std::string key(group.getValueKey(k));
                const std::string& text = group.getValue(key);
                const int id = game::findOptionId(key);
                ASSERT_GE(id, 0) << file.path << ": " << key;
                const game::OptionDefinition& row = *game::getOptionDefinition(id);
                EXPECT_EQ(category, row.category) << file.path << ": " << key;
                if (!text.empty()) {
                    EXPECT_TRUE(convertsForOption(row, text))
                        << file.path << ": " << key << " = " << text;
                }
            }
        }
    }
}

TEST_F(DemoGameTest, EveryValueNameHasAGuiTextInEveryLanguage)
{
    fs::current_path(scratch.path());
    Strings valueNames;
    for (bool firstRelease : {false, true}) {
        Parser settings(false, false);
        if (firstRelease)
            readPackageMember(settings, "data1.vdz", "data/misc/launcher_conf.txt");
        else
            readInto(settings, tarnwick::filesystem::createInputFileStream("data/misc/launcher_conf.txt"));
        forEachSettingValue(settings.getRootGroup(),
                            [&](const std::string&, const std::string& value,
                                const std::string& key, const std::string&) {
                                if (key.empty())
                                    valueNames.push_back(value);
                            });
    }
    ASSERT_GT(valueNames.size(), 50u);

    for (int language : {0, 1, 2}) {
        const std::string index = std::to_string(language);
        testsupport::writeFile(scratch.path() / "config" / "options.txt",
                               "Locale\n{\n   menu_language = " + index + "\n   speech_language = " +
                                   index + "\n   subtitle_language = " + index + "\n}\n");
        start();
        for (const std::string& name : valueNames)
            EXPECT_TRUE(tarnwick::launcher::hasGuiText(name)) << "language " << language << ": " << name;
        // The other two banks are loaded in the same language, with their references resolved.
        game::GameLocaleManager* texts = game::getLocaleManager();
        for (int bank : {game::BANK_SPEECH, game::BANK_SUBTITLES}) {
            for (const char* key : {"intro_1", "intro_2", "intro_3"}) {
                ASSERT_TRUE(texts->hasText(bank, key)) << "language " << language << ", bank " << bank;
                EXPECT_EQ(std::string(texts->getLocaleText(bank, key)).find("$("), std::string::npos)
                    << "language " << language << ", bank " << bank << ": " << key;
            }
        }
        stop();
    }
}

// ---------------------------------------------------------------------------------------------
// Right after start-up every list of both dialogs has entries and a current one, and the
// demo's default options select named presets.

TEST_F(DemoGameTest, EveryComboOfBothDialogsHasEntriesAndASelectionAfterStartUp)
{
    start();
    ASSERT_TRUE(backend->dialog(launchDialog)->isVisible());
    EXPECT_EQ(entries(launchDialog, languageCombo), (Strings{"English", "Deutsch", "Français", "Mixed"}));
    EXPECT_EQ(selection(launchDialog, languageCombo), "English");
    EXPECT_FALSE(entries(launchDialog, resolutionCombo).empty());
    EXPECT_EQ(selection(launchDialog, resolutionCombo), "1024x768");
    EXPECT_EQ(entries(launchDialog, detailCombo),
              (Strings{"Low", "Medium", "High", "Very high", "Custom"}));
    EXPECT_EQ(selection(launchDialog, detailCombo), "Medium");
    EXPECT_FALSE(checked(launchDialog, vsyncBox));

    openAdvancedDialog();
    EXPECT_EQ(entries(advancedDialog, textureCombo), (Strings{"Low", "Medium", "High", "Custom"}));
    EXPECT_EQ(selection(advancedDialog, textureCombo), "Medium");
    EXPECT_EQ(entries(advancedDialog, filteringCombo), (Strings{"Off", "2x", "4x", "8x", "16x", "Custom"}));
    EXPECT_EQ(selection(advancedDialog, filteringCombo), "Off");
    EXPECT_EQ(entries(advancedDialog, antialiasCombo), (Strings{"Off", "2x", "4x", "Custom"}));
    EXPECT_EQ(selection(advancedDialog, antialiasCombo), "Off");

    // The check boxes show the defaults file: full screen, gamma effects, glow, high-quality
    // video and sound on; distortion, environmental audio and multiple input off.
    const struct {
        int id;
        bool on;
    } boxes[] = {{1024, true}, {1030, true},  {1032, true},  {1035, false},
                 {1027, true}, {1020, true},  {1023, false}, {1025, false}};
    for (const auto& box : boxes)
        EXPECT_EQ(checked(advancedDialog, box.id), box.on) << "check box " << box.id;
    expectEveryControlLocalized("English");
}

TEST_F(DemoGameTest, APresetSetsTheAdvancedChoicesAndAChangedChoiceShowsCustom)
{
    start();
    ASSERT_TRUE(backend->selectComboText(launchDialog, detailCombo, "High"));
    openAdvancedDialog();
    EXPECT_EQ(selection(advancedDialog, textureCombo), "High");
    EXPECT_EQ(selection(advancedDialog, filteringCombo), "4x");
    EXPECT_EQ(selection(advancedDialog, antialiasCombo), "2x");
    EXPECT_TRUE(checked(advancedDialog, 1035)) << "distortion";

    ASSERT_TRUE(backend->selectComboText(advancedDialog, filteringCombo, "16x"));
    ASSERT_TRUE(backend->click(advancedDialog, okButton));
    EXPECT_EQ(selection(launchDialog, detailCombo), "Custom");
    ASSERT_TRUE(backend->click(launchDialog, launchButton));
    // "Custom" applies nothing, so Play keeps the single change on top of the preset.
    EXPECT_TRUE(optionsHold({{"anisotrophy", "16"}, {"texture_detail_level", "100"}, {"antialias_samples", "2"}}));
}

// ---------------------------------------------------------------------------------------------
// Switching the language saves, restarts the launcher, and the restarted launcher speaks it.

TEST_F(DemoGameTest, SwitchingTheLanguageChangesTheDialogTexts)
{
    const struct {
        const char* name;
        const char* caption;
        const char* play;
        const char* ok;
        const char* medium;
    } languages[] = {
        {"English", "Velmora Launcher", "&Play", "&OK", "Medium"},
        {"Deutsch", "Velmora – Spielstarter", "&Spielen", "&OK", "Mittel"},
        {"Français", "Velmora – Lanceur", "&Jouer", "&OK", "Moyen"},
        {"English", "Velmora Launcher", "&Play", "&OK", "Medium"},
    };
    std::string previousPlay;
    for (std::size_t i = 0; i < std::size(languages); ++i) {
        const auto& language = languages[i];
        SCOPED_TRACE(language.name);
        start();
        EXPECT_EQ(backend->getWindows().getTopLevelWindow().caption, language.caption);
        EXPECT_EQ(control(launchDialog, launchButton).text, language.play);
        EXPECT_NE(control(launchDialog, launchButton).text, previousPlay);
        previousPlay = control(launchDialog, launchButton).text;
        EXPECT_EQ(selection(launchDialog, languageCombo), language.name);
        EXPECT_EQ(selection(launchDialog, detailCombo), language.medium);
        openAdvancedDialog();
        EXPECT_EQ(control(advancedDialog, okButton).text, language.ok);
        expectEveryControlLocalized(language.name);
        ASSERT_TRUE(backend->click(advancedDialog, okButton));
        if (i + 1 == std::size(languages))
            break;

        // Choosing another language saves the options and starts the launcher again.
        ASSERT_TRUE(backend->pickComboText(launchDialog, languageCombo, languages[i + 1].name));
        ASSERT_TRUE(backend->getWindows().isQuitPosted());
        const auto& starts = backend->getShell().getStarts();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].file, backend->getShell().getExecutablePath());
        EXPECT_EQ(starts[0].arguments, "");
        stop();
    }
}

// ---------------------------------------------------------------------------------------------
// Every text of a dialog marks its own keyboard shortcut, in every language.

// The shortcut letters a control text marks: the character after each single "&" ("&&" is a
// literal ampersand), upper-cased.
std::string mnemonicsOf(const std::string& text)
{
    std::string letters;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '&') {
            ++i;
            continue;
        }
        letters += i + 1 < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1]))) : '?';
    }
    return letters;
}

TEST(DemoMnemonics, AmpersandMarksTheNextLetterAndADoubleOneIsLiteral)
{
    EXPECT_EQ(mnemonicsOf("&Play"), "P");
    EXPECT_EQ(mnemonicsOf("Screen &resolution"), "R");
    EXPECT_EQ(mnemonicsOf("Sound && music"), "");
    EXPECT_EQ(mnemonicsOf("&&&Sound"), "S");
    EXPECT_EQ(mnemonicsOf("Plain"), "");
    EXPECT_EQ(mnemonicsOf("A&b &c"), "BC");
    EXPECT_EQ(mnemonicsOf("Trailing&"), "?");
}

TEST_F(DemoGameTest, EveryDialogTextHasAShortcutLetterOfItsOwnInEveryLanguage)
{
    const char* const languages[] = {"English", "Deutsch", "Français"};
    for (std::size_t i = 0; i < std::size(languages); ++i) {
        SCOPED_TRACE(languages[i]);
        start();
        ASSERT_EQ(selection(launchDialog, languageCombo), languages[i]);
        openAdvancedDialog();
        for (int dialog : {launchDialog, advancedDialog}) {
            std::map<char, int> owners; // letter -> control id
            for (const HeadlessControl& c : backend->dialog(dialog)->getControls()) {
                // The locked hint and the line about misplaced mods are lines to read, not labels:
                // they name no control to reach.
                if (c.kind == tarnwick::launcher::ControlKind::comboBox ||
                    c.kind == tarnwick::launcher::ControlKind::staticBitmap ||
                    c.id == tarnwick::launcher::launchIds::lockedHint ||
                    c.id == tarnwick::launcher::launchIds::misplacedModsLine)
                    continue;
                const std::string letters = mnemonicsOf(c.text);
                ASSERT_EQ(letters.size(), 1u) << "dialog " << dialog << ", control " << c.id << ": " << c.text;
                // A letter every keyboard layout can type.
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(letters[0])) != 0) << c.text;
                const auto [at, added] = owners.emplace(letters[0], c.id);
                EXPECT_TRUE(added) << "dialog " << dialog << ": " << letters[0] << " marks control " << c.id
                                   << " and control " << at->second;
            }
        }
        ASSERT_TRUE(backend->click(advancedDialog, okButton));
        if (i + 1 == std::size(languages))
            break;
        ASSERT_TRUE(backend->pickComboText(launchDialog, languageCombo, languages[i + 1]));
        stop();
    }
}

// ---------------------------------------------------------------------------------------------
// A mod's own option files take effect while it is active, and only then.

TEST_F(DemoGameTest, EachModsOptionFilesTakeEffectWhenActive)
{
    struct Expectation {
        const char* option;
        const char* value;
        bool readOnly;
    };
    const struct {
        const char* mod;
        std::vector<Expectation> expected;
    } cases[] = {
        // The game's own files: its defaults and its locks.
        {"",
         {{"gamma", "1.0", false},
          {"corpse_disappear_time", "15", false},
          {"friendly_fire", "0", false},
          {"screen_bpp", "32", true},
          {"sound_mixrate", "44100", true}}},
        // The mod's defaults replace the game's; the game's locks still come from data4.vdz.
        {"longnight",
         {{"gamma", "0.8", false},
          {"corpse_disappear_time", "60", false},
          {"show_tutorial_hints", "0", false},
          {"friendly_fire", "0", false},
          {"screen_bpp", "32", true}}},
        // The mod's locks replace the game's; the game's defaults still come from data1.vdz.
        {"irontrial",
         {{"friendly_fire", "1", true},
          {"game_very_hard_available", "1", true},
          {"screen_bpp", "32", false},
          {"gamma", "1.0", false},
          {"render_glow", "1", false},
          {"screen_width", "1024", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mod '") + c.mod + "'");
        activateMod(c.mod);
        start();
        for (const Expectation& e : c.expected) {
            ASSERT_NE(option(e.option), nullptr) << e.option;
            EXPECT_TRUE(optionsHold({{e.option, e.value}})) << e.option << " should be " << e.value;
            EXPECT_EQ(option(e.option)->isReadOnly(), e.readOnly) << e.option;
        }

        ASSERT_TRUE(backend->click(launchDialog, launchButton));
        const auto& starts = backend->getShell().getStarts();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].file, "velmora.exe");
        EXPECT_TRUE(fs::equivalent(starts[0].directory, scratch.path())) << starts[0].directory;
        if (*c.mod == '\0') {
            EXPECT_EQ(starts[0].arguments, "");
        } else {
            EXPECT_EQ(starts[0].arguments, std::string("-mod=") + c.mod +
                                               " -menu_language=0 -speech_language=0 -subtitle_language=0");
            // Play saved the player's options into the mod's own config folder.
            const std::string saved =
                testsupport::readFile(scratch.path() / "mods" / c.mod / "config" / "options.txt");
            EXPECT_NE(saved.find("menu_language = 0"), std::string::npos);
        }
        stop();
    }
}

// ---------------------------------------------------------------------------------------------
// Overriding between packages and loose files is visible in the dialogs.

TEST_F(DemoGameTest, LooseFilesOverridePackagesAndHigherPackagesOverrideLowerOnes)
{
    fs::current_path(scratch.path());
    // data1.vdz still carries the first release's locale list with two languages; data2.vdz's
    // list with three wins.
    Parser firstRelease(false, false);
    readPackageMember(firstRelease, "data1.vdz", "data/locale/locales.txt");
    EXPECT_EQ(firstRelease.getRootGroup().getSubGroup("Ids").getValueCount(), 2);

    start();
    EXPECT_EQ(entries(launchDialog, languageCombo).size(), 4u) << "three languages and Mixed";
    EXPECT_EQ(entries(launchDialog, detailCombo).size(), 5u) << "the loose launcher_conf.txt";
    EXPECT_TRUE(tarnwick::launcher::hasGuiText("launcher_language_fr"));
    stop();

    // Without the loose file the first release's settings in data1.vdz come back.
    fs::remove(scratch.path() / "data" / "misc" / "launcher_conf.txt");
    start();
    EXPECT_EQ(entries(launchDialog, languageCombo), (Strings{"English", "Deutsch"}));
    EXPECT_EQ(entries(launchDialog, detailCombo), (Strings{"Low", "Medium", "High"}));
    EXPECT_EQ(selection(launchDialog, detailCombo), "Medium");
}

} // namespace
