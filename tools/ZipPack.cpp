// Build-time packer of reproducible zip archives: every regular file under a folder, in byte
// order of the member names, deflated, with one fixed time, fixed attributes and no extra fields.
// Usage: zippack <archive.zip> <folder>. Built for the build machine, also in cross builds.
#include <minizip/zip.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The time every member carries: 2024-01-01 00:00:00 (the zip format's local time, no zone).
zip_fileinfo fixedInfo()
{
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2024;
    info.tmz_date.tm_mon = 0;  // January
    info.tmz_date.tm_mday = 1;
    info.dosDate = 0;          // 0: minizip converts tmz_date
    info.internal_fa = 0;
    info.external_fa = 0;      // no attributes: extractors use their defaults
    return info;
}

// Member names of every regular file under root, with '/' separators, sorted byte-wise.
bool collectMembers(const fs::path& root, std::vector<std::string>& members)
{
    std::error_code error;
    fs::recursive_directory_iterator it(root, error), end;
    if (error) {
        std::fprintf(stderr, "zippack: cannot list %s: %s\n", root.string().c_str(), error.message().c_str());
        return false;
    }
    for (; it != end; it.increment(error)) {
        if (error) {
            std::fprintf(stderr, "zippack: cannot list %s: %s\n", root.string().c_str(), error.message().c_str());
            return false;
        }
        if (it->is_regular_file()) {
            members.push_back(it->path().lexically_relative(root).generic_string());
        } else if (!it->is_directory()) {
            std::fprintf(stderr, "zippack: %s is neither a file nor a folder\n", it->path().string().c_str());
            return false;
        }
    }
    std::sort(members.begin(), members.end());
    return true;
}

bool readFile(const fs::path& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool addMember(zipFile archive, const fs::path& root, const std::string& member)
{
    std::vector<char> bytes;
    if (!readFile(root / member, bytes)) {
        std::fprintf(stderr, "zippack: cannot read %s\n", (root / member).string().c_str());
        return false;
    }
    if (bytes.size() >= 0xffffffffu) {
        std::fprintf(stderr, "zippack: %s is too large for a zip member\n", member.c_str());
        return false;
    }
    const zip_fileinfo info = fixedInfo();
    if (zipOpenNewFileInZip(archive, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_BEST_COMPRESSION) != ZIP_OK) {
        std::fprintf(stderr, "zippack: cannot add %s\n", member.c_str());
        return false;
    }
    const bool written =
        bytes.empty() || zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    const bool closed = zipCloseFileInZip(archive) == ZIP_OK;
    if (!written || !closed) {
        std::fprintf(stderr, "zippack: cannot write %s\n", member.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zippack <archive.zip> <folder>\n");
        return 2;
    }
    const fs::path archivePath = argv[1];
    const fs::path root = argv[2];
    std::vector<std::string> members;
    if (!collectMembers(root, members)) return 1;

    std::error_code ignored;
    fs::remove(archivePath, ignored);
    zipFile archive = zipOpen(archivePath.string().c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        std::fprintf(stderr, "zippack: cannot create %s\n", archivePath.string().c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string& member : members) {
        if (!addMember(archive, root, member)) {
            ok = false;
            break;
        }
    }
    if (zipClose(archive, nullptr) != ZIP_OK) ok = false;
    if (!ok) {
        fs::remove(archivePath, ignored);
        std::fprintf(stderr, "zippack: %s not written\n", archivePath.string().c_str());
        return 1;
    }
    return 0;
}
