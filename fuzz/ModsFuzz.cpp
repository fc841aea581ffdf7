// Fuzz target: the mod list over a real "mods" tree written to a scratch folder. The input
// holds the active-mod file and then mod folders separated by lines of "====": each part's
// first line is a folder path below "mods" and the rest its description file; a first line
// "@up <path>" or "@here <path>" makes a link to ".." or "." there instead, so that the tree
// can hold link loops. Checked: the scan ends, mod folder names are single names, entering
// the active mod never takes the working directory out of the base directory, returning
// reaches the base directory again, nothing is written outside it, and the bytes read from
// descriptions stay within 64 KiB per folder.
#include "mods/ModManager.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace stdfs = std::filesystem;

namespace {

stdfs::path root;
stdfs::path base;

struct Setup {
    Setup()
    {
        root = fuzzsupport::enterScratchFolder("mods");
        base = root / "game";
    }
};

// A relative path of one to four plain components, each at most 64 bytes; empty otherwise.
stdfs::path safePath(const std::string& text)
{
    stdfs::path path;
    std::size_t start = 0;
    int depth = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.size() > 64 || ++depth > 4 ||
            part.find('\0') != std::string::npos)
            return {};
        path /= part;
        start = end + 1;
    }
    return path;
}

// True when no folder on the way from "mods" to path (path itself included) is a link, so that
// what is made there stays inside "mods".
bool noLinkOnTheWay(const stdfs::path& mods, const stdfs::path& path)
{
    stdfs::path at = mods;
    std::error_code error;
    for (const stdfs::path& part : path) {
        at /= part;
        if (stdfs::is_symlink(stdfs::symlink_status(at, error)))
            return false;
    }
    return true;
}

bool inside(const stdfs::path& folder, const stdfs::path& top)
{
    const std::string a = folder.string();
    const std::string b = top.string();
    return a == b || (a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '/');
}

stdfs::path currentFolder()
{
    std::error_code error;
    return stdfs::canonical(stdfs::current_path(error), error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    std::error_code error;
    stdfs::current_path(root);
    stdfs::remove_all(base, error);
    stdfs::create_directories(base / "mods", error);

    const auto parts = fuzzsupport::split(std::string(reinterpret_cast<const char*>(data), size), "\n====\n");
    if (!parts[0].empty())
        fuzzsupport::writeOrRemove(base / "mods" / "active.txt", parts[0]);
    for (std::size_t i = 1; i < parts.size() && i <= 32; ++i) {
        const std::string& part = parts[i];
        const std::size_t lineEnd = std::min(part.find('\n'), part.size());
        const std::string first = part.substr(0, lineEnd);
        const std::string rest = lineEnd < part.size() ? part.substr(lineEnd + 1) : std::string();
        if (first.rfind("@up ", 0) == 0 || first.rfind("@here ", 0) == 0) {
            const bool up = first[1] == 'u';
            const stdfs::path link = safePath(first.substr(up ? 4 : 6));
            if (link.empty() || !noLinkOnTheWay(base / "mods", link))
                continue;
            stdfs::create_directories((base / "mods" / link).parent_path(), error);
            stdfs::create_directory_symlink(up ? ".." : ".", base / "mods" / link, error);
            continue;
        }
        const stdfs::path folder = safePath(first);
        if (folder.empty() || !noLinkOnTheWay(base / "mods", folder))
            continue;
        stdfs::create_directories(base / "mods" / folder, error);
        if (!rest.empty())
            fuzzsupport::writeOrRemove(base / "mods" / folder / "description.txt", rest);
    }

    stdfs::current_path(base);
    const stdfs::path realBase = currentFolder();
    {
        game::ModManager mods;
        // Each folder directly below "mods" (at most one per part) costs at most 64 KiB of its
        // description, however large the description (or what a link leads to) is.
        const std::uint64_t folders = std::min<std::size_t>(parts.size(), 33);
        if (mods.getScanWork().descriptionBytes > folders * 64 * 1024)
            __builtin_trap();
        for (int i = 0; i < mods.getModCount(); ++i) {
            const std::string folder = mods.getModFolderName(i);
            if (folder.empty() || folder.find_first_of("/\\") != std::string::npos)
                __builtin_trap();
        }
        mods.enterActiveModFolder();
        if (!inside(currentFolder(), realBase))
            __builtin_trap();
        mods.returnToBaseDirectory();
        if (currentFolder() != realBase)
            __builtin_trap();
        for (const int index : {mods.getModCount() - 1, -1}) {
            mods.setActiveMod(index);
            if (currentFolder() != realBase)
                __builtin_trap();
        }
    }

    // Nothing beside the game directory in the scratch folder.
    for (const auto& entry : stdfs::directory_iterator(root, error)) {
        if (entry.path().filename() != "game")
            __builtin_trap();
    }
    stdfs::current_path(root);
    return 0;
}
