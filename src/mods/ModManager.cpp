// ModManager: scan of "mods", the active-mod file and the working-directory switch.
#include "mods/ModManager.h"

#include "mods/CurrentDirectory.h"

#include "filesystem/FileAccess.h"
#include "filesystem/FileList.h"
#include "filesystem/StandardPackage.h"
#include "filesystem/TextFileLimit.h"
#include "filesystem/Streams.h"
#include "parser/Parser.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <vector>

namespace game {

namespace fs = tarnwick::filesystem;
using tarnwick::editor::Parser;

struct ModManager::Data {
    bool hasBaseDirectory = false;
    std::string baseDirectory;
    std::string activeModName;
    int activeModIndex = -1;
    std::map<std::string, std::string> modFolders; // display name -> folder name
    std::vector<std::string> modNames;              // display names, sorted byte-wise
};

namespace {

// The first free line of a file's top level, or false when the file (missing, empty, larger
// than the size limit of text files, or without free lines) has none.
bool readFirstFreeLine(const std::string& path, std::string& line)
{
    Parser parser(true, true);
    fs::InputStream stream = fs::limitTextFileSize(fs::createInputFileStream(path), path);
    if (stream.isEof())
        return false;
    stream >> parser;
    const tarnwick::editor::ParserGroup& root = parser.getRootGroup();
    if (root.getLineCount() == 0)
        return false;
    line = std::string(root.getLine(0));
    return true;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The folder's own spelling of name among a folder's entries: the scan lower-cases folder
// names, which a case-sensitive file system would not find again. An exact match wins, then
// the first entry that differs only in letter case; without either, name itself.
std::string spellingOnDisk(const std::vector<fs::platform::DirEntry>& entries, const std::string& name)
{
    std::string found;
    for (const fs::platform::DirEntry& entry : entries) {
        if (!entry.isDirectory)
            continue;
        if (entry.name == name)
            return name;
        if (found.empty() && equalIgnoringCase(entry.name, name))
            found = entry.name;
    }
    return found.empty() ? name : found;
}

} // namespace

// A name made of dots only ends in a dot and is refused with them.
bool ModManager::isPlainFolderName(const std::string& name)
{
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos)
        return false;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return name.back() != '.' && name.back() != ' ';
}

ModManager::ModManager() : data(std::make_unique<Data>())
{
    reinitialize();
}

ModManager::~ModManager() = default;

void ModManager::reinitialize()
{
    *data = Data();
    std::string directory;
    if (!platform::getCurrentDirectory(directory))
        return; // no base directory: no mods, nothing active
    data->baseDirectory = directory;
    data->hasBaseDirectory = true;
    try {
        scanMods();
        readActiveMod();
    } catch (const std::exception&) {
        // Out of memory while reading: go on without mods rather than fail the start.
        data->modFolders.clear();
        data->modNames.clear();
        data->activeModName.clear();
        data->activeModIndex = -1;
    }
}

void ModManager::scanMods()
{
    data->modFolders.clear();
    data->modNames.clear();

    // Only the folders directly below "mods" can be mods: one listing, never a walk of the
    // mods' own trees, which may be large.
    fs::FileList list;
    const std::vector<fs::platform::DirEntry> entries = fs::StandardPackage::findFolders("mods", list);

    const int count = list.getDirCount("mods");
    for (int i = 0; i < count; ++i) {
        const std::string path = list.getDirName("mods", i);
        const size_t slash = path.find_first_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        const std::string onDisk =
            slash == std::string::npos ? path : path.substr(0, slash + 1) + spellingOnDisk(entries, folder);
        std::string name;
        if (!readFirstFreeLine(onDisk + "/description.txt", name))
            continue;
        data->modFolders[name] = folder;
        data->modNames.push_back(name);
    }
    std::sort(data->modNames.begin(), data->modNames.end());
}

void ModManager::readActiveMod()
{
    std::string name;
    if (!readFirstFreeLine("mods/active.txt", name))
        return;
    data->activeModName = name;
    findActiveModIndex();
}

void ModManager::findActiveModIndex()
{
    data->activeModIndex = -1;
    if (data->activeModName.empty())
        return;
    for (const auto& [displayName, folder] : data->modFolders) {
        if (folder == data->activeModName) {
            const auto position =
                std::lower_bound(data->modNames.begin(), data->modNames.end(), displayName);
            data->activeModIndex = static_cast<int>(position - data->modNames.begin());
            return;
        }
    }
}

void ModManager::setActiveModName(const std::string& folder)
{
    data->activeModName = folder;
    findActiveModIndex();
}

int ModManager::getActiveModIndex() const
{
    return data->activeModIndex;
}

std::string ModManager::getModFolderName(int index) const
{
    if (index < 0 || index >= getModCount())
        return std::string();
    const auto folder = data->modFolders.find(data->modNames[static_cast<size_t>(index)]);
    return folder == data->modFolders.end() ? std::string() : folder->second;
}

int ModManager::getModCount() const
{
    return static_cast<int>(data->modNames.size());
}

const std::string& ModManager::getActiveModName() const
{
    return data->activeModName;
}

const std::string& ModManager::getBaseDirectory() const
{
    return data->baseDirectory;
}

void ModManager::returnToBaseDirectory()
{
    if (data->hasBaseDirectory)
        platform::setCurrentDirectory(data->baseDirectory);
}

void ModManager::enterActiveModFolder()
{
    if (data->activeModName.empty())
        return;
    bool entered = false;
    if (data->hasBaseDirectory && isPlainFolderName(data->activeModName)) {
        try {
            const std::string mods = data->baseDirectory + platform::pathSeparator() + "mods";
            entered = platform::setCurrentDirectory(
                mods + platform::pathSeparator() +
                spellingOnDisk(fs::platform::listDirectory(mods, "*"), data->activeModName));
        } catch (const std::exception&) {
            entered = false;
        }
    }
    if (!entered) {
        data->activeModName.clear();
        data->activeModIndex = -1;
    }
}

void ModManager::setActiveMod(int index)
{
    if (!data->hasBaseDirectory)
        return;
    try {
        const std::string folder = getModFolderName(index);
        const char separator = platform::pathSeparator();
        fs::OutputStream out = fs::createOutputFileStream(data->baseDirectory + separator + "mods" +
                                                          separator + "active.txt");
        for (char c : folder)
            out.writeByte(static_cast<unsigned char>(c));
    } catch (const std::exception&) {
        // Out of memory: the file keeps whatever was written.
    }
}

ModManager& getModManager()
{
    static ModManager instance;
    return instance;
}

namespace {
// Constructs the process-wide manager during static initialisation, in the directory the
// process was started in.
[[maybe_unused]] ModManager& constructedAtStart = getModManager();
} // namespace

} // namespace game
