// Safe file writing: implements SafeFileWrite.h over the platform steps of FileReplace.h.
#include "options/SafeFileWrite.h"

#include "filesystem/FileAccess.h"
#include "filesystem/TextFileLimit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <random>

namespace game {

namespace {

// The temporary copy of a written file is named "~" and hex digits beside it, as many digits as
// make the name as long as the file's own (one at least, sixteen at most): wherever the file's
// own path fits the system's limit on path lengths, so does its copy's. Copies named
// "<file>.<16 hex digits>.tmp" (as earlier versions named them) are recognised too. A copy
// older than this many seconds was left behind by a process that stopped while writing.
constexpr std::size_t kMostTemporaryDigits = 16;
constexpr std::size_t kOldTemporaryDigits = 16;
constexpr std::int64_t kStaleTemporarySeconds = 60;

// The number of hex digits in the name of a temporary copy of the file named name.
std::size_t temporaryDigits(const std::string& name)
{
    return name.size() < 2 ? 1 : std::min(name.size() - 1, kMostTemporaryDigits);
}

bool isHex(const std::string& digits)
{
    return digits.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string withLineEnds(const std::string& text, const char* lineEnd)
{
    if (lineEnd[0] == '\n' && lineEnd[1] == '\0')
        return text;
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            result += lineEnd;
        else
            result += c;
    }
    return result;
}

// True when the file at path holds exactly bytes.
bool fileHolds(const std::string& path, const std::string& bytes)
{
    namespace platform = tarnwick::filesystem::platform;
    std::FILE* file = platform::openForReading(path);
    if (file == nullptr)
        return false;
    bool same = platform::measureFile(file) == static_cast<std::int64_t>(bytes.size());
    if (same && !bytes.empty()) {
        std::string current(bytes.size(), '\0');
        same = std::fread(&current[0], 1, current.size(), file) == current.size() && current == bytes;
    }
    std::fclose(file);
    return same;
}

// The folder part of path (with its separator) and the file name.
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t separator = path.find_last_of("/\\");
    folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    name = separator == std::string::npos ? path : path.substr(separator + 1);
}

// A name of a temporary copy of the file named name, of today's pattern or the earlier one.
bool isTemporaryName(const std::string& entry, const std::string& name)
{
    if (entry.size() == 1 + temporaryDigits(name) && entry[0] == '~')
        return isHex(entry.substr(1));
    const std::string suffix = ".tmp";
    if (entry.size() != name.size() + 1 + kOldTemporaryDigits + suffix.size() ||
        entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.' ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return isHex(entry.substr(name.size() + 1, kOldTemporaryDigits));
}

// Removes temporary copies beside target that are older than a minute; younger ones may
// belong to a process that is writing right now.
void removeStaleTemporaries(const std::string& target)
{
    namespace platform = tarnwick::filesystem::platform;
    std::string folder, name;
    splitPath(target, folder, name);
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (const std::string& query : {folder + "~*", folder + name + ".*.tmp"}) {
        for (const platform::DirEntry& entry : platform::findEntries(query)) {
            if (entry.isDirectory || !isTemporaryName(entry.name, name))
                continue;
            const std::string path = folder + entry.name;
            std::int64_t modified = 0;
            std::FILE* file = platform::openForReading(path);
            if (file == nullptr)
                continue;
            const bool known = platform::fileModifyTime(file, modified);
            std::fclose(file);
            if (known && now - modified > kStaleTemporarySeconds)
                std::remove(path.c_str());
        }
    }
}

// Creates a temporary file with a name of its own beside target; its path goes to path.
// Null when none could be created (for example when the folder does not exist), with the
// reason in failure.
std::FILE* createTemporaryFile(const std::string& target, std::string& path, CreateFailure& failure)
{
    std::string folder, name;
    splitPath(target, folder, name);
    const std::size_t digitCount = temporaryDigits(name);
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t seed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seed ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&seed));
    try {
        std::random_device device;
        seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No system randomness: the clock and the address still vary between processes.
    }
    for (int attempt = 0; attempt < 32; ++attempt) {
        // splitmix64 of the seed and a per-process count: a new name for every attempt.
        std::uint64_t value = seed + (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
        value ^= value >> 31;
        char digits[kMostTemporaryDigits + 1];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
        path = folder + "~" + (digits + (kMostTemporaryDigits - digitCount));
        if (std::FILE* file = createNewFile(path, failure))
            return file;
        if (failure != CreateFailure::alreadyExists)
            break;
    }
    path.clear();
    return nullptr;
}

} // namespace

WriteOutcome writeFileInOneStep(const std::string& target, const std::string& content, FileReplacer replace)
{
    const std::string bytes = withLineEnds(content, textLineEnd());
    // Nothing changed: the file stays as it is, with no write and no replacement.
    if (fileHolds(target, bytes))
        return WriteOutcome::unchanged;
    removeStaleTemporaries(target);
    // A fresh temporary file of our own, so that processes writing at the same time never
    // write into one file. A missing folder means nothing is written.
    std::string temporary;
    CreateFailure failure = CreateFailure::none;
    std::FILE* file = createTemporaryFile(target, temporary, failure);
    if (file == nullptr)
        return failure == CreateFailure::pathTooLong ? WriteOutcome::pathTooLong : WriteOutcome::notCreated;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = written && flushFileToDisk(file);
    written = std::fclose(file) == 0 && written;
    if (written && replace(temporary, target))
        return WriteOutcome::written;
    std::remove(temporary.c_str());
    return WriteOutcome::notReplaced;
}

bool readFileForUpdate(const std::string& path, std::string& content)
{
    namespace platform = tarnwick::filesystem::platform;
    content.clear();
    if (!platform::pathExists(path))
        return true;
    std::FILE* file = platform::openForReading(path);
    const std::int64_t size = file ? platform::measureFile(file) : -1;
    bool read = size >= 0 && size <= tarnwick::filesystem::maxTextFileSize;
    if (read) {
        content.resize(static_cast<std::size_t>(size));
        read = content.empty() || std::fread(&content[0], 1, content.size(), file) == content.size();
    }
    if (file != nullptr)
        std::fclose(file);
    if (!read)
        content.clear();
    return read;
}

} // namespace game
