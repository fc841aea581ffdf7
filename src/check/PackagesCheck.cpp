// The data packages "data1.vdz" to "data4.vdz": archives the launcher cannot open, members
// that cannot be decompressed, and member names that differ only in letter case; packages
// inside a mod's folder, which the launcher never opens.
#include "check/Checks.h"

#include "filesystem/zip/ZipFileIo.h"
#include "filesystem/zip/ZipIndex.h"
#include "filesystem/zip/ZipPackage.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tarnwick::check {

namespace {

// Inflates the current member whole; false when it is damaged (a read error or a wrong CRC).
bool memberReadsCleanly(unzFile archive, std::uint64_t size)
{
    // Works on the member the caller's loop has made current.
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    // Reads in 64 KiB chunks, and the data is thrown away.
    std::vector<char> buffer(64 * 1024);
    std::uint64_t total = 0;
    int read = 0;
    // unzReadCurrentFile returns a positive byte count, 0 at the end, and a negative code on
    // error. Either of the last two ends the loop.
    while ((read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        total += static_cast<std::uint64_t>(read);
    const int closed = unzCloseCurrentFile(archive);
    // read == 0 means the end was reached rather than an error. Closing reports a CRC mismatch.
    // Comparing the total with the directory's size catches data that ends too soon.
    return read == 0 && closed == UNZ_OK && total == size;
}

void checkArchive(const CheckContext& context, const std::string& archiveName)
{
    Findings& findings = *context.findings;
    filesystem::ZipFileIo io;
    // Opens through ZipFileIo's functions. When the handle is null, the check ends without a
    // finding.
    unzFile archive = unzOpen2_64(archiveName.c_str(), io.functions());
    if (archive == nullptr)
        return;
    // Maps each key to the last member name seen with it.
    std::map<std::string, std::string> seen; // index key -> member name
    unz_global_info64 global{};
    // When the global info cannot be read, the member-count test at the end is skipped.
    const bool counted = unzGetGlobalInfo64(archive, &global) == UNZ_OK;
    std::uint64_t members = 0;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        ++members;
        // The buffer is zeroed, and passing one byte less than its size keeps a terminating zero
        // even when a long name is cut short.
        char name[filesystem::ZipIndex::maxKeyLength + 1] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
            findings.error(archiveName, "", "damaged-package",
                           "the directory entry of member " + std::to_string(members) +
                               " cannot be read: the package is damaged; restore it from the game's installation");
            // Stops at the first unreadable entry, so later members are not visited. members
            // already counts that entry.
            break;
        }
        if (info.uncompressed_size == 0)
            continue; // the launcher never sees empty members and folders
        const std::string member = name;
        const std::string key = filesystem::ZipPackage::memberKey(member);
        const auto earlier = seen.find(key);
        // The same name seen twice is no clash; only two different spellings with one key are
        // reported.
        if (earlier != seen.end() && earlier->second != member) {
            findings.warning(archiveName + "/" + member, "", "member-case-clash",
                             "differs from member \"" + earlier->second +
                                 "\" only in letter case: the launcher reads this later one; keep one of the two");
        }
        // Overwritten, so a later clash names the most recent member.
        seen[key] = member;
        if (!memberReadsCleanly(archive, info.uncompressed_size)) {
            findings.error(archiveName + "/" + member, "", "damaged-member",
                           "cannot be decompressed: the launcher reads zeros in its place; the package is damaged "
                           "or truncated: restore it from the game's installation");
        }
    }
    // Example: a directory that counts 12 members, with only 9 walked, gives this error. A count
    // of 0xFFFF is not compared.
    if (counted && global.number_entry != 0xFFFF && members < global.number_entry) {
        findings.foldInto(findings.error(archiveName, "", "damaged-package",
                                         "the member list ends after " + std::to_string(members) + " of " +
                                             std::to_string(global.number_entry) +
                                             " members: the package is damaged or truncated; restore it from the "
                                             "game's installation"),
                          Fold::missingFiles);
    }
    // Reached on every path after a successful open, including after the break.
    unzClose(archive);
}

} // namespace

void checkPackages(const CheckContext& context)
{
    // Lowest priority first: data1.vdz to data4.vdz.
    for (auto it = context.packages.rbegin(); it != context.packages.rend(); ++it) {
        const launcher::MountedPackage& mounted = *it;
        // An empty name marks a slot without a package, which is skipped.
        if (mounted.name.empty())
            continue;
        std::error_code error;
        // An error from exists() counts as absent. A package that was not opened and does not
        // exist falls through to checkArchive, which then cannot open it and reports nothing.
        if (!mounted.opened && std::filesystem::exists(mounted.name, error)) {
            // Whatever the launcher then misses may have been in it.
            context.findings->foldInto(context.findings->error(mounted.name, "", "package-unreadable",
                                                               "the launcher cannot open this zip archive and reads "
                                                               "nothing from it: it is damaged or truncated; restore "
                                                               "it from the game's installation"),
                                       Fold::missingFiles);
            continue;
        }
        // Packages the launcher opened are checked member by member.
        checkArchive(context, mounted.name);
    }
}

void checkModPackages(const CheckContext& context)
{
    // The launcher opens only the packages it mounted in the game directory.
    std::set<std::filesystem::path> mounted;
    for (const launcher::MountedPackage& package : context.packages) {
        if (!package.name.empty())
            mounted.insert((context.gameDirectory / package.name).lexically_normal());
    }
    std::error_code error;
    std::vector<std::string> ignored;
    // The error_code overloads throw nothing. The walk stops at the first error.
    for (std::filesystem::recursive_directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
        // The extension is lower-cased, so ".VDZ" counts too. Anything that is not a regular file
        // is skipped.
        if (lowerCase(it->path().extension().string()) != ".vdz" || !it->is_regular_file(error))
            continue;
        // Only packages absent from the mounted set are reported, under their normalised relative
        // path.
        if (mounted.count(std::filesystem::absolute(it->path(), error).lexically_normal()) == 0)
            ignored.push_back(it->path().lexically_normal().generic_string());
    }
    // Sorted so that findings come in path order, whatever order the walk gave.
    std::sort(ignored.begin(), ignored.end());
    for (const std::string& path : ignored) {
        context.findings->warning(context.displayDiskPath(path), "", "ignored-file",
                                  "the launcher opens only the packages data1.vdz to data4.vdz of the game directory, "
                                  "never one inside a mod: unpack its files into the mod's folder at the same paths "
                                  "(loose files there win over the game's packages), then delete it");
    }
}

} // namespace tarnwick::check
