// Pieces shared by the launcher tests: implements LauncherTestSupport.h.
#include "LauncherTestSupport.h"
#include "ProcessReset.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/StandardPackage.h"
#include "mods/ModManager.h"
#include "options/GameOption.h"
#include "options/GameOptionManager.h"
#include "parser/Parser.h"

#include <cstdint>
#include <fstream>
#include <memory>

namespace launchertest {

namespace fs = std::filesystem;

// Clears the option manager's file replacer first, then ends the launcher, and only then resets
// the process-wide objects, so nothing is reset while the launcher is still alive.
void FlowTest::TearDown()
{
    game::GameOptionManager::setFileReplacer(nullptr);
    app.reset();
    resetProcessState();
}

void FlowTest::startLauncher(const std::vector<std::string>& arguments)
{
    // The directory must change before reinitialize() runs, because the mod manager reads the mods
    // of the directory that is current at that moment.
    fs::current_path(base());
    game::getModManager().reinitialize();
    app = std::make_unique<tarnwick::launcher::LauncherApp>(backend->get(), arguments);
}

void FlowTest::exitProcess()
{
    // The launcher goes first; destroying the option manager afterwards makes it save into
    // whatever directory is current at that point.
    app.reset();
    game::GameOptionManager::destroyInstance();
}

tarnwick::launcher::headless::HeadlessControl& FlowTest::control(int templateId, int id)
{
    // A missing control fails the test through EXPECT_NE, but the test carries on with the blank
    // fallback below.
    tarnwick::launcher::headless::HeadlessControl* found = backend->control(templateId, id);
    EXPECT_NE(found, nullptr) << templateId << "/" << id;
    // One static blank control is shared by every call and every test that finds no control, so
    // anything written into it stays for later tests.
    static tarnwick::launcher::headless::HeadlessControl none;
    return found != nullptr ? *found : none;
}

void resetProcessState()
{
    tarnwick::launcher::headless::resetLauncherProcessState();
}

void addDirectoryPackage()
{
    tarnwick::filesystem::FilePackageManager::getInstance().addPackage(
        std::make_shared<tarnwick::filesystem::StandardPackage>(), 999);
}

namespace {

// Every key here gets one line in each GUI file that guiFile() writes, with the value "EN <key>"
// or "DE <key>".
const char* const controlKeys[] = {
    "launcher_launch", "launcher_cancel", "launcher_advanced", "launcher_update", "launcher_language",
    "launcher_resolution", "launcher_graphics_level", "launcher_gfx_detail_level", "launcher_vertical_sync",
    "launcher_ok", "launcher_texture_detail_level", "launcher_anisotrophic_filtering", "launcher_antialiasing",
    "launcher_fullscreen", "launcher_extra_gamme_effects", "launcher_render_glow", "launcher_distortion_effects",
    "launcher_high_quality_video", "launcher_sounds_enabled", "launcher_eax", "launcher_multiple_mice", "launcher_mod", "launcher_editor",
    "launcher_editor_manual", "launcher_defaults",
};

} // namespace

std::string guiFile(const std::string& language, bool withStartFailedKey)
{
    // Only "de" gives German text; any other language gives English. For example, "launcher_ok"
    // becomes "launcher_ok = DE launcher_ok" under "de".
    const bool german = language == "de";
    std::string text;
    text += german ? "launcher_window_caption = Test-Starter\n" : "launcher_window_caption = Test Launcher\n";
    for (const char* key : controlKeys)
        text += std::string(key) + " = " + (german ? "DE " : "EN ") + key + "\n";
    // The names of the languages, physics values and fake-shadow values are the same in both
    // languages, so only the caption, control keys, detail and texture names tell the two files
    // apart.
    text += "launcher_language_en = English\n";
    text += "launcher_language_de = Deutsch\n";
    text += german ? "launcher_language_mixed = Gemischt\n" : "launcher_language_mixed = Mixed\n";
    text += german ? "launcher_detail_low = Niedrig\nlauncher_detail_high = Hoch\n"
                   : "launcher_detail_low = Low\nlauncher_detail_high = High\n";
    text += german ? "launcher_tex_low = Niedrig\nlauncher_tex_medium = Mittel\nlauncher_tex_high = Hoch\n"
                   : "launcher_tex_low = Low\nlauncher_tex_medium = Medium\nlauncher_tex_high = High\n";
    text += "launcher_physics_low = Physics low\nlauncher_physics_high = Physics high\n";
    text += "launcher_fake_low = Fake low\nlauncher_fake_high = Fake high\n";
    // This key is left out so that tests can see how a missing error text is handled.
    if (withStartFailedKey)
        text += german ? "launcher_error_start_failed = Start fehlgeschlagen:\n"
                       : "launcher_error_start_failed = Could not start:\n";
    return text;
}

namespace {

// A value group of the launcher configuration: name, optional position, option lines.
std::string value(const std::string& name, int position, const std::string& options)
{
    std::string text = "   " + name + "\n   {\n";
    // A negative position writes no _POSITION line, so LauncherSettings places the value by its
    // name order instead of by a fixed slot.
    if (position >= 0)
        text += "      _POSITION = " + std::to_string(position) + "\n";
    text += options;
    text += "   }\n";
    return text;
}

std::string setting(const std::string& name, const std::string& values)
{
    // The trailing empty line separates this setting from the next one that is appended to the
    // same text.
    return name + "\n{\n" + values + "}\n\n";
}

std::string checkBoxSetting(const std::string& name, const std::string& option)
{
    // The two values are named "true" and "false" with no positions, and set the option to 1 and
    // 0.
    return setting(name, value("true", -1, "      " + option + " = 1\n") +
                             value("false", -1, "      " + option + " = 0\n"));
}

std::uint32_t crc32(const std::string& bytes)
{
    // This is the standard CRC-32 that zip uses: the register starts at all ones, bits are taken
    // low bit first, and the result is inverted at the end.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(std::string& out, std::uint32_t value)
{
    // Little-endian order, which zip needs: 0x0102 is written as the bytes 0x02 and then 0x01.
    // Bits above 16 are dropped.
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value)
{
    // The low half goes first, so 0x04034b50 is written as 50 4b 03 04.
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace

void writeLocale(const fs::path& dir, bool withStartFailedKey)
{
    // The Ids give the numeric language indexes; writeLauncherConf() uses 0 for en and 1 for de in
    // menu_language and the related options.
    testsupport::writeFile(dir / "data/locale/locales.txt",
                           "Ids\n{\n   0 = en\n   1 = de\n}\n"
                           "EnglishNames\n{\n   en = English\n   de = German\n}\n"
                           "NativeNames\n{\n   en = English\n   de = Deutsch\n}\n");
    testsupport::writeFile(dir / "data/locale/configuration.txt",
                           "Gui\n{\n   data/locale/$$/gui.txt\n}\n"
                           "Speech\n{\n   data/locale/$$/speech.txt\n}\n"
                           "Subtitles\n{\n   data/locale/$$/subtitles.txt\n}\n");
    // One folder per language id, each holding the three files that configuration.txt names.
    for (const char* language : {"en", "de"}) {
        const fs::path folder = dir / "data/locale" / language;
        testsupport::writeFile(folder / "gui.txt", guiFile(language, withStartFailedKey));
        testsupport::writeFile(folder / "speech.txt", "speech_hello = hello\n");
        testsupport::writeFile(folder / "subtitles.txt", "subtitle_hello = hello\n");
    }
}

void writeLauncherConf(const fs::path& dir)
{
    std::string text;
    // launcher_language_mixed sets no option, so it matches whatever language options are set; it
    // only wins when neither en nor de fits.
    text += setting("Language",
                    value("launcher_language_en", 0,
                          "      menu_language = 0\n      speech_language = 0\n      subtitle_language = 0\n") +
                        value("launcher_language_de", 1,
                              "      menu_language = 1\n      speech_language = 1\n      subtitle_language = 1\n") +
                        value("launcher_language_mixed", 2, ""));
    // GraphicsDetail and Texture Detail Level both set texture_detail_level. Choosing
    // launcher_detail_high sets it to 100, which makes launcher_tex_high the current texture value
    // as well.
    text += setting("GraphicsDetail",
                    value("launcher_detail_low", 0, "      texture_detail_level = 0\n      render_glow = 0\n") +
                        value("launcher_detail_high", 1, "      texture_detail_level = 100\n      render_glow = 1\n"));
    text += checkBoxSetting("VSync", "render_use_vsync");
    text += setting("Texture Detail Level", value("launcher_tex_low", 0, "      texture_detail_level = 0\n") +
                                                value("launcher_tex_medium", 1, "      texture_detail_level = 50\n") +
                                                value("launcher_tex_high", 2, "      texture_detail_level = 100\n"));
    // Full screen is the option windowed switched off.
    text += setting("Fullscreen", value("true", -1, "      windowed = 0\n") + value("false", -1, "      windowed = 1\n"));
    text += checkBoxSetting("Sounds", "sounds_enabled");
    text += setting("Physics Quality", value("launcher_physics_low", 0, "      physics_particles = 0\n") +
                                           value("launcher_physics_high", 1, "      physics_particles = 1\n"));
    text += checkBoxSetting("Physics Hardware", "physics_enabled");
    text += setting("Fake Shadows Texture Quality",
                    value("launcher_fake_low", 0, "      fakeshadows_texture_quality = 0\n") +
                        value("launcher_fake_high", 1, "      fakeshadows_texture_quality = 100\n"));
    text += checkBoxSetting("High Quality Lightmap", "high_quality_lightmap");
    testsupport::writeFile(dir / "data/misc/launcher_conf.txt", text);
}

void writeGameDirectory(const fs::path& dir, const std::string& userOptions)
{
    writeLocale(dir);
    writeLauncherConf(dir);
    // The config folder is created even when userOptions is empty, so that saving has somewhere to
    // write.
    fs::create_directories(dir / "config");
    if (!userOptions.empty())
        testsupport::writeFile(dir / "config/options.txt", userOptions);
}

void writeMod(const fs::path& dir, const std::string& folder, const std::string& displayName,
              const std::string& userOptions)
{
    const fs::path modDir = dir / "mods" / folder;
    // The display name is the first line of description.txt.
    testsupport::writeFile(modDir / "description.txt", displayName + "\n");
    fs::create_directories(modDir / "config");
    if (!userOptions.empty())
        testsupport::writeFile(modDir / "config/options.txt", userOptions);
}

void writeActiveMod(const fs::path& dir, const std::string& folder)
{
    testsupport::writeFile(dir / "mods/active.txt", folder + "\n");
}

void writeStoredZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& members)
{
    std::string archive;
    std::string directory;
    for (const auto& [name, content] : members) {
        // The start of this local header; the central directory entry for the member records it
        // further down.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t crc = crc32(content);
        // Since the members are stored without compression, the compressed and uncompressed sizes
        // written below are the same.
        const auto size = static_cast<std::uint32_t>(content.size());
        const auto nameLength = static_cast<std::uint32_t>(name.size());
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, 0);
        put16(archive, 0);      // stored
        put16(archive, 0);      // time
        put16(archive, 0x21);   // date: 1980-01-01
        put32(archive, crc);
        put32(archive, size);
        put32(archive, size);
        put16(archive, nameLength);
        put16(archive, 0);
        archive += name;
        archive += content;

        // The central directory is built in a separate buffer, because it has to follow every
        // member's data in the archive.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameLength);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    // The central directory starts right after the last member's data. The end record written
    // below points here and gives the directory's byte length.
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    // The member count is written twice, once for this disk and once in total; put16 keeps only
    // the low 16 bits.
    put16(archive, static_cast<std::uint32_t>(members.size()));
    put16(archive, static_cast<std::uint32_t>(members.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    testsupport::writeFile(file, archive);
}

std::string savedOption(const fs::path& optionFile, const std::string& group, const std::string& key)
{
    // If the file is absent, the result is the same "<missing>" that a missing group or key gives.
    if (!testsupport::fileExists(optionFile))
        return "<missing>";
    const std::string bytes = testsupport::readFile(optionFile);
    tarnwick::editor::Parser parser(false, false);
    parser.readBuffer(bytes.data(), bytes.size());
    const std::string missing = "<missing>";
    const tarnwick::editor::ParserGroup& root = parser.getRootGroup();
    // The value is copied into a std::string while parser and missing still exist, so the result
    // does not depend on either of them.
    return std::string(root.getSubGroup(std::string_view(group)).getValue(key, missing));
}

int optionInt(const std::string& name)
{
    game::GameOption* option = game::GameOptionManager::getInstance().getOption(name);
    // -12345 is returned when no option has that name, so a comparison with a real expected value
    // fails instead of matching by chance.
    return option != nullptr ? option->getInt() : -12345;
}

bool optionBool(const std::string& name)
{
    game::GameOption* option = game::GameOptionManager::getInstance().getOption(name);
    // An unknown option reads as false, so it cannot be told apart from an option that is set to
    // false.
    return option != nullptr && option->getBoolean();
}

} // namespace launchertest
