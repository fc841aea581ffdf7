// The launch dialog's lists that restart the launcher (language and mod) as a player confirms a
// choice with the mouse or the keyboard, the mod row and the editor buttons, and which option
// file each save writes with and without a mod.
#include "HeadlessBackend.h"
#include "LauncherTestSupport.h"

#include "launcher/DialogTemplates.h"
#include "launcher/LauncherApp.h"
#include "mods/ModManager.h"
#include "options/GameOptionManager.h"
#include "support/Logger.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::launcher;
using namespace launchertest;

constexpr int launch = 102;
constexpr int languageList = 1013, modLabel = 1024, modList = 1049, editorManual = 1055, editor = 1056;
constexpr int misplacedModsLine = 1062;

const std::string languagesEn = "Locale\n{\n   menu_language = 0\n   speech_language = 0\n   subtitle_language = 0\n}\n";

class ModRowFlowTest : public FlowTest {
protected:
    // A new launcher process in the base directory, on a back end of its own.
    void startLauncher()
    {
        app.reset();
        resetProcessState();
        backend = std::make_unique<headless::HeadlessBackend>();
        backend->getShell().setExecutablePath("velmora_launcher.exe");
        FlowTest::startLauncher();
    }

    // Plays a sequence of player actions on a list: "pick<n>" (mouse), "focus", "open"
    // (Alt+Down), "down", "up", "enter", "esc", "tab".
    void play(int list, const std::string& actions)
    {
        std::istringstream words(actions);
        std::string action;
        while (words >> action) {
            SCOPED_TRACE(action);
            if (action.rfind("pick", 0) == 0)
                ASSERT_TRUE(backend->pickComboEntry(launch, list, std::stoi(action.substr(4))));
            else if (action == "focus")
                ASSERT_TRUE(backend->focusControl(launch, list));
            else if (action == "open")
                ASSERT_TRUE(backend->openList());
            else if (action == "down")
                ASSERT_TRUE(backend->pressArrow(1));
            else if (action == "up")
                ASSERT_TRUE(backend->pressArrow(-1));
            else if (action == "enter")
                ASSERT_TRUE(backend->pressEnter());
            else if (action == "esc")
                ASSERT_TRUE(backend->pressEscape());
            else if (action == "tab")
                ASSERT_TRUE(backend->pressTab());
            else
                FAIL() << "unknown action";
        }
    }

    fs::path base() const override { return game.empty() ? dir.path() : game; }
    // A game directory of its own for one case of a table (the working directory, which may be
    // inside the previous case's directory, cannot be removed on Windows).
    void useGameDirectory(const std::string& name)
    {
        game = dir.path() / name;
        fs::create_directories(game);
    }

    fs::path game;
};

// Two mods, "Alpha" and "Beta", neither active; the player's base options choose English.
void writeTwoMods(const fs::path& base)
{
    writeGameDirectory(base, languagesEn);
    for (const char* folder : {"alpha", "beta"}) {
        writeMod(base, folder, std::string(1, static_cast<char>(std::toupper(folder[0]))) + (folder + 1));
        writeLocale(base / "mods" / folder);
    }
}

const struct CommitCase {
    const char* name;
    const char* actions;
    bool changes;
    int shownAfter; // the list's current entry afterwards (when nothing changed)
} commitCases[] = {
    {"MousePick", "pick1", true, 1},
    {"OpenArrowsEnter", "focus open down enter", true, 1},
    {"OpenArrowsEsc", "focus open down esc", false, 0},
    {"ClosedArrowsThenEnter", "focus down enter", true, 1},
    {"ClosedArrowsThenTab", "focus down tab", true, 1},
    {"ClosedArrowsOnly", "focus down", false, 1},
    {"ClosedArrowsBackToTheSameEntryThenTab", "focus down up tab", false, 0},
    {"OpenAndCloseOnTheSameEntry", "focus open enter", false, 0},
    {"MousePickOfTheSameEntry", "pick0", false, 0},
};

TEST_F(ModRowFlowTest, TheLanguageListChangesOnlyWhenTheChoiceIsConfirmed)
{
    writeTwoMods(base());
    for (const CommitCase& c : commitCases) {
        SCOPED_TRACE(c.name);
        startLauncher();
        // The start-up's first pass has written the base directory's file in the saved layout.
        const std::string baseBefore = testsupport::readFile(base() / "config/options.txt");
        ASSERT_EQ(backend->comboSelection(launch, languageList), "English");
        play(languageList, c.actions);
        if (c.changes) {
            ASSERT_EQ(starts().size(), 1u);
            EXPECT_EQ(starts()[0].file, "velmora_launcher.exe");
            EXPECT_TRUE(backend->getWindows().isQuitPosted());
            EXPECT_EQ(savedOption(base() / "config/options.txt", "Locale", "menu_language"), "1");
            // The Enter that confirmed the list pressed nothing else.
            EXPECT_EQ(starts().size(), 1u);
        } else {
            EXPECT_TRUE(starts().empty());
            EXPECT_FALSE(backend->getWindows().isQuitPosted());
            EXPECT_EQ(backend->control(launch, languageList)->current, c.shownAfter);
            EXPECT_EQ(testsupport::readFile(base() / "config/options.txt"), baseBefore);
        }
        app.reset();
        resetProcessState(); // the exit save
        testsupport::writeFile(base() / "config/options.txt", languagesEn);
    }
}

TEST_F(ModRowFlowTest, ALanguageEntryAlreadyInEffectNeitherSavesNorRestarts)
{
    writeTwoMods(base());
    startLauncher();
    const std::string baseBefore = testsupport::readFile(base() / "config/options.txt");
    // "Mixed" names no option values, so every one of them holds already.
    ASSERT_TRUE(backend->pickComboText(launch, languageList, "Mixed"));
    EXPECT_TRUE(starts().empty());
    EXPECT_FALSE(backend->getWindows().isQuitPosted());
    EXPECT_EQ(testsupport::readFile(base() / "config/options.txt"), baseBefore);
    // The list shows again the entry that matches the options, and Play then starts the game
    // as usual.
    EXPECT_EQ(backend->comboSelection(launch, languageList), "English");
    ASSERT_TRUE(backend->pressEnter());
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].file, "velmora.exe");
}

TEST_F(ModRowFlowTest, TheModListChangesOnlyWhenTheChoiceIsConfirmed)
{
    writeTwoMods(base());
    for (const CommitCase& c : commitCases) {
        SCOPED_TRACE(c.name);
        fs::remove(base() / "mods/active.txt");
        startLauncher();
        ASSERT_EQ(backend->comboSelection(launch, modList), "(no mod)");
        play(modList, c.actions);
        const fs::path active = base() / "mods/active.txt";
        if (c.changes) {
            ASSERT_EQ(starts().size(), 1u);
            EXPECT_EQ(starts()[0].file, "velmora_launcher.exe");
            EXPECT_TRUE(fs::equivalent(starts()[0].directory, base()));
            EXPECT_TRUE(backend->getWindows().isQuitPosted());
            EXPECT_EQ(testsupport::readFile(active), "alpha");
        } else {
            EXPECT_TRUE(starts().empty());
            EXPECT_FALSE(backend->getWindows().isQuitPosted());
            EXPECT_EQ(backend->control(launch, modList)->current, c.shownAfter);
            EXPECT_FALSE(fs::exists(active));
        }
    }
}

TEST_F(ModRowFlowTest, TheModListNamesEveryInstalledModAndShowsTheActiveOne)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> mods; // folder, display name
        const char* active;
        std::vector<std::string> entries;
        const char* current;
    } cases[] = {
        {"NoMods", {}, nullptr, {}, ""},
        {"OneMod", {{"solo", "Solo Trip"}}, nullptr, {"(no mod)", "Solo Trip"}, "(no mod)"},
        {"SeveralModsOneActive",
         {{"zed", "Zed"}, {"alpha", "Alpha"}, {"mid", "Middle"}},
         "mid",
         {"(no mod)", "Alpha", "Middle", "Zed"},
         "Middle"},
        {"SharedDisplayName",
         {{"second", "Shared"}, {"first", "Shared"}, {"other", "Other"}},
         "first",
         {"(no mod)", "Other", "Shared (first)", "Shared (second)"},
         "Shared (first)"},
        {"ActiveModWhoseFolderIsGone", {{"solo", "Solo Trip"}}, "ghost", {"(no mod)", "Solo Trip"}, "(no mod)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useGameDirectory(c.name);
        writeGameDirectory(base(), languagesEn);
        for (const auto& [folder, name] : c.mods) {
            writeMod(base(), folder, name);
            writeLocale(base() / "mods" / folder);
        }
        if (c.active != nullptr)
            writeActiveMod(base(), c.active);
        startLauncher();
        const bool any = !c.mods.empty();
        for (int id : {modLabel, modList}) {
            EXPECT_EQ(backend->control(launch, id)->visible, any) << id;
            EXPECT_EQ(backend->control(launch, id)->enabled, any) << id;
        }
        if (any) {
            EXPECT_EQ(backend->comboEntries(launch, modList), c.entries);
            EXPECT_EQ(backend->comboSelection(launch, modList), c.current);
        }
        EXPECT_EQ(backend->control(launch, modLabel)->text, "EN launcher_mod");
    }
}

TEST_F(ModRowFlowTest, EachEntryOfASharedNameChoosesItsOwnFolderAndEntryZeroNoMod)
{
    writeGameDirectory(base(), languagesEn);
    for (const char* folder : {"first", "second"}) {
        writeMod(base(), folder, "Shared");
        writeLocale(base() / "mods" / folder);
    }
    const std::pair<int, const char*> choices[] = {{1, "first"}, {2, "second"}, {0, ""}};
    for (const auto& [entry, folder] : choices) {
        SCOPED_TRACE(folder);
        startLauncher();
        ASSERT_TRUE(backend->pickComboEntry(launch, modList, entry == 0 ? 0 : entry));
        // Picking the entry already current changes nothing: choose it from another one.
        if (starts().empty()) {
            ASSERT_TRUE(backend->pickComboEntry(launch, modList, entry == 1 ? 2 : 1));
            startLauncher();
            ASSERT_TRUE(backend->pickComboEntry(launch, modList, entry));
        }
        ASSERT_EQ(starts().size(), 1u);
        EXPECT_EQ(starts()[0].file, "velmora_launcher.exe");
        EXPECT_EQ(testsupport::readFile(base() / "mods/active.txt"), folder);
        // The restarted launcher shows the choice as the current entry.
        startLauncher();
        EXPECT_EQ(backend->control(launch, modList)->current, entry);
        EXPECT_EQ(game::getModManager().getActiveModName(), folder);
    }
}

TEST_F(ModRowFlowTest, TheEditorButtonsAreOfferedOnlyWhenTheirFilesAreInTheBaseDirectory)
{
    const struct {
        const char* file; // written into the base directory, or null
        bool editorShown;
        bool manualShown;
    } cases[] = {
        {nullptr, false, false},
        {"Duskfield Editor.exe", true, false},
        {"DuskfieldEditor.exe", true, false},
        {"Editor Manual.rtf", false, true},
        {"EditorManual.rtf", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file != nullptr ? c.file : "none");
        useGameDirectory(c.file != nullptr ? c.file : "none");
        writeGameDirectory(base(), languagesEn);
        // A mod is active, so the working directory is the mod's folder: the files are still
        // looked for in the base directory, and copies in the mod's folder count for nothing.
        writeMod(base(), "mymod", "My Mod");
        writeLocale(base() / "mods/mymod");
        writeActiveMod(base(), "mymod");
        testsupport::writeFile(base() / "mods/mymod/Duskfield Editor.exe", "x");
        if (c.file != nullptr)
            testsupport::writeFile(base() / c.file, "x");
        startLauncher();
        EXPECT_EQ(backend->control(launch, editor)->visible, c.editorShown);
        EXPECT_EQ(backend->control(launch, editor)->enabled, c.editorShown);
        EXPECT_EQ(backend->control(launch, editorManual)->visible, c.manualShown);
        EXPECT_EQ(backend->control(launch, editorManual)->enabled, c.manualShown);
        EXPECT_EQ(backend->click(launch, editor), c.editorShown);
        if (c.editorShown) {
            ASSERT_EQ(starts().size(), 1u);
            EXPECT_EQ(starts()[0].file, c.file);
            EXPECT_TRUE(fs::equivalent(starts()[0].directory, base()));
        }
    }
}

// The player's file of the base directory and of the mod, with values of their own.
const std::string baseOptions = languagesEn + "Sounds\n{\n   music_volume = 40\n}\nNet\n{\n   net_player_name = Wanderer\n}\n";
const std::string modOptions = languagesEn + "Sounds\n{\n   music_volume = 50\n}\nNet\n{\n   net_player_name = Player\n}\n";

TEST_F(ModRowFlowTest, EverySaveWritesTheFileOfTheFolderTheOptionsWereLoadedFrom)
{
    const struct {
        const char* name;
        bool withMod;
        const char* action; // "launch", "language", "mod", "close"
    } cases[] = {
        {"LaunchWithoutMod", false, "launch"},  {"LaunchWithMod", true, "launch"},
        {"LanguageWithoutMod", false, "language"}, {"LanguageWithMod", true, "language"},
        {"ModChangeFromNoMod", false, "mod"},   {"ModChangeFromMod", true, "mod"},
        {"CloseWithMod", true, "close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useGameDirectory(c.name);
        writeGameDirectory(base(), baseOptions);
        writeMod(base(), "longnight", "Long Night", modOptions);
        writeLocale(base() / "mods/longnight");
        writeMod(base(), "other", "Other");
        writeLocale(base() / "mods/other");
        if (c.withMod)
            writeActiveMod(base(), "longnight");
        const fs::path baseFile = base() / "config/options.txt";
        const fs::path modFile = base() / "mods/longnight/config/options.txt";
        startLauncher();
        // The start-up's first pass has written the base directory's file in the saved layout.
        const std::string baseBefore = testsupport::readFile(baseFile);
        const std::string modBefore = testsupport::readFile(modFile);

        // A choice in the dialog: vertical sync on.
        ASSERT_TRUE(backend->click(launch, 1025));
        const std::string action = c.action;
        if (action == "launch")
            ASSERT_TRUE(backend->click(launch, 1));
        else if (action == "language")
            ASSERT_TRUE(backend->pickComboText(launch, languageList, "Deutsch"));
        else if (action == "mod")
            ASSERT_TRUE(backend->pickComboEntry(launch, modList, c.withMod ? 0 : 2));
        else
            backend->closeWindow();
        ASSERT_TRUE(backend->getWindows().isQuitPosted());
        exitProcess();

        const fs::path choiceFile = c.withMod ? modFile : baseFile;
        // Closing the window applies no choice of the dialog; the other actions do.
        EXPECT_EQ(savedOption(choiceFile, "Display", "render_use_vsync"), action == "close" ? "0" : "1")
            << "the choice went astray";
        const std::string language = action == "language" ? "1" : "0";
        EXPECT_EQ(savedOption(choiceFile, "Locale", "menu_language"), language);
        if (c.withMod) {
            // The base game's file keeps its own values; only a language change reaches it,
            // with the three languages alone.
            EXPECT_EQ(savedOption(baseFile, "Display", "render_use_vsync"), "0");
            EXPECT_EQ(savedOption(baseFile, "Sounds", "music_volume"), "40");
            EXPECT_EQ(savedOption(baseFile, "Net", "net_player_name"), "Wanderer");
            for (const char* key : {"menu_language", "speech_language", "subtitle_language"})
                EXPECT_EQ(savedOption(baseFile, "Locale", key), language) << key;
            if (action != "language") {
                EXPECT_EQ(testsupport::readFile(baseFile), baseBefore) << "the base file was rewritten";
            }
        } else {
            EXPECT_EQ(testsupport::readFile(modFile), modBefore) << "the mod's file was written without the mod";
        }
    }
}

// A mod folder spelt with capitals, named in mods/active.txt as on disk or in any other letter
// case: the list shows it, its option file is the one used, and Play passes the folder as the
// list has it.
TEST_F(ModRowFlowTest, AnActiveNameInAnotherLetterCaseIsThatMod)
{
    for (const char* active : {"MyMod", "MYMOD", "mymod"}) {
        SCOPED_TRACE(active);
        useGameDirectory(active);
        writeGameDirectory(base(), baseOptions);
        writeMod(base(), "MyMod", "My Mod", modOptions);
        writeLocale(base() / "mods/MyMod");
        writeMod(base(), "other", "Other");
        writeLocale(base() / "mods/other");
        writeActiveMod(base(), active);
        startLauncher();
        EXPECT_EQ(backend->comboSelection(launch, modList), "My Mod");
        EXPECT_EQ(game::getModManager().getActiveModIndex(), 0);
        ASSERT_TRUE(backend->click(launch, 1025)); // vertical sync on
        ASSERT_TRUE(backend->click(launch, 1));
        ASSERT_EQ(starts().size(), 1u);
        EXPECT_EQ(starts()[0].file, "velmora.exe");
        EXPECT_EQ(starts()[0].arguments, "-mod=mymod -menu_language=0 -speech_language=0 -subtitle_language=0");
        EXPECT_TRUE(fs::equivalent(starts()[0].directory, base()));
        exitProcess();
        // The choice went into the mod's file, which the player's values came from.
        EXPECT_EQ(savedOption(base() / "mods/MyMod/config/options.txt", "Display", "render_use_vsync"), "1");
        EXPECT_EQ(savedOption(base() / "mods/MyMod/config/options.txt", "Net", "net_player_name"), "Player");
        EXPECT_EQ(savedOption(base() / "config/options.txt", "Display", "render_use_vsync"), "0");
    }
}

// Mods installed the wrong way: the line below the mod list names the first and counts the
// rest, in the player's language (in English where the language lacks the text), and the log
// names each with its fix. Without such an entry the line stays hidden; nothing in mods/ is
// touched.
TEST_F(ModRowFlowTest, TheLineBelowTheModListNamesModsInstalledTheWrongWay)
{
    const std::string languagesDe = "Locale\n{\n   menu_language = 1\n   speech_language = 1\n   subtitle_language = 1\n}\n";
    const struct {
        const char* name;
        std::vector<std::string> files; // below mods/
        std::string options;
        const char* line;                 // "" for a hidden line
    } cases[] = {
        {"OnlyMods", {}, languagesEn, ""},
        {"Zipped", {"irontrial.zip"}, languagesEn, "irontrial.zip in the mods folder is not unpacked; see launcher.log"},
        {"NestedZippedAndBare",
         {"IronTrial-1.2/irontrial/description.txt", "irontrial.zip", "notes/readme.txt"},
         languagesEn,
         "IronTrial-1.2 in the mods folder is a mod one folder too deep; 2 more entries are not mods, see launcher.log"},
        {"ZippedInGerman", {"Tom&Jerry.zip", "x.7z"}, languagesDe, "Tom&&Jerry.zip ist nicht entpackt; 1 more entry is not a mod, see launcher.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useGameDirectory(c.name);
        writeGameDirectory(base(), c.options);
        writeMod(base(), "solo", "Solo");
        writeLocale(base() / "mods/solo");
        testsupport::writeFile(base() / "data/locale/de/gui.txt",
                               guiFile("de") + "launcher_mods_archive = <entry> ist nicht entpackt\n");
        for (const std::string& file : c.files)
            testsupport::writeFile(base() / "mods" / file, "PK");
        fs::current_path(base());
        util::Logger::createInstance("launcher.log");
        startLauncher();
        const headless::HeadlessControl* line = backend->control(launch, misplacedModsLine);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->visible, *c.line != '\0');
        if (*c.line != '\0') {
            EXPECT_EQ(line->text, c.line);
        }
        // The mod row is there as ever.
        EXPECT_TRUE(backend->control(launch, modList)->visible);
        app.reset();
        resetProcessState();
        util::Logger::destroyInstance();
        const std::string log = fs::exists(base() / "launcher.log") ? testsupport::readFile(base() / "launcher.log") : "";
        for (const std::string& file : c.files) {
            const std::string entry = "mods/" + file.substr(0, file.find('/')) + ": ";
            EXPECT_NE(log.find(entry), std::string::npos) << entry;
            EXPECT_EQ(testsupport::readFile(base() / "mods" / file), "PK") << file;
        }
        if (c.files.empty()) {
            EXPECT_EQ(log, "");
        }
    }
}

// The line lies below the mod row and clear of every other control of the launch dialog (a
// combo box counted by its closed height), inside the dialog.
TEST_F(ModRowFlowTest, TheLineAboutMisplacedModsOverlapsNoOtherControl)
{
    const DialogTemplate& dialog = launchDialogTemplate();
    const ControlTemplate* line = findControlTemplate(dialog, misplacedModsLine);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->visible);
    EXPECT_LE(line->x + line->width, dialog.width);
    EXPECT_LE(line->y + line->height, dialog.height);
    const ControlTemplate* list = findControlTemplate(dialog, modList);
    constexpr int closedComboHeight = 14;
    EXPECT_GE(line->y, list->y + closedComboHeight);
    for (const ControlTemplate& other : dialog.controls) {
        if (other.id == misplacedModsLine)
            continue;
        const int height = other.kind == ControlKind::comboBox ? closedComboHeight : other.height;
        const bool apart = other.x + other.width <= line->x || line->x + line->width <= other.x ||
                           other.y + height <= line->y || line->y + line->height <= other.y;
        EXPECT_TRUE(apart) << "overlaps control " << other.id;
    }
}

} // namespace
