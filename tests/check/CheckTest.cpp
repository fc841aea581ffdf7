// The game-directory checker: a table of small broken game directories, each with the exact
// finding lines it gives; the demo game directory checks clean; the command line and its exit
// codes.
#include "TestSupport.h"

#include "check/CheckCommand.h"
#include "check/GameChecker.h"
#include "launcher/DialogTemplates.h"
#include "options/OptionDefinition.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tarnwick::check::CheckReport;
using tarnwick::check::CheckRequest;
using Files = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

// Marks a file of the clean game directory that a case removes.
const std::string removed = "<removed>";

// The Gui keys the launcher asks for: the window caption and the controls' captions.
std::set<std::string> launcherKeys()
{
    // The window caption is added by hand before the controls' texts; the set keeps each key once
    // and sorted, so a caption shared by several controls gives a single line of each Gui file.
    std::set<std::string> keys{"launcher_window_caption"};
    for (const auto* dialog : tarnwick::launcher::templates()) {
        for (const auto& control : dialog->controls) {
            // A control with an empty text has no key to ask for and is skipped.
            if (*control.text != '\0')
                keys.insert(control.text);
        }
    }
    return keys;
}

std::string guiTexts(const std::string& language)
{
    std::string text;
    // Each key maps to the language id followed by the key, as in "de launcher_ok", so every
    // language has every key and the two languages' files differ.
    for (const std::string& key : launcherKeys())
        text += key + " = " + language + " " + key + "\n";
    // The three value names the combo settings use get texts too; the check boxes' values true and
    // false get none, and the clean game still checks clean, as the summary test of the command
    // shows.
    return text + "level_low = " + language + " low\nlevel_any = " + language + " any\nlevel_custom = " + language +
           " custom\n";
}

std::string comboSetting(const std::string& name, const std::string& option, const std::string& catchAll = "level_any")
{
    // Two values: level_low at position 0 sets the option to 0, and the catch-all at position 1
    // sets no option, which the shadowed-value cases treat as matching whatever the options hold.
    // Each call gives twelve lines: name, brace, and five lines for each value.
    return name + "\n{\n   level_low\n   {\n      _POSITION = 0\n      " + option + " = 0\n   }\n   " + catchAll +
           "\n   {\n      _POSITION = 1\n   }\n}\n";
}

std::string checkBoxSetting(const std::string& name, const std::string& option)
{
    // A check box's two values, true and false, set the option to 1 and 0. Each call gives eleven
    // lines.
    return name + "\n{\n   true\n   {\n      " + option + " = 1\n   }\n   false\n   {\n      " + option +
           " = 0\n   }\n}\n";
}

// Every setting that a control of the dialogs shows.
std::string launcherSettings()
{
    return comboSetting("Language", "menu_language") + comboSetting("GraphicsDetail", "texture_detail_level", "level_custom") +
           comboSetting("Texture Detail Level", "shadows_level") + comboSetting("Anisotropic Filtering", "anisotrophy") +
           comboSetting("Antialiasing", "antialias_samples") + checkBoxSetting("VSync", "render_use_vsync") +
           checkBoxSetting("Fullscreen", "windowed") + checkBoxSetting("Extra Gamma Effects", "extra_gamma_effects") +
           checkBoxSetting("Render Glow", "render_glow") + checkBoxSetting("DistortionEffects", "render_distortion") +
           checkBoxSetting("High Quality Video", "high_quality_video") + checkBoxSetting("Sounds", "sounds_enabled") +
           checkBoxSetting("Eax", "sound_use_eax") + checkBoxSetting("Multiple Input", "multiple_input_devices_enabled");
}

// A small game directory that checks clean: two languages, three banks, every setting.
Files cleanGame()
{
    // Paths are relative to the game directory; writeGame packs those under data/locale/ into
    // data1.vdz, so findings on them carry that archive's name. In configuration.txt $$ stands for
    // each language id, as the missing-bank-file case shows with data/locale/de/speech.txt.
    return {
        {"data/misc/launcher_conf.txt", launcherSettings()},
        {"data/misc/default_game_options.txt", "Graphics\n{\n   texture_detail_level = 50\n}\n"},
        {"data/locale/locales.txt",
         "Ids\n{\n   0 = en\n   1 = de\n}\nEnglishNames\n{\n   en = English\n   de = German\n}\n"},
        {"data/locale/configuration.txt", "Gui\n{\n   data/locale/$$/gui.txt\n}\nSpeech\n{\n   data/locale/$$/speech.txt\n}\n"
                                          "Subtitles\n{\n   data/locale/$$/subtitles.txt\n}\n"},
        {"data/locale/en/gui.txt", guiTexts("en")},
        {"data/locale/de/gui.txt", guiTexts("de")},
        {"data/locale/en/speech.txt", "intro = Hello\n"},
        {"data/locale/de/speech.txt", "intro = Hallo\n"},
        {"data/locale/en/subtitles.txt", "intro = Hello\n"},
        {"data/locale/de/subtitles.txt", "intro = Hallo\n"},
    };
}

// Members written into a zip archive; crc, when not 0, is written instead of the right one
// (the bytes are then stored as they are).
struct Member {
    std::string name;
    std::string data;
    // 0 lets minizip deflate the data and compute the checksum; any other value makes a raw
    // member, stored uncompressed under exactly this checksum whether or not it matches the bytes.
    unsigned long crc = 0;
};

void writeZip(const fs::path& path, const std::vector<Member>& members)
{
    // APPEND_STATUS_CREATE starts a new archive, replacing any file already at that path.
    zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const Member& member : members) {
        // A raw member passes method 0 (stored), level 0 and the raw flag, so the bytes go in as
        // given; otherwise they are deflated at the default level. The last argument, 0, keeps the
        // member out of the zip64 format.
        const bool raw = member.crc != 0;
        ASSERT_EQ(zipOpenNewFileInZip2_64(zip, member.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                          raw ? 0 : Z_DEFLATED, raw ? 0 : Z_DEFAULT_COMPRESSION, raw ? 1 : 0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, member.data.data(), static_cast<unsigned>(member.data.size())), ZIP_OK);
        // In raw mode minizip computes neither size nor checksum, so the raw close supplies the
        // uncompressed size and the chosen checksum; the damaged-member case relies on that
        // checksum not matching.
        ASSERT_EQ(raw ? zipCloseFileInZipRaw64(zip, member.data.size(), member.crc) : zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory and the end record that locate the members; until then
    // the file holds no member list.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Writes the game directory: the texts packed into data1.vdz (where a mod's folder still sees
// them), every other file loose.
void writeGame(const fs::path& directory, const Files& files)
{
    std::vector<Member> texts;
    // A file marked removed is skipped, so the clean game's copy of that path does not exist at
    // all, loose or packed.
    for (const auto& [path, content] : files) {
        if (content == removed)
            continue;
        // rfind from position 0 can match only at the start, so this is a prefix test for paths
        // under data/locale/.
        if (path.rfind("data/locale/", 0) == 0)
            texts.push_back({path, content});
        else
            testsupport::writeFile(directory / path, content);
    }
    // zipOpen64 creates no folders, so the game directory must exist before the archive is opened
    // inside it.
    fs::create_directories(directory);
    // The archive is written even when a case leaves no text in it, so data1.vdz is always there
    // as a package.
    writeZip(directory / "data1.vdz", texts);
}

// The findings as --verbose prints them: each with the findings folded into it.
Lines findingLines(const CheckReport& report)
{
    Lines lines;
    // true asks formatFinding for the --verbose form, in which each finding's consequences follow
    // it indented on lines of their own, after "; and N more finding that follows from it:"; the
    // cases' expected texts are written in this form.
    for (const auto& finding : report.findings)
        lines.push_back(tarnwick::check::formatFinding(finding, true));
    return lines;
}

struct BrokenGame {
    // mods defaults to activeFile and modFolder to empty; only the cases that check one mod or
    // every mod pass them.
    BrokenGame(const char* name, Files files, Lines expected, CheckRequest::Mods mods = CheckRequest::Mods::activeFile,
               std::string modFolder = std::string())
        : name(name), files(std::move(files)), expected(std::move(expected)), mods(mods), modFolder(std::move(modFolder))
    {
    }
    // Points at a literal of the case table; it is also the instance's test name, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    Files files; // added to the clean game, or replacing its files; removed deletes one
    // Every finding line in the order the report gives them; an empty list means the game must
    // check clean.
    Lines expected;
    CheckRequest::Mods mods;
    std::string modFolder;
};

// Lets gtest print a failing case by its name instead of a dump of the struct's bytes.
void PrintTo(const BrokenGame& game, std::ostream* out)
{
    *out << game.name;
}

const std::string conf = "data/misc/launcher_conf.txt";
const std::string defaults = "data/misc/default_game_options.txt";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The settings with a catch-all of GraphicsDetail and Anisotropic Filtering that names one more
// option, so that locking the option of their first value leaves each control enabled.
std::string partlyLockable(const std::string& settings)
{
    std::string text = replaced(settings, comboSetting("GraphicsDetail", "texture_detail_level", "level_custom"),
                                "GraphicsDetail\n{\n   level_low\n   {\n      _POSITION = 0\n      texture_detail_level = "
                                "0\n   }\n   level_custom\n   {\n      _POSITION = 1\n      shadows_level = 0\n   }\n}\n");
    // level_any now names antialias_samples, so locking anisotrophy alone still leaves this
    // control a value to choose and the control enabled.
    return replaced(text, comboSetting("Anisotropic Filtering", "anisotrophy"),
                    "Anisotropic Filtering\n{\n   level_low\n   {\n      _POSITION = 0\n      anisotrophy = 0\n   }\n"
                    "   level_any\n   {\n      _POSITION = 1\n      antialias_samples = 0\n   }\n}\n");
}

std::string withoutLine(const std::string& text, const std::string& start)
{
    // Every kept line gets a newline, a last line that had none included. A caller passes a key
    // followed by a space, as in "launcher_ok ", so that longer keys sharing its start are kept.
    std::istringstream in(text);
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(start, 0) != 0)
            out += line + "\n";
    }
    return out;
}

// text as UTF-16 (little-endian, with its byte-order mark), as some editors save it.
std::string utf16(const std::string& text)
{
    // After the byte-order mark each byte gets a zero high byte; that is UTF-16 only for ASCII
    // text, which is all the cases pass.
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// The texts of the launch dialog's optional controls (mod row, editor buttons) left out.
std::string withoutOptionalTexts(const std::string& texts)
{
    // Each call removes one key; the trailing spaces keep the launcher_editor call from also
    // removing launcher_editor_manual, which has a call of its own.
    return withoutLine(withoutLine(withoutLine(texts, "launcher_mod "), "launcher_editor "), "launcher_editor_manual ");
}

std::string missingLauncherText(const std::string& key, const std::string& language)
{
    return "data1.vdz/data/locale/configuration.txt:1:Gui: error: missing-launcher-text: the launcher needs key \"" + key +
           "\" in the Gui bank, and language " + language +
           " lacks it: the launcher shows the key or \"(LOCALIZATION MISSING)\" instead; add the key to a Gui file of that "
           "language";
}

const std::vector<BrokenGame>& brokenGames()
{
    // Built on the first call and kept for the run. Each case's files are laid over the clean
    // game, so every finding comes from what the case changes. The NUL-byte case gives its length,
    // 43, since a literal with an embedded NUL would otherwise end there when made a string; the
    // non-UTF-8 case splits its literal after the hex escapes, since a following e would extend
    // the last escape.
    static const std::vector<BrokenGame> games = {
        {"BraceOnTheNameLine",
         {{conf, launcherSettings() + "Broken {\n"}},
         {"data/misc/launcher_conf.txt:160: error: brace-on-name-line: \"Broken {\" opens no group: the brace must stand "
          "on a line of its own below the name, and the lines after it are read as part of the enclosing group; move the "
          "\"{\" to the next line"}},
        // Structure: what the reader drops or replaces, with the line; what follows in the same
        // file is folded into the first such finding.
        {"GroupWithoutItsClosingBrace",
         {{defaults, "Graphics\n{\n   texture_detail_level = 50\n\nDisplay\n{\n   gamma = 1.5\n}\n"}},
         {"data/misc/default_game_options.txt:1:Graphics: error: unclosed-group: group \"Graphics\" has no closing "
          "\"}\": everything after line 1 to the end of the file is read as part of it; its \"}\" is probably missing "
          "before line 5 (\"Display\", the next name at its level): add it there; and 1 more finding that follows from "
          "it:\n"
          "  data/misc/default_game_options.txt:7:Graphics/Display/gamma: warning: unread-key: options are read only "
          "from groups at the top level of the file; move the key into the group of its category"}},
        {"ClosingBraceOutsideEveryGroup",
         {{conf, replaced(launcherSettings(), "Multiple Input\n", "}\nMultiple Input\n")}},
         {"data/misc/launcher_conf.txt:149: error: unmatched-brace: \"}\" closes no group: the reader stops here, and the "
          "11 lines with text after it are never read; remove it, or the \"{\" it was meant to close is missing; and 1 "
          "more finding that follows from it:\n"
          "  data/misc/launcher_conf.txt: error: missing-setting: setting \"Multiple Input\" is missing: the advanced "
          "dialog shows an unchecked box and choosing in it changes nothing; add the setting to the file"}},
        {"TextBehindABraceAndABraceThatOpensNothing",
         {{defaults, "Graphics\n{ texture_detail_level = 50\n{\n   shadows_level = 1\n}\n"}},
         {"data/misc/default_game_options.txt:2:Graphics: error: text-after-brace: \"{ texture_detail_level = 50\": the "
          "text after the brace is dropped; put it on a line of its own; and 1 more finding that follows from it:\n"
          "  data/misc/default_game_options.txt:3:Graphics: error: stray-brace: \"{\" opens no group (a group's name "
          "stands on the line before its \"{\"): the brace is dropped; remove it, or put the group's name on the line "
          "before it"}},
        {"GroupDefinedTwice",
         {{defaults, "Graphics\n{\n   texture_detail_level = 50\n}\nDisplay\n{\n}\nGraphics\n{\n   shadows_level = 1\n}\n"}},
         {"data/misc/default_game_options.txt:1:Graphics: error: duplicate-group: group \"Graphics\" is defined again on "
          "line 8: the reader keeps only that later one, so everything in this one is lost; merge the two into one "
          "group"}},
        // Encoding: one finding, and the file is read no further.
        {"OptionFileSavedAsUtf16",
         {{defaults, utf16("Graphics\n{\n   texture_detail_level = 50\n}\n")}},
         {"data/misc/default_game_options.txt:1: error: not-utf8: the file is saved as UTF-16 (it starts with a UTF-16 "
          "byte-order mark): save it as UTF-8"}},
        {"ModDescriptionSavedAsUtf16",
         {{"mods/mymod/description.txt", utf16("My Mod\n")}},
         {"mods/mymod/description.txt:1: error: not-utf8: the file is saved as UTF-16 (it starts with a UTF-16 "
          "byte-order mark): save it as UTF-8"}},
        {"NulBytesWithoutAByteOrderMark",
         {{defaults, std::string("Graphics\n{\n   texture_detail_level = 50\0\n}\n", 43)}},
         {"data/misc/default_game_options.txt:3: error: not-utf8: the file holds NUL bytes, as a file saved as UTF-16 "
          "or UTF-32 does: save it as UTF-8"}},
        {"TextThatIsNotUtf8",
         {{"data/locale/de/gui.txt", guiTexts("de") + "greeting = Gr\xFC\xDF" "e\n"},
          {"data/locale/en/gui.txt", guiTexts("en") + "greeting = Greetings\n"}},
         {"data1.vdz/data/locale/de/gui.txt:31: error: invalid-utf8: bytes that are not UTF-8: the launcher shows a "
          "replacement character in their place; save the file as UTF-8"}},
        {"MisspeltSetting",
         {{conf, replaced(launcherSettings(), "VSync\n", "VSinc\n")}},
         {"data/misc/launcher_conf.txt:61: error: missing-setting: setting \"VSync\" is missing: the launch dialog "
          "shows an unchecked box and choosing in it changes nothing; the file has a setting \"VSinc\" that no dialog "
          "shows: did you mean \"VSync\"?"}},
        {"KeysTheLauncherNeverReads",
         {{conf, "stray = 1\n" + replaced(launcherSettings(), "VSync\n{\n", "VSync\n{\n   note = x\n")}},
         {"data/misc/launcher_conf.txt:1:stray: warning: unread-key: the launcher never reads this key: only keys inside "
          "a value's group are option values; move it into one, or delete it",
          "data/misc/launcher_conf.txt:64:VSync/note: warning: unread-key: the launcher never reads this key: only keys "
          "inside a value's group are option values; move it into one, or delete it"}},
        {"MissingSetting",
         {{conf, replaced(launcherSettings(), checkBoxSetting("Eax", "sound_use_eax"), "")}},
         {"data/misc/launcher_conf.txt: error: missing-setting: setting \"Eax\" is missing: the advanced dialog shows "
          "an unchecked box and choosing in it changes nothing; add the setting to the file"}},
        {"MissingLauncherConfiguration",
         {{conf, removed}},
         {"data/misc/launcher_conf.txt: error: missing-file: the launcher configuration is missing: both dialogs show "
          "empty lists and unchecked boxes; restore data1.vdz to data4.vdz from the game's installation"}},
        {"UnknownOption",
         {{conf, replaced(launcherSettings(), "texture_detail_level = 0", "texture_detial_level = 0")}},
         {"data/misc/launcher_conf.txt:18:GraphicsDetail/level_low/texture_detial_level: error: unknown-option: no option "
          "is called \"texture_detial_level\": choosing the value skips it, and the value is never shown as current; "
          "did you mean \"texture_detail_level\"?"}},
        {"ValueThatDoesNotConvert",
         {{conf, replaced(launcherSettings(), "texture_detail_level = 0", "texture_detail_level = high")}},
         {"data/misc/launcher_conf.txt:18:GraphicsDetail/level_low/texture_detail_level: error: bad-value: \"high\" is "
          "not an integer: choosing the value sets 0; write an integer"}},
        {"PositionThatIsNotAnInteger",
         {{conf, replaced(launcherSettings(), "_POSITION = 0\n      texture_detail_level",
                          "_POSITION = first\n      texture_detail_level")}},
         {"data/misc/launcher_conf.txt:17:GraphicsDetail/level_low/_POSITION: error: bad-position: \"first\" is not an "
          "integer: the value is appended in name order; write a whole number",
          "data/misc/launcher_conf.txt:13:GraphicsDetail: warning: position-hole: no value has _POSITION 0: the "
          "positions leave a hole; number the values without gaps",
          "data/misc/launcher_conf.txt:15:GraphicsDetail/level_low: error: shadowed-value: value \"level_custom\" comes "
          "first and matches whenever this one does, so this value is never shown as current; place this value before "
          "it"}},
        {"ValueAfterOneThatAlwaysMatches",
         {{conf, replaced(replaced(launcherSettings(), "_POSITION = 0\n      texture_detail_level",
                                   "_POSITION = 1\n      texture_detail_level"),
                          "level_custom\n   {\n      _POSITION = 1", "level_custom\n   {\n      _POSITION = 0")}},
         {"data/misc/launcher_conf.txt:15:GraphicsDetail/level_low: error: shadowed-value: value \"level_custom\" comes "
          "first and matches whenever this one does, so this value is never shown as current; place this value before "
          "it"}},
        {"ValuesNamingLockedOptions",
         {{"data/misc/locked_game_options.txt",
           "Graphics\n{\n   texture_detail_level = 100\n}\nDisplay\n{\n   anisotrophy = 0\n}\n"},
          {conf, partlyLockable(launcherSettings())}},
         // A locked option that a value sets to its locked value makes that value match always.
         {"data/misc/launcher_conf.txt:43:Anisotropic Filtering/level_low/anisotrophy: warning: locked-value: option "
          "anisotrophy is locked to this value, so this entry changes nothing; remove it",
          "data/misc/launcher_conf.txt:45:Anisotropic Filtering/level_any: error: shadowed-value: value \"level_low\" "
          "comes first and matches whenever this one does, so this value is never shown as current; place this value "
          "before it",
          "data/misc/launcher_conf.txt:18:GraphicsDetail/level_low/texture_detail_level: error: locked-value: option "
          "texture_detail_level is locked (read-only) to another value: choosing the value cannot set it, and the "
          "value is never shown as current; remove the entry or the lock"}},
        {"ValueWithoutTextInOneLanguage",
         {{"data/locale/de/gui.txt", withoutLine(guiTexts("de"), "level_custom")}},
         {"data/misc/launcher_conf.txt:20:GraphicsDetail/level_custom: error: missing-text: no text in the Gui bank for "
          "de: the value is not listed in that language; add the key to a Gui file of each of them"}},
        {"ValueOverwrittenByAPosition",
         {{conf, replaced(launcherSettings(), "GraphicsDetail\n{\n",
                          "GraphicsDetail\n{\n   level_high\n   {\n      _POSITION = 0\n      texture_detail_level = "
                          "100\n   }\n")},
          {"data/locale/en/gui.txt", guiTexts("en") + "level_high = High\n"},
          {"data/locale/de/gui.txt", guiTexts("de") + "level_high = Hoch\n"}},
         {"data/misc/launcher_conf.txt:15:GraphicsDetail/level_high: error: position-overwrite: another value's "
          "_POSITION takes this value's place, so it is never offered; give each value a _POSITION of its own"}},
        {"PositionsWithAHole",
         {{conf, replaced(launcherSettings(), "level_custom\n   {\n      _POSITION = 1",
                          "level_custom\n   {\n      _POSITION = 2")}},
         {"data/misc/launcher_conf.txt:13:GraphicsDetail: warning: position-hole: no value has _POSITION 1: the "
          "positions leave a hole; number the values without gaps"}},
        {"OptionFileProblems",
         {{defaults, "stray = 1\nGraphics\n{\n   texture_detial_level = 1\n   shadows_level = high\n   windowed = 1\n"
                     "   lighting_level = 150\n   texture_detail_level = 50\n   Nested\n   {\n      gamma = 1\n   }\n}\n"
                     "Display\n{\n   gamma = 1.5f\n}\n"}},
         {"data/misc/default_game_options.txt:1:stray: warning: unread-key: a key outside every group is never read: "
          "options belong in the group of their category; move it there",
          "data/misc/default_game_options.txt:7:Graphics/lighting_level: warning: out-of-range: 150 is above the "
          "maximum 100 of option lighting_level: the game may wrap it or refuse it; use a value up to 100",
          "data/misc/default_game_options.txt:5:Graphics/shadows_level: error: bad-value: \"high\" is not an integer "
          "for option shadows_level: the launcher reads whatever number the text starts with, or 0; write an integer",
          "data/misc/default_game_options.txt:4:Graphics/texture_detial_level: error: unknown-option: no option is "
          "called \"texture_detial_level\": the key is never read; did you mean \"texture_detail_level\"?",
          "data/misc/default_game_options.txt:6:Graphics/windowed: error: wrong-category: option windowed belongs in "
          "group \"Display\": here it is never read; move it there",
          "data/misc/default_game_options.txt:11:Graphics/Nested/gamma: warning: unread-key: options are read only from "
          "groups at the top level of the file; move the key into the group of its category"}},
        {"UnreadPlayerOptionFileKeptAside",
         {{"config/options.txt.unread", "Display\n{\n   screen_width = 1024\n}\n"}},
         {"config/options.txt.unread: warning: unread-option-file: the launcher could not read the player's option "
          "file and kept it here before saving a new one: none of its values are used; take what you need from it, "
          "then delete it"}},
        {"MissingLocaleList",
         {{"data/locale/locales.txt", removed}},
         {"data/locale/locales.txt: error: missing-file: the locale list is missing: no language is defined and every "
          "text is missing; restore data1.vdz to data4.vdz from the game's installation"}},
        {"LocaleIdsThatStopTheList",
         {{"data/locale/locales.txt", "Ids\n{\n   0 = en\n   1 = deu\n}\n"}},
         {"data1.vdz/data/locale/locales.txt:4:Ids/1: error: bad-locale-id: \"deu\" is not a two-character language id: the list "
          "is read no further; use a two-letter id such as en"}},
        {"LocaleIndexThatIsNotANumber",
         {{"data/locale/locales.txt", "Ids\n{\n   0 = en\n   x = de\n}\n"}},
         {"data1.vdz/data/locale/locales.txt:4:Ids/x: error: bad-locale-index: \"x\" is not a language index from 0 to 15: the "
          "list is read no further; number the languages from 0"}},
        {"BankWithoutGroup",
         {{"data/locale/configuration.txt", "Gui\n{\n   data/locale/$$/gui.txt\n}\nSpeech\n{\n   "
                                            "data/locale/$$/speech.txt\n}\n"}},
         {"data1.vdz/data/locale/configuration.txt: error: missing-bank: no group \"Subtitles\": that bank has no texts; "
          "add the group with the lines of its files, as the game's configuration.txt has it"}},
        {"BankFileMissingInOneLanguage",
         {{"data/locale/de/speech.txt", removed}},
         {"data1.vdz/data/locale/configuration.txt:7:Speech: error: missing-bank-file: \"data/locale/de/speech.txt\" (language "
          "de) does not exist or is empty: its texts are missing; add the file, or remove the line"}},
        {"LauncherKeyMissingInOneLanguage",
         {{"data/locale/de/gui.txt", withoutLine(guiTexts("de"), "launcher_ok ")}},
         {"data1.vdz/data/locale/de/gui.txt:launcher_ok: error: missing-launcher-text: the launcher needs key \"launcher_ok\" "
          "in the Gui bank, and language de lacks it: the launcher shows the key or \"(LOCALIZATION MISSING)\" "
          "instead; add the key to a Gui file of that language"}},
        {"ReferencesThatStayAsWritten",
         {{"data/locale/en/speech.txt", "intro = Hello $(nobody)\n"},
          {"data/locale/en/subtitles.txt", "intro = Hello $(open\n"}},
         {"data1.vdz/data/locale/en/speech.txt:1:intro: error: unresolved-reference: \"$(nobody)\" stays as written in language "
          "en: no bank defines \"nobody\"; define the key in a bank",
          "data1.vdz/data/locale/en/subtitles.txt:1:intro: error: unterminated-reference: \"$(\" without \")\" in language en: "
          "the rest of the text is shown as written; add the \")\""}},
        {"KeyMissingInOneLanguage",
         {{"data/locale/en/subtitles.txt", "intro = Hello\noutro = Bye\n"}},
         {"data1.vdz/data/locale/de/subtitles.txt:outro: warning: missing-translation: bank Subtitles has this key in en but "
          "not in de: add it to a file of that language's bank"}},
        {"FoldersThatAreNoMods",
         {{"mods/empty/readme.txt", "notes"}, {"mods/untitled/description.txt", "title = Untitled\n"}},
         {"mods/empty/description.txt: warning: mod-no-description: missing or empty: the folder \"empty\" is not a "
          "mod; give it a description.txt whose first line is the mod's name, or move it out of mods/",
          "mods/untitled/description.txt: error: mod-no-name: no line gives the mod's name (the first line that is "
          "not \"key = value\"): the folder \"untitled\" is not a mod; write the mod's name on the first line"}},
        {"OptionalControlTextsAreNotNeededWhereTheControlsAreHidden",
         {{"data/locale/en/gui.txt", withoutOptionalTexts(guiTexts("en"))},
          {"data/locale/de/gui.txt", withoutOptionalTexts(guiTexts("de"))}},
         {}},
        {"OptionalControlTextsAreNeededWhereTheControlsAreShown",
         {{"data/locale/en/gui.txt", withoutOptionalTexts(guiTexts("en"))},
          {"data/locale/de/gui.txt", withoutOptionalTexts(guiTexts("de"))},
          {"mods/solo/description.txt", "Solo\n"},
          {"DuskfieldEditor.exe", "x"}},
         {missingLauncherText("launcher_editor", "en"), missingLauncherText("launcher_editor", "de"),
          missingLauncherText("launcher_mod", "en"), missingLauncherText("launcher_mod", "de")}},
        {"ModsSharingAName",
         {{"mods/first/description.txt", "Shared\n"}, {"mods/second/description.txt", "Shared\n"}},
         {"mods/second/description.txt:1: warning: duplicate-mod-name: mod name \"Shared\" is also the name of "
          "mods/first: the launcher's mod list shows both with their folder names, \"Shared (first)\" and "
          "\"Shared (second)\"; give each mod a name of its own"}},
        {"ActiveModThatIsNotInstalled",
         {{"mods/active.txt", "ghost\n"}},
         {"mods/active.txt:1: error: active-mod-missing: no installed mod has the folder \"ghost\": the launcher runs "
          "without a mod; write the folder name of an installed mod, or nothing to play without one"}},
        {"ActiveModOutsideTheModsFolder",
         {{"mods/active.txt", "../data\n"}},
         {"mods/active.txt:1: error: active-mod-unsafe: \"../data\" is not a plain folder name inside mods: the "
          "launcher runs without a mod; write only the mod's folder name"}},
        // A trailing dot is dropped by Windows, so the launcher refuses the name even where a
        // folder of exactly that name exists (here, on a case-sensitive disk).
        // No folder "mymod." beside it: Windows drops a folder name's last dot, so such a folder
        // would be the mod "mymod" there and nothing natively.
        {"ActiveModNameEndingInADot",
         {{"mods/active.txt", "mymod.\n"}},
         {"mods/active.txt:1: error: active-mod-unsafe: \"mymod.\" is not a plain folder name inside mods: the "
          "launcher runs without a mod; write only the mod's folder name"}},
        {"ActiveModNameEndingInADotInAnotherLetterCase",
         {{"mods/mymod/description.txt", "My Mod\n"}, {"mods/active.txt", "MyMod.\n"}},
         {"mods/active.txt:1: error: active-mod-unsafe: \"MyMod.\" is not a plain folder name inside mods: the "
          "launcher runs without a mod; write only the mod's folder name; did you mean \"mymod\"?; the installed "
          "mods' folders: mymod"}},
        // The launcher takes the name for the mod's folder; checked by default: without a mod and
        // with the mod, which checks clean.
        {"ActiveModInAnotherLetterCase",
         {{"mods/mymod/description.txt", "My Mod\n"}, {"mods/active.txt", "MyMod\n"}},
         {"mods/active.txt:1: warning: active-mod-case: \"MyMod\" differs from the mod folder name \"mymod\" in "
          "letter case: the launcher accepts it as that mod and starts the game with -mod=mymod; write \"mymod\", as "
          "the launcher does when the mod is chosen"},
         CheckRequest::Mods::all},
        {"ModOptionFileWithTheModActive",
         {{"mods/hard/description.txt", "Hard\n"},
          {"mods/hard/data/misc/locked_game_options.txt", "Game\n{\n   friendly_fire = yes\n}\n"}},
         {"mods/hard/data/misc/locked_game_options.txt:3:Game/friendly_fire: error: bad-value: \"yes\" is not a bool "
          "(0 or 1) for option friendly_fire: the launcher reads whatever number the text starts with, or 0; write a "
          "bool (0 or 1)"},
         CheckRequest::Mods::one,
         "hard"},
        {"ModLockingAnOptionOfAValue",
         {{conf, partlyLockable(launcherSettings())},
          {"mods/hard/description.txt", "Hard\n"},
          {"mods/hard/data/misc/locked_game_options.txt", "Graphics\n{\n   texture_detail_level = 100\n}\n"}},
         // The cause first, at the mod's own line; the preset line that it makes unselectable after it.
         {"mods/hard/data/misc/locked_game_options.txt:3:Graphics/texture_detail_level: error: locked-by-mod: the mod "
          "locks option texture_detail_level; in data/misc/launcher_conf.txt (which a mod cannot change) 1 value of "
          "the presets set it, 1 to another value: those can never be chosen or shown as current; remove the lock "
          "here if they should work; and 1 more finding that follows from it:\n"
          "  data/misc/launcher_conf.txt:18:GraphicsDetail/level_low/texture_detail_level: error: locked-value: option "
          "texture_detail_level is locked (read-only) to another value: choosing the value cannot set it, and the "
          "value is never shown as current; remove the entry or the lock (with mod hard active)"},
         CheckRequest::Mods::all},
        // Files the launcher never reads, each with what to do instead.
        {"ModWithItsOwnLauncherConfiguration",
         {{"mods/hard/description.txt", "Hard\n"}, {"mods/hard/" + conf, launcherSettings()}},
         {"mods/hard/data/misc/launcher_conf.txt: warning: ignored-file: the launcher never reads a mod's "
          "launcher_conf.txt: the dialogs' settings come from the game directory's data/misc/launcher_conf.txt, which "
          "a mod cannot change; delete this copy, and set the mod's defaults and locks in its "
          "data/misc/default_game_options.txt and data/misc/locked_game_options.txt instead"},
         CheckRequest::Mods::all},
        {"ModTextsThatNoBankLists",
         {{"mods/hard/description.txt", "Hard\n"}, {"mods/hard/data/locale/en/hard.txt", "hard_title = Hard\n"}},
         {"mods/hard/data/locale/en/hard.txt: warning: ignored-file: no bank of data1.vdz/data/locale/configuration.txt "
          "lists this file, so the launcher never loads its texts: copy the game's data/locale/configuration.txt into "
          "the mod's folder and add the line \"data/locale/$$/hard.txt\" to the bank of these texts (Gui for the "
          "launcher's own)"},
         CheckRequest::Mods::all},
        {"PackageInsideAMod",
         {{"mods/hard/description.txt", "Hard\n"}, {"mods/hard/data5.vdz", "PK"}},
         {"mods/hard/data5.vdz: warning: ignored-file: the launcher opens only the packages data1.vdz to data4.vdz of "
          "the game directory, never one inside a mod: unpack its files into the mod's folder at the same paths (loose "
          "files there win over the game's packages), then delete it"},
         CheckRequest::Mods::all},
        // Groups nested deeper than any launcher file needs: one finding, at the first group too deep.
        {"GroupsNestedTooDeep",
         {{defaults, "Graphics\n{\n" + repeated("g\n{\n", 40) + "gamma = 1\n" + repeated("}\n", 40) + "}\n"}},
         {"data/misc/default_game_options.txt:65: warning: deep-nesting: groups are nested more than 32 levels deep "
          "from here: the launcher reads nothing that deep, and nothing inside them is checked; remove the nesting (a "
          "launcher file needs at most three levels)"}},
        // The launcher reads a description only as far as its first 64 KiB.
        {"ModNameBeyondWhatTheLauncherReads",
         {{"mods/late/description.txt", repeated("note = x\n", 8000) + "Late\n"}},
         {"mods/late/description.txt: error: mod-no-name: no line in its first 64 KiB gives the mod's name, and the "
          "launcher reads no further (the first line that is not \"key = value\"): the folder \"late\" is not a mod; "
          "write the mod's name on the first line"}},
        // Every option of both settings locked: the launcher disables their controls, so there is
        // nothing to choose and nothing to report.
        {"FullyLockedSettingsAreLeftToTheirDisabledControls",
         {{"data/misc/locked_game_options.txt",
           "Graphics\n{\n   texture_detail_level = 100\n}\nDisplay\n{\n   anisotrophy = 0\n}\n"}},
         {}},
        // Mods installed the wrong way, and names in mods/active.txt that are not a mod's folder
        // but come close to one.
        {"ModOneFolderTooDeep",
         {{"mods/IronTrial-1.2/irontrial/description.txt", "Iron Trial\n"}, {"mods/IronTrial-1.2/readme.txt", "x"}},
         {"mods/IronTrial-1.2: warning: mod-nested: the mod is one folder too deep: move \"irontrial\" up into mods/, "
          "so that its description is mods/irontrial/description.txt"}},
        {"ModArchivesNotUnpacked",
         {{"mods/irontrial.zip", "PK"}, {"mods/Night.7z", "7z"}, {"mods/old.RAR", "Rar!"},
          {"mods/hard/description.txt", "Hard\n"}, {"mods/hard.zip", "PK"}},
         {"mods/irontrial.zip: warning: mod-archive: the mod's archive is not unpacked, and the launcher reads no "
          "archives in mods/: unpack it into mods/, so that the mod's folder with its description.txt lies directly in "
          "mods/",
          "mods/Night.7z: warning: mod-archive: the mod's archive is not unpacked, and the launcher reads no archives "
          "in mods/: unpack it into mods/, so that the mod's folder with its description.txt lies directly in mods/",
          "mods/old.RAR: warning: mod-archive: the mod's archive is not unpacked, and the launcher reads no archives "
          "in mods/: unpack it into mods/, so that the mod's folder with its description.txt lies directly in mods/"}},
        {"ActiveModNamedByItsDisplayName",
         {{"mods/longnight/description.txt", "The Long Night\n"}, {"mods/irontrial/description.txt", "Iron Trial\n"},
          {"mods/active.txt", "The Long Night\n"}},
         {"mods/active.txt:1: error: active-mod-missing: no installed mod has the folder \"The Long Night\": the "
          "launcher runs without a mod; write the folder name of an installed mod, or nothing to play without one; "
          "did you mean \"longnight\" (\"The Long Night\" is the mod's name, shown in "
          "the launcher; its folder is wanted here)?; the installed mods' folders: irontrial, longnight"}},
        {"ActiveModNameMisspelt",
         {{"mods/longnight/description.txt", "The Long Night\n"}, {"mods/irontrial/description.txt", "Iron Trial\n"},
          {"mods/active.txt", "longnigth\n"}},
         {"mods/active.txt:1: error: active-mod-missing: no installed mod has the folder \"longnigth\": the launcher "
          "runs without a mod; write the folder name of an installed mod, or nothing to play without one; did you "
          "mean \"longnight\"?; the installed mods' folders: irontrial, longnight"}},
        {"ActiveModNamedByItsPath",
         {{"mods/longnight/description.txt", "The Long Night\n"}, {"mods/irontrial/description.txt", "Iron Trial\n"},
          {"mods/active.txt", "mods/longnight\n"}},
         {"mods/active.txt:1: error: active-mod-unsafe: \"mods/longnight\" is not a plain folder name inside mods: the "
          "launcher runs without a mod; write only the mod's folder name; did you mean \"longnight\" (the folder "
          "name alone, without a path)?; the "
          "installed mods' folders: irontrial, longnight"}},
        {"ModChosenInAnotherLetterCase",
         {{"mods/hard/description.txt", "Hard\n"},
          {"mods/hard/data/misc/locked_game_options.txt", "Game\n{\n   friendly_fire = yes\n}\n"}},
         {"mods/hard/data/misc/locked_game_options.txt:3:Game/friendly_fire: error: bad-value: \"yes\" is not a bool "
          "(0 or 1) for option friendly_fire: the launcher reads whatever number the text starts with, or 0; write a "
          "bool (0 or 1)"},
         CheckRequest::Mods::one,
         "HARD"},
    };
    return games;
}

// Each instance gets a fresh scratch directory from this member, so the cases share no files.
class BrokenGameTest : public ::testing::TestWithParam<BrokenGame> {
protected:
    testsupport::ScratchDir scratch;
};

TEST_P(BrokenGameTest, GivesExactlyItsFindings)
{
    const BrokenGame& game = GetParam();
    // A case's files replace the clean files of the same path or add new ones; entries marked
    // removed stay in the map and writeGame leaves them out.
    Files files = cleanGame();
    for (const auto& [path, content] : game.files)
        files[path] = content;
    writeGame(scratch.path() / "game", files);
    CheckRequest request;
    request.gameDirectory = (scratch.path() / "game").string();
    request.mods = game.mods;
    request.modFolder = game.modFolder;
    const CheckReport report = tarnwick::check::checkGameDirectory(request);
    // ran is false when the check could not run at all, as for a --mod folder that is not
    // installed; failure then says why and the findings are not compared.
    ASSERT_TRUE(report.ran) << report.failure;
    // An exact comparison: order and count matter, so an extra finding fails a case as much as a
    // missing one.
    EXPECT_EQ(findingLines(report), game.expected);
}

// The last argument names each instance after its case, so a failure reads
// Findings/BrokenGameTest.GivesExactlyItsFindings/MisspeltSetting.
INSTANTIATE_TEST_SUITE_P(Findings, BrokenGameTest, ::testing::ValuesIn(brokenGames()),
                         [](const ::testing::TestParamInfo<BrokenGame>& info) { return info.param.name; });

// Packages are written as archives, so they get their own cases.
class CheckPackagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every package test starts from the clean game, whose one package is data1.vdz with the
        // texts.
        writeGame(game(), cleanGame());
    }
    fs::path game() const { return scratch.path() / "game"; }
    Lines check()
    {
        CheckRequest request;
        request.gameDirectory = game().string();
        const CheckReport report = tarnwick::check::checkGameDirectory(request);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void; a
        // check that did not run gives no findings, so the comparison fails too.
        EXPECT_TRUE(report.ran) << report.failure;
        return findingLines(report);
    }
    testsupport::ScratchDir scratch;
};

TEST_F(CheckPackagesTest, ArchiveTheLauncherCannotOpen)
{
    // Not a zip archive at all; the clean game's own files are loose or in data1.vdz, so this
    // package's finding is the only one.
    testsupport::writeFile(game() / "data2.vdz", "this is no zip archive");
    EXPECT_EQ(check(), Lines{"data2.vdz: error: package-unreadable: the launcher cannot open this zip archive and "
                             "reads nothing from it: it is damaged or truncated; restore it from the game's "
                             "installation"});
}

TEST_F(CheckPackagesTest, WhatAnUnreadablePackageHeldFollowsFromIt)
{
    // Cut short, the archive that holds every text cannot be opened: every text is missing.
    const std::string bytes = testsupport::readFile(game() / "data1.vdz");
    // Half the archive keeps the start of the members but loses the central directory, which a zip
    // file keeps at its end, so no member can be located.
    testsupport::writeFile(game() / "data1.vdz", bytes.substr(0, bytes.size() / 2));
    CheckRequest request;
    request.gameDirectory = game().string();
    const CheckReport report = tarnwick::check::checkGameDirectory(request);
    ASSERT_TRUE(report.ran) << report.failure;
    // The consequences are folded into the single root finding rather than listed beside it.
    ASSERT_EQ(report.findings.size(), 1u);
    const tarnwick::check::Finding& root = report.findings.front();
    const std::string start = "data1.vdz: error: package-unreadable: the launcher cannot open this zip archive and "
                              "reads nothing from it: it is damaged or truncated; restore it from the game's "
                              "installation; and ";
    // Only the start is compared: what follows "; and " depends on how many texts went missing.
    EXPECT_EQ(tarnwick::check::formatFinding(root).substr(0, start.size()), start);
    // More than one consequence, and every one coded missing-something: the files and banks that
    // data1.vdz held.
    EXPECT_GT(root.consequences.size(), 1u);
    for (const tarnwick::check::Finding& consequence : root.consequences)
        EXPECT_EQ(consequence.code.rfind("missing-", 0), 0u) << consequence.code;
    // The counts take the root alone; the folded findings add nothing to them.
    EXPECT_EQ(report.errors, 1);
    EXPECT_EQ(report.warnings, 0);
}

TEST_F(CheckPackagesTest, DamagedMemberAndNamesThatDifferInLetterCase)
{
    // The first two names differ only in letter case; the third member is raw, with a checksum
    // that does not match its bytes.
    writeZip(game() / "data2.vdz", {{"data/Notes.txt", "first"},
                                    {"DATA/notes.TXT", "second"},
                                    {"data/broken.txt", "stored bytes", 0x12345678}});
    EXPECT_EQ(check(), (Lines{"data2.vdz/DATA/notes.TXT: warning: member-case-clash: differs from member "
                              "\"data/Notes.txt\" only in letter case: the launcher reads this later one; keep one "
                              "of the two",
                              "data2.vdz/data/broken.txt: error: damaged-member: cannot be decompressed: the "
                              "launcher reads zeros in its place; the package is damaged or truncated: restore it "
                              "from the game's installation"}));
}

TEST_F(CheckPackagesTest, ArchiveWhoseDirectoryEndsEarly)
{
    // Two members, so the intact end record counts 2 until the bytes are changed.
    writeZip(game() / "data4.vdz", {{"data/one.txt", "1"}, {"data/two.txt", "2"}});
    // The end record claims a third member that the directory does not hold.
    std::string bytes = testsupport::readFile(game() / "data4.vdz");
    // rfind takes the last signature; with no archive comment written, that is the end record
    // itself.
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    // In the zip format the end record holds the member count on this disk at offset 8 and the
    // total count at offset 10, each a little-endian 16-bit number; setting the low byte of both
    // to 3 claims three members where the directory holds two.
    bytes[end + 8] = 3;
    bytes[end + 10] = 3;
    testsupport::writeFile(game() / "data4.vdz", bytes);
    EXPECT_EQ(check(), Lines{"data4.vdz: error: damaged-package: the member list ends after 2 of 3 members: the "
                             "package is damaged or truncated; restore it from the game's installation"});
}

TEST_F(CheckPackagesTest, FindingsNameTheArchiveThatServesAFile)
{
    // With the loose file gone, data3.vdz is the only source of the defaults, so the finding is
    // named by archive and member path.
    fs::remove(game() / "data/misc/default_game_options.txt");
    writeZip(game() / "data3.vdz", {{"data/misc/default_game_options.txt", "Graphics\n{\n   windowed = 1\n}\n"}});
    EXPECT_EQ(check(), Lines{"data3.vdz/data/misc/default_game_options.txt:3:Graphics/windowed: error: wrong-category: "
                             "option windowed belongs in group \"Display\": here it is never read; move it there"});
}

TEST_F(CheckPackagesTest, TextFileOverTheSizeLimitCountsAsMissing)
{
    // Sparse: NUL bytes, which the format reads as blanks; nothing of it is read.
    fs::resize_file(game() / "data/misc/default_game_options.txt", 64 * 1024 * 1024 + 1);
    EXPECT_EQ(check(), Lines{"data/misc/default_game_options.txt: error: file-too-large: the file is larger than "
                             "64 MiB: the launcher reads it as missing; keep only what the launcher reads in it, or "
                             "restore it from the game's installation"});
}

// Cases that need a file too large or too deep to write as a table row.
using CheckLargeFileTest = CheckPackagesTest;

TEST_F(CheckLargeFileTest, ModDescriptionOverTheSizeLimitIsNamedAsSuch)
{
    // Sparse, and larger than a 32-bit size: the launcher reads it as missing.
    testsupport::writeFile(game() / "mods/huge/description.txt", "Huge\n");
    // 2 GiB plus 5 is 2147483653 bytes, beyond a signed 32-bit size; in MiB that is 2048 with 5
    // bytes over, so the message says 2048 MiB.
    fs::resize_file(game() / "mods/huge/description.txt", 2ull * 1024 * 1024 * 1024 + 5);
    EXPECT_EQ(check(), Lines{"mods/huge/description.txt: error: file-too-large: the description is larger than 64 MiB "
                             "(2048 MiB): the launcher reads it as missing, so the folder \"huge\" is not a mod; keep "
                             "the description short, with the mod's name on its first line"});
}

TEST_F(CheckLargeFileTest, DeepUnclosedGroupsGiveFindingsBoundedByTheReportedDepth)
{
    // Every level left open: one unclosed-group per reported level and one deep-nesting
    // finding, each naming a path of at most the reported depth, however deep the file goes.
    std::string text;
    // 20000 levels with no closing brace, far deeper than the 32 levels the findings report.
    for (int i = 0; i < 20000; ++i)
        text += "g\n{\n";
    testsupport::writeFile(game() / "config/options.txt", text);
    CheckRequest request;
    request.gameDirectory = game().string();
    // No mod pass: the game is checked once, so each finding appears once.
    request.mods = CheckRequest::Mods::none;
    const CheckReport report = tarnwick::check::checkGameDirectory(request);
    ASSERT_TRUE(report.ran) << report.failure;
    ASSERT_EQ(report.findings.size(), 1u);
    const tarnwick::check::Finding& root = report.findings.front();
    EXPECT_EQ(root.code, "unclosed-group");
    // The root itself is one of the unclosed groups and is counted here.
    std::size_t unclosed = root.code == "unclosed-group" ? 1 : 0;
    std::size_t deep = 0;
    std::size_t longestWhere = root.where.size();
    for (const tarnwick::check::Finding& consequence : root.consequences) {
        unclosed += consequence.code == "unclosed-group" ? 1 : 0;
        deep += consequence.code == "deep-nesting" ? 1 : 0;
        longestWhere = std::max(longestWhere, consequence.where.size());
    }
    // 32 unclosed-group findings in all, the root and 31 of its consequences, plus one
    // deep-nesting consequence: 32 consequences.
    EXPECT_EQ(unclosed, 32u);
    EXPECT_EQ(deep, 1u);
    EXPECT_EQ(root.consequences.size(), 32u);
    // A path of 32 levels is g joined 32 times by a slash: 32 times 2, less 1, gives 63
    // characters.
    EXPECT_EQ(longestWhere, std::string("g/").size() * 32 - 1);
}

// ---------------------------------------------------------------------------------------------

TEST(CheckDemoGameTest, ChecksCleanWithoutAModAndWithEachMod)
{
    // DEMO_GAME_DIR comes from the build; data1.vdz is looked for first so that a demo not yet
    // prepared reports that, not a list of findings.
    const fs::path demo = fs::absolute(DEMO_GAME_DIR);
    ASSERT_TRUE(fs::exists(demo / "data1.vdz")) << "prepared by the demo_game target";
    // Once with the default choice of mod and once with every installed mod; both must give no
    // finding at all.
    for (CheckRequest::Mods mods : {CheckRequest::Mods::activeFile, CheckRequest::Mods::all}) {
        CheckRequest request;
        request.gameDirectory = demo.string();
        request.mods = mods;
        const CheckReport report = tarnwick::check::checkGameDirectory(request);
        ASSERT_TRUE(report.ran) << report.failure;
        EXPECT_EQ(findingLines(report), Lines{});
    }
}

// ---------------------------------------------------------------------------------------------

struct CommandResult {
    int exitCode;
    std::string out;
    std::string err;
};

CommandResult runCommand(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    // The command writes to the streams it is given, so output and errors are captured apart
    // without touching the process's own streams.
    const int code = tarnwick::check::runCheckCommand(args, out, err);
    return {code, out.str(), err.str()};
}

class CheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each command test starts from the clean game in a fresh scratch directory.
        writeGame(scratch.path() / "game", cleanGame());
    }
    std::string game() const { return (scratch.path() / "game").string(); }
    testsupport::ScratchDir scratch;
};

TEST_F(CheckCommandTest, CleanDirectoryExitsWithZeroAndPrintsTheSummary)
{
    const CommandResult result = runCommand({game()});
    EXPECT_EQ(result.exitCode, 0);
    // The clean game has no mods folder, so the summary says no mod is installed.
    EXPECT_EQ(result.out, "0 errors, 0 warnings (checked the game; no mod is installed)\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CheckCommandTest, ErrorsExitWithOneAndQuietLeavesOutWarnings)
{
    testsupport::writeFile(scratch.path() / "game" / "mods/active.txt", "ghost\n");
    testsupport::writeFile(scratch.path() / "game" / "mods/empty/readme.txt", "notes");
    const std::string error = "mods/active.txt:1: error: active-mod-missing: no installed mod has the folder "
                              "\"ghost\": the launcher runs without a mod; write the folder name of an installed mod, "
                              "or nothing to play without one\n";
    const std::string warning =
        "mods/empty/description.txt: warning: mod-no-description: missing or empty: the folder \"empty\" is not a "
        "mod; give it a description.txt whose first line is the mod's name, or move it out of mods/\n";

    const CommandResult full = runCommand({game()});
    EXPECT_EQ(full.exitCode, 1);
    // Findings come before the summary, here the warning before the error, each on its own line.
    EXPECT_EQ(full.out, warning + error + "1 error, 1 warning (checked the game; no mod is installed)\n");

    const CommandResult quiet = runCommand({"--quiet", game()});
    EXPECT_EQ(quiet.exitCode, 1);
    // --quiet drops the warning's line but not its count: the summary still says 1 warning.
    EXPECT_EQ(quiet.out, error + "1 error, 1 warning (checked the game; no mod is installed)\n");
}

TEST_F(CheckCommandTest, WarningsAloneExitWithZero)
{
    testsupport::writeFile(scratch.path() / "game" / "mods/empty/readme.txt", "notes");
    const CommandResult result = runCommand({game()});
    // Only errors set exit code 1; a warning alone leaves it 0.
    EXPECT_EQ(result.exitCode, 0);
    // The summary is found from its last "0 errors", so the warning line before it is not
    // compared.
    EXPECT_EQ(result.out.substr(result.out.rfind("0 errors")), "0 errors, 1 warning (checked the game; no mod is installed)\n");
}

TEST_F(CheckCommandTest, DefaultDirectoryIsTheCurrentOne)
{
    // Moves the process's working directory into the game; the check with no directory argument
    // must read it from there.
    fs::current_path(game());
    const CommandResult result = runCommand({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "0 errors, 0 warnings (checked the game; no mod is installed)\n");
    // The command must leave the working directory where it found it.
    EXPECT_EQ(fs::current_path(), fs::path(game()));
}

TEST_F(CheckCommandTest, CouldNotRunExitsWithTwo)
{
    const std::string missing = (scratch.path() / "no-such-game").string();
    // A missing directory, a --mod folder not installed, an unknown option, two directories, --mod
    // without a name, and two mod choices that exclude each other: exit code 2 means the check did
    // not run, with nothing on standard output and a message on standard error.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {missing}, {"--mod", "ghost", game()}, {"--frobnicate"}, {game(), game()}, {"--mod"},
             {"--mod", "a", "--all-mods", game()}}) {
        const CommandResult result = runCommand(args);
        // args.front() labels the failing case; every list here has at least one element.
        EXPECT_EQ(result.exitCode, 2) << args.front();
        EXPECT_EQ(result.out, "") << args.front();
        EXPECT_NE(result.err, "") << args.front();
    }
}

TEST_F(CheckCommandTest, EveryModIsCheckedUnlessNoModsIsAsked)
{
    testsupport::writeFile(scratch.path() / "game" / "mods/hard/description.txt", "Hard\n");
    testsupport::writeFile(scratch.path() / "game" / "mods/hard/data/misc/default_game_options.txt",
                           "Game\n{\n   friendly_fire = yes\n}\n");
    // The bad value lies in the mod's defaults, so only a pass with the mod active finds it, and
    // it is reported once.
    const std::string finding = "mods/hard/data/misc/default_game_options.txt:3:Game/friendly_fire: error: bad-value: "
                                "\"yes\" is not a bool (0 or 1) for option friendly_fire: the launcher reads whatever "
                                "number the text starts with, or 0; write a bool (0 or 1)\n";
    // With no mod option every mod is checked, exactly as with --all-mods.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{game()}, {"--all-mods", game()}}) {
        const CommandResult result = runCommand(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, finding + "1 error, 0 warnings (checked the game without a mod and with each of its 1 mod)\n");
    }
    const CommandResult alone = runCommand({"--no-mods", game()});
    EXPECT_EQ(alone.exitCode, 0);
    // --no-mods skips the mod, so the bad value goes unseen and the summary counts the mod as not
    // checked.
    EXPECT_EQ(alone.out, "0 errors, 0 warnings (checked the game without a mod; 1 installed mod not checked)\n");
    const CommandResult one = runCommand({"--mod", "hard", game()});
    // --mod hard checks the game with that mod active only; its exit code is not compared here.
    EXPECT_EQ(one.out, finding + "1 error, 0 warnings (checked the game with mod hard active)\n");
}

TEST_F(CheckCommandTest, CommandLineMistakesAreNamed)
{
    // A flag in the place of --mod's value counts as a missing name, not as a folder called
    // --quiet.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--mod"}, "velmora_check: --mod needs the folder name of a mod (the folder below mods)"},
        {{"--mod", "--quiet"}, "velmora_check: --mod needs the folder name of a mod (the folder below mods)"},
        {{"--mod", "a", "--all-mods"}, "velmora_check: --mod and --all-mods exclude each other"},
        {{"--no-mods", "--mod", "a"}, "velmora_check: --no-mods and --mod exclude each other"},
        {{"--all-mods", "--no-mods"}, "velmora_check: --all-mods and --no-mods exclude each other"},
        {{"--mod", "a", "--mod", "b"}, "velmora_check: --mod is given twice"},
        {{"--frobnicate"}, "velmora_check: unknown option \"--frobnicate\""},
        {{"one", "two"}, "velmora_check: more than one game directory: \"one\" and \"two\""},
    };
    for (const auto& [args, message] : cases) {
        const CommandResult result = runCommand(args);
        EXPECT_EQ(result.exitCode, 2) << message;
        EXPECT_EQ(result.out, "") << message;
        // Only the first line of the error output is compared; later lines, if any, are not.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), message);
    }
}

TEST_F(CheckCommandTest, DirectoryWithoutGameDataGivesTheLaunchersVerdictAlone)
{
    // A folder with an empty mod folder and no game data: the no-game-data finding is reported
    // alone, not the empty mod's missing description.
    fs::create_directories(scratch.path() / "elsewhere" / "mods" / "empty");
    const std::string elsewhere = (scratch.path() / "elsewhere").string();
    const CommandResult result = runCommand({elsewhere});
    EXPECT_EQ(result.exitCode, 1);
    // The finding's path is ".", the directory itself, and the summary has no parenthesis, since
    // no game was checked.
    EXPECT_EQ(result.out, ".: error: no-game-data: neither data/locale/locales.txt nor data/misc/launcher_conf.txt is "
                          "here, loose or in data1.vdz to data4.vdz: the launcher says \"The game's data was not found "
                          "in " + elsewhere + ". Start the launcher from the game's folder.\" and does not start; run the check in the "
                          "game's folder (where velmora.exe is), or restore the data packages from the game's "
                          "installation\n"
                          "1 error, 0 warnings\n");
}

TEST_F(CheckCommandTest, OptionListIsTheOptionTable)
{
    const CommandResult result = runCommand({"--list-options"});
    EXPECT_EQ(result.exitCode, 0);
    std::istringstream lines(result.out);
    std::string line;
    // The header row is compared; the next getline skips the separator row below it.
    std::getline(lines, line);
    EXPECT_EQ(line, "| Option | Group | Type | Default | Saved | Range |");
    std::getline(lines, line);
    const game::OptionDefinition* table = game::getOptionDefinitions();
    const char* const types[] = {"bool", "int", "float", "text"};
    int rows = 0;
    while (std::getline(lines, line)) {
        // A row beyond OPTION_COUNT stops the test before the table is indexed past its end.
        ASSERT_LT(rows, game::OPTION_COUNT);
        const game::OptionDefinition& row = table[rows++];
        std::vector<std::string> cells;
        // Each cell lies between "| " and " |": for "| a | b |" the first bar is at 3 and gives
        // "a", the next at 7 gives "b", and at reaches the end at 9.
        for (std::size_t at = 1; at < line.size();) {
            const std::size_t bar = line.find(" |", at);
            cells.push_back(line.substr(at + 1, bar - at - 1));
            at = bar + 2;
        }
        ASSERT_EQ(cells.size(), 6u) << line;
        EXPECT_EQ(cells[0], row.name);
        EXPECT_EQ(cells[1], row.category);
        const std::string code = row.typeCode;
        // The type code's first letter, one of b, i, f and s, picks the name printed: bool, int,
        // float or text.
        EXPECT_EQ(cells[2], types[std::string("bifs").find(code[0])]) << line;
        // A "-" in the table means no default, printed as an empty cell.
        EXPECT_EQ(cells[3], std::string(row.defaultValue) == "-" ? "" : row.defaultValue);
        // A type code ending in + marks an option that is saved.
        EXPECT_EQ(cells[4], code.back() == '+' ? "yes" : "no") << line;
        const std::string maximum = row.maximum;
        const std::string step = row.step;
        // The range cell reads "up to" the maximum, with the step added when the table gives one:
        // maximum 100 without a step gives "up to 100"; a "-" maximum gives an empty cell.
        EXPECT_EQ(cells[5], maximum == "-" ? "" : "up to " + maximum + (step == "-" ? "" : ", step " + step)) << line;
    }
    EXPECT_EQ(rows, game::OPTION_COUNT);
}

TEST(ModdingGuideTest, HoldsTheOptionListTheCheckerPrints)
{
    // MODDING_GUIDE is the path of the generated guide, passed in by the build.
    const std::string guide = testsupport::readFile(MODDING_GUIDE);
    ASSERT_FALSE(guide.empty()) << "made by the modding_guide target";
    const std::string reference = runCommand({"--list-options"}).out;
    ASSERT_FALSE(reference.empty());
    EXPECT_NE(guide.find("## Appendix: every game option"), std::string::npos);
    // The whole printed option list must appear verbatim, so any change to the option table must
    // reach the guide too.
    EXPECT_NE(guide.find(reference), std::string::npos);
}

TEST(ModdingGuideTest, StandsAloneWithoutTheSourceTree)
{
    // The release holds the guide but not the repository: nothing in it may point there.
    const std::string guide = testsupport::readFile(MODDING_GUIDE);
    ASSERT_FALSE(guide.empty()) << "made by the modding_guide target";
    // None of these strings may appear anywhere in the guide, the HTML comment marks included.
    for (const char* pointer : {"demo/", "demo-game/", "CMakeLists.txt", "release1", "draw_art", "<!--", "-->"})
        EXPECT_EQ(guide.find(pointer), std::string::npos) << pointer;
    // The demo section must begin with exactly this heading and opening text.
    EXPECT_NE(guide.find("## 7. The demo directory\n\nThe demo is the small game folder"), std::string::npos);
}

TEST_F(CheckCommandTest, VersionNamesTheProgram)
{
    const CommandResult result = runCommand({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // The version the top-level project declares, as the build passes it in.
    const std::string version = PROJECT_VERSION_TEXT;
    ASSERT_FALSE(version.empty());
    // The first line of output is the program's name, a space and the version.
    EXPECT_EQ(result.out, "velmora_check " + version + "\n");
}

TEST_F(CheckCommandTest, CheckingLeavesTheGameDirectoryAsItWas)
{
    testsupport::writeFile(scratch.path() / "game" / "config/README.txt", "player options go here");
    testsupport::writeFile(scratch.path() / "game" / "mods/hard/description.txt", "Hard\n");
    testsupport::writeFile(scratch.path() / "game" / "mods/hard/config/README.txt", "mod options go here");
    std::set<std::string> before;
    // Every path under the game directory before the check, the config folders of the game and of
    // the mod included.
    for (const auto& entry : fs::recursive_directory_iterator(game()))
        before.insert(entry.path().string());
    EXPECT_EQ(runCommand({"--all-mods", game()}).exitCode, 0);
    std::set<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(game()))
        after.insert(entry.path().string());
    // Only paths are compared: a file created or removed anywhere below the game fails the test, a
    // file's changed content does not.
    EXPECT_EQ(after, before);
}

} // namespace

// --mod with a name that no installed folder has, letter case aside: the check does not run, and
// the message suggests the folder and lists the installed ones.
TEST(CheckModChoiceTest, AModFolderNotInstalledGetsItsSuggestion)
{
    // This test stands outside the anonymous namespace and makes its own scratch directory instead
    // of using a fixture.
    testsupport::ScratchDir scratch;
    Files files = cleanGame();
    files["mods/longnight/description.txt"] = "The Long Night\n";
    files["mods/irontrial/description.txt"] = "Iron Trial\n";
    writeGame(scratch.path() / "game", files);
    // A misspelt folder, a mod's display name and a name like no folder: each failure ends with
    // the installed folders in name order, and only the first two get a suggestion.
    const std::pair<const char*, const char*> cases[] = {
        {"longnigth", "no installed mod has the folder \"longnigth\"; did you mean \"longnight\"?; the installed "
                      "mods' folders: irontrial, longnight"},
        {"Iron Trial", "no installed mod has the folder \"Iron Trial\"; did you mean \"irontrial\" (\"Iron Trial\" is "
                       "the mod's name, shown in the launcher; its folder is wanted here)?; the installed mods' folders: "
                       "irontrial, longnight"},
        {"zzz", "no installed mod has the folder \"zzz\"; the installed mods' folders: irontrial, longnight"},
    };
    for (const auto& [folder, failure] : cases) {
        CheckRequest request;
        request.gameDirectory = (scratch.path() / "game").string();
        request.mods = CheckRequest::Mods::one;
        request.modFolder = folder;
        const CheckReport report = tarnwick::check::checkGameDirectory(request);
        // For a folder that is not installed the check does not run: ran is false and failure
        // holds the message in place of a finding.
        EXPECT_FALSE(report.ran) << folder;
        EXPECT_EQ(report.failure, failure);
    }
}
