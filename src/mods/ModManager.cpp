// ModManager: scan of "mods", the active-mod file and the working-directory switch.
#include "mods/ModManager.h"

#include "mods/CurrentDirectory.h"

#include "filesystem/FileAccess.h"
#include "filesystem/FileList.h"
#include "filesystem/PathUtil.h"
#include "filesystem/StandardPackage.h"
#include "filesystem/TextFileLimit.h"
#include "filesystem/Streams.h"
#include "options/SafeFileWrite.h"
#include "parser/Parser.h"
#include "support/StartupGuard.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace game {

namespace fs = tarnwick::filesystem;
using tarnwick::editor::Parser;

struct ModManager::Data {
    bool hasBaseDirectory = false;
    std::string baseDirectory;
    std::string activeModName;
    int activeModIndex = -1;
    // (display name, folder name), sorted byte-wise by display name, then by folder name: a
    // display name that two mods share is listed twice, each with its own folder.
    std::vector<std::pair<std::string, std::string>> mods;
    std::vector<MisplacedMod> misplaced;
    ScanWork scanWork;
    // The folder enterActiveModFolder could not enter; empty when there was none.
    std::string folderNotEntered;
};

namespace {

// Reading a description stops once its first free line is known; a first free line that is
// not known within this many bytes gives no mod, as a description without one does.
constexpr int kDescriptionReadLimit = ModManager::descriptionReadLimit;
// The first piece read of a description; each further piece doubles what has been read.
constexpr int kDescriptionFirstRead = 4 * 1024;

// The first free line of the top level of the text bytes, or false when it has none. With
// complete false, bytes are only the beginning of a file: a line is taken only when the rest
// of the file cannot change it, that is when a significant line follows it within bytes (the
// last line could be a group's header, or cut short). final: this is the last look at the file
// whatever comes of it, so the keys read in it that nothing uses are reported (once per file).
bool firstFreeLine(const std::string& bytes, bool complete, bool final, std::string& line)
{
    Parser parser(false, true);
    if (complete) {
        parser.readBuffer(bytes.data(), bytes.size());
    } else {
        // Whole lines only, then a "{" line: it makes the last line a header, which is never a
        // free line, so only the lines whose kind is already settled can be found.
        const std::size_t lastLineEnd = bytes.rfind('\n');
        if (lastLineEnd == std::string::npos)
            return false;
        std::string settled = bytes.substr(0, lastLineEnd + 1);
        settled += "{\n";
        parser.readBuffer(settled.data(), settled.size());
    }
    const tarnwick::editor::ParserGroup& root = parser.getRootGroup();
    const bool found = root.getLineCount() != 0;
    if (found)
        line = std::string(root.getLine(0));
    if (found || final)
        parser.checkUnreferencedKeys();
    return found;
}

// The first free line of a file's top level, or false when the file (missing, empty, larger
// than the size limit of text files, or without free lines) has none. Only as much of the file
// is read as the line needs, in pieces growing from 4 KiB up to 64 KiB; beyond that the file
// counts as having none. bytesRead grows by the bytes read. kept, when given, receives the bytes
// read, and whole whether they are the whole file.
bool readFirstFreeLine(const std::string& path, std::string& line, std::uint64_t& bytesRead,
                       std::string* kept = nullptr, bool* whole = nullptr)
{
    fs::InputStream stream = fs::limitTextFileSize(fs::createInputFileStream(path), path);
    if (stream.isEof())
        return false;
    const int size = stream.getSize();
    std::string bytes;
    int wanted = kDescriptionFirstRead;
    for (;;) {
        const int target = std::min({wanted, size, kDescriptionReadLimit});
        const std::size_t before = bytes.size();
        bytes.resize(static_cast<std::size_t>(target));
        stream.read(reinterpret_cast<unsigned char*>(&bytes[before]), target - static_cast<int>(before));
        bytesRead += static_cast<std::uint64_t>(target) - before;
        const bool complete = target == size;
        const bool final = complete || target == kDescriptionReadLimit;
        const bool found = firstFreeLine(bytes, complete, final, line);
        if (found || final) {
            if (whole != nullptr)
                *whole = complete;
            if (kept != nullptr)
                *kept = std::move(bytes);
            return found;
        }
        wanted = target * 2;
    }
}

std::string lowerCase(const std::string& name)
{
    std::string lowered(name);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// How many sub-folders of a folder without a description are looked into for a mod's
// description, so that a folder with many sub-folders costs no more than one with a few.
constexpr std::size_t kNestedLookLimit = 8;

// True when path is a file that holds at least one byte (a description as the scan counts it).
bool hasContent(const std::string& path, std::uint64_t& opens)
{
    ++opens;
    return !fs::createInputFileStream(path).isEof();
}

// The extension of a mod's archive that a player dropped into "mods" without unpacking it, or
// npos; letter case is ignored.
std::size_t archiveExtensionAt(const std::string& name)
{
    const std::string lowered = lowerCase(name);
    for (const char* extension : {".zip", ".7z", ".rar"}) {
        const std::string ending(extension);
        if (lowered.size() > ending.size() &&
            lowered.compare(lowered.size() - ending.size(), ending.size(), ending) == 0)
            return lowered.size() - ending.size();
    }
    return std::string::npos;
}

// Byte order of names, counting each comparison as scan work.
struct CountingNameOrder {
    std::uint64_t* comparisons;
    bool operator()(const std::string& a, const std::string& b) const
    {
        ++*comparisons;
        return a < b;
    }
};

// The folders' own spellings in a listing, to find names again that the scan lower-cased,
// which a case-sensitive file system would not find: an exact match wins, then the first
// folder in listing order that differs only in letter case; without either, the name itself.
// Building it and each lookup cost a number of name comparisons logarithmic in the folders.
class FolderSpellings {
public:
    FolderSpellings(const std::vector<fs::platform::DirEntry>& entries, std::uint64_t& comparisons)
        : exact(CountingNameOrder{&comparisons}), byLowerCase(CountingNameOrder{&comparisons})
    {
        for (const fs::platform::DirEntry& entry : entries) {
            if (!entry.isDirectory)
                continue;
            exact.insert(entry.name);
            byLowerCase.emplace(lowerCase(entry.name), entry.name); // keeps the first
        }
    }

    std::string spellingOnDisk(const std::string& name) const
    {
        if (exact.count(name) != 0)
            return name;
        const auto found = byLowerCase.find(lowerCase(name));
        return found != byLowerCase.end() ? found->second : name;
    }

private:
    std::set<std::string, CountingNameOrder> exact;
    std::map<std::string, std::string, CountingNameOrder> byLowerCase;
};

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
        data->mods.clear();
        data->misplaced.clear();
        data->activeModName.clear();
        data->activeModIndex = -1;
    }
}

void ModManager::scanMods()
{
    data->mods.clear();
    data->misplaced.clear();

    // Only the folders directly below "mods" can be mods: one listing, never a walk of the
    // mods' own trees, which may be large.
    fs::FileList list;
    const std::vector<fs::platform::DirEntry> entries = fs::StandardPackage::findFolders("mods", list);
    const FolderSpellings spellings(entries, data->scanWork.nameComparisons);

    std::vector<std::string> notMods; // folders without a description, as spelt on disk
    const int count = list.getDirCount("mods");
    for (int i = 0; i < count; ++i) {
        const std::string path = list.getDirName("mods", i);
        const size_t slash = path.find_first_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        const std::string onDisk =
            slash == std::string::npos ? path : path.substr(0, slash + 1) + spellings.spellingOnDisk(folder);
        std::string name;
        if (!readFirstFreeLine(onDisk + "/description.txt", name, data->scanWork.descriptionBytes)) {
            if (!hasContent(onDisk + "/description.txt", data->scanWork.fileOpens))
                notMods.push_back(spellings.spellingOnDisk(folder));
            continue;
        }
        data->mods.emplace_back(name, folder);
    }
    std::sort(data->mods.begin(), data->mods.end());

    std::vector<std::string> files;
    for (const fs::platform::DirEntry& entry : entries) {
        if (!entry.isDirectory)
            files.push_back(entry.name);
    }
    findMisplacedMods(notMods, files);
}

void ModManager::findMisplacedMods(const std::vector<std::string>& notMods, const std::vector<std::string>& files)
{
    std::set<std::string> modFolders;
    for (const auto& mod : data->mods)
        modFolders.insert(mod.second); // lower case, as the scan lists them
    for (const std::string& file : files) {
        const std::size_t extension = archiveExtensionAt(file);
        if (extension != std::string::npos && modFolders.count(lowerCase(file.substr(0, extension))) == 0)
            data->misplaced.push_back({MisplacedMod::Kind::archive, file, std::string()});
    }
    for (const std::string& folder : notMods) {
        // One level down only: the sub-folders in name order, each asked for its description.
        std::vector<std::string> inside;
        for (const fs::platform::DirEntry& entry : fs::platform::listDirectory("mods/" + folder, "*")) {
            if (entry.isDirectory && !fs::StandardPackage::isSkippedName(entry.name))
                inside.push_back(entry.name);
        }
        std::sort(inside.begin(), inside.end(), [](const std::string& a, const std::string& b) {
            return lowerCase(a) != lowerCase(b) ? lowerCase(a) < lowerCase(b) : a < b;
        });
        if (inside.size() > kNestedLookLimit)
            inside.resize(kNestedLookLimit);
        MisplacedMod found{MisplacedMod::Kind::noDescription, folder, std::string()};
        for (const std::string& sub : inside) {
            if (hasContent("mods/" + folder + "/" + sub + "/description.txt", data->scanWork.fileOpens)) {
                found = {MisplacedMod::Kind::nested, folder, sub};
                break;
            }
        }
        data->misplaced.push_back(found);
    }
    std::sort(data->misplaced.begin(), data->misplaced.end(), [](const MisplacedMod& a, const MisplacedMod& b) {
        return lowerCase(a.entry) != lowerCase(b.entry) ? lowerCase(a.entry) < lowerCase(b.entry) : a.entry < b.entry;
    });
}

const std::vector<ModManager::MisplacedMod>& ModManager::getMisplacedMods() const
{
    return data->misplaced;
}

void ModManager::readActiveMod()
{
    std::string name;
    std::uint64_t bytesRead = 0;
    if (!readFirstFreeLine("mods/active.txt", name, bytesRead))
        return;
    data->activeModName = name;
    findActiveModIndex();
}

void ModManager::findActiveModIndex()
{
    data->activeModIndex = -1;
    if (data->activeModName.empty())
        return;
    // Windows and the game ignore letter case in folder names, so a name that differs from a
    // mod's folder only in letter case is that mod; a folder spelt exactly so goes first.
    const std::string lowered = lowerCase(data->activeModName);
    for (std::size_t i = 0; i < data->mods.size(); ++i) {
        const std::string& folder = data->mods[i].second;
        if (folder == data->activeModName) {
            data->activeModIndex = static_cast<int>(i);
            return;
        }
        if (data->activeModIndex < 0 && lowerCase(folder) == lowered)
            data->activeModIndex = static_cast<int>(i);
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
    return data->mods[static_cast<size_t>(index)].second;
}

std::string ModManager::getModDisplayName(int index) const
{
    if (index < 0 || index >= getModCount())
        return std::string();
    return data->mods[static_cast<size_t>(index)].first;
}

bool ModManager::readDisplayName(const std::string& path, std::string& name)
{
    std::uint64_t bytesRead = 0;
    try {
        return readFirstFreeLine(path, name, bytesRead);
    } catch (const std::exception&) {
        return false; // out of memory: no name, as for a description that cannot be read
    }
}

ModManager::Description ModManager::readDescription(const std::string& path)
{
    Description description;
    std::uint64_t bytesRead = 0;
    if (readFirstFreeLine(path, description.name, bytesRead, &description.bytes, &description.whole)) {
        description.outcome = Description::Outcome::named;
        return description;
    }
    description.name.clear();
    if (!description.bytes.empty()) {
        description.outcome = Description::Outcome::noName;
        return description;
    }
    // Nothing read: no file, an empty one, or one the size limit refused.
    if (std::FILE* file = fs::platform::openForReading(path)) {
        description.size = fs::platform::measureFile(file);
        std::fclose(file);
    }
    description.outcome = description.size > fs::maxTextFileSize ? Description::Outcome::tooLarge
                                                                 : Description::Outcome::missing;
    return description;
}

const ModManager::ScanWork& ModManager::getScanWork() const
{
    return data->scanWork;
}

int ModManager::getModCount() const
{
    return static_cast<int>(data->mods.size());
}

const std::string& ModManager::getActiveModName() const
{
    return data->activeModName;
}

const std::string& ModManager::getFolderNotEntered() const
{
    return data->folderNotEntered;
}

const std::string& ModManager::getBaseDirectory() const
{
    return data->baseDirectory;
}

void ModManager::returnToBaseDirectory()
{
    util::guardDataAccess("ModManager::returnToBaseDirectory");
    if (data->hasBaseDirectory)
        platform::setCurrentDirectory(data->baseDirectory);
}

void ModManager::enterActiveModFolder()
{
    util::guardDataAccess("ModManager::enterActiveModFolder");
    if (data->activeModName.empty())
        return;
    bool entered = false;
    const std::string mods = fs::joinPath(data->baseDirectory, "mods");
    std::string folder = fs::joinPath(mods, data->activeModName);
    if (data->hasBaseDirectory && isPlainFolderName(data->activeModName)) {
        try {
            std::uint64_t comparisons = 0;
            const FolderSpellings spellings(fs::platform::listDirectory(mods, "*"), comparisons);
            folder = fs::joinPath(mods, spellings.spellingOnDisk(data->activeModName));
            entered = platform::setCurrentDirectory(folder);
        } catch (const std::exception&) {
            entered = false;
        }
    }
    if (!entered) {
        // Kept for the launcher to report: the game starts without the mod.
        data->folderNotEntered = folder;
        data->activeModName.clear();
        data->activeModIndex = -1;
    }
}

void ModManager::setActiveMod(int index)
{
    if (!data->hasBaseDirectory)
        return;
    try {
        // In one step, so that a stop while writing leaves the previous choice, never an
        // empty or partial name.
        writeFileInOneStep(fs::joinPath(data->baseDirectory, "mods/active.txt"), getModFolderName(index));
    } catch (const std::exception&) {
        // Out of memory: the file stays as it was.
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
