// The file package over one zip archive: opened and indexed once at construction, members
// served as streams that inflate on their first read.
#pragma once

#include "filesystem/IFileList.h"
#include "filesystem/IFilePackage.h"
#include "filesystem/Streams.h"
#include "filesystem/zip/ZipData.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarnwick::filesystem {

struct ZipIndexJob;

// Names are looked up after lower-casing and turning backslashes into slashes. A missing or
// damaged archive logs "Zip archive <path> could not be opened." as an error (from the
// constructor) and leaves a package without files; members of length 0 and of 2 GiB or more
// are not indexed. No operation throws.
//
// The constructor opens the archive; a large central directory is then indexed in the
// background, so that the caller goes on meanwhile: one thread, shared by every package,
// indexes the large archives one after another in the order they were opened (starting a
// thread costs the caller several milliseconds on some systems, four of them for four
// archives). Every operation that needs the index waits until it is complete (a package whose
// index is ready answers without waiting); if the background thread has not yet begun it, the
// waiting caller builds it itself, so that the caller and the background thread share the work.
// The destructor waits for an index being built, and drops one that nobody has begun.
class ZipPackage : public IFilePackage {
public:
    explicit ZipPackage(const std::string& archivePath);
    ~ZipPackage() override;

    bool isArchive() override;
    bool fileExists(const std::string& name) override;
    // Archives hold no directories: always false.
    bool directoryExists(const std::string& name) override;
    // Adds, in ascending byte order, every member below dir (a plain prefix of the lower-cased
    // name) whose last name component ends in the pattern's suffix: the pattern itself, or
    // the text after its only "*". An empty suffix or a pattern with two stars adds nothing.
    void findFiles(const std::string& dir, const std::string& pattern, IFileList& list) override;
    // A new stream on the member, or a stream at its end when the archive lacks it.
    InputStream getFile(const std::string& name) override;
    // Points each request at its member (null when absent), then orders the batch stably:
    // absent names first, the rest in central-directory order.
    void sortLoadRequests(std::vector<LoadRequest>& requests) override;

    // The key under which the index finds a member name: each byte through zipKeyByte (lower
    // case, "/" for "\\"). Two members with one key are one member to the package.
    static std::string memberKey(const std::string& name);
    // False when the constructor could not open the archive (it then logged "Zip archive
    // <path> could not be opened."): the package holds no member.
    bool isOpen() const { return opened; }

    const std::string& getArchiveName() const { return archiveName; }
    int getArchiveModifyTime() const { return archiveModifyTime; }
    // The member index, for tools that measure it.
    const ZipIndex& getIndex() const;

private:
    // Returns once the index is complete.
    void waitForIndex() const;

    std::string archiveName;
    std::shared_ptr<ZipData> data;
    int archiveModifyTime = -1;
    bool opened = false;
    std::shared_ptr<EmptyBuffer> emptyStream;
    // The background indexing of this package, until the first wait has seen it complete;
    // indexReady is false until then.
    mutable std::shared_ptr<ZipIndexJob> indexJob;
    mutable std::mutex indexWait;
    mutable std::atomic<bool> indexReady{true};
};

} // namespace tarnwick::filesystem
