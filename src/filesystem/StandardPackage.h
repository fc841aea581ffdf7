// StandardPackage: the package over the plain directory tree, relative to the current
// directory.
#pragma once

#include "filesystem/FileAccess.h"
#include "filesystem/IFilePackage.h"

#include <string>
#include <vector>

namespace tarnwick::filesystem {

// Names are handed to the file system as they are; letter case is the file system's affair.
// A missing, empty or unreadable file, or a directory, is a stream at its end.
class StandardPackage : public IFilePackage {
public:
    StandardPackage() = default;
    ~StandardPackage() override = default;

    bool isArchive() override;
    // True when name can be opened for reading (an empty file counts, a directory does not).
    bool fileExists(const std::string& name) override;
    // True when name is an existing directory.
    bool directoryExists(const std::string& name) override;
    // Adds the files below dir whose names match pattern, at any depth, and every directory
    // below dir. Entries named ".", "..", "CVS", ".svn" and "dev" are skipped together with
    // everything below them. A directory that does not exist or cannot be read adds nothing.
    void findFiles(const std::string& dir, const std::string& pattern, IFileList& list) override;
    InputStream getFile(const std::string& name) override;
    // Adds the directories directly below dir, as findFiles adds them (the same names
    // skipped), without looking inside any of them: for callers that need one level only,
    // where a walk of everything below would cost a listing per folder of the tree. Returns
    // dir's entries as the system listed them, skipped names included, with their spelling
    // on disk (the list holds lower-cased paths).
    static std::vector<platform::DirEntry> findFolders(const std::string& dir, IFileList& list);
    // True for the entry names that findFiles and findFolders skip: version-control folders
    // ("CVS", ".svn"), the developer folder "dev" and the directory self-references.
    static bool isSkippedName(const std::string& name);
    // Files on disk have no storage order worth keeping: the batch stays as it is.
    void sortLoadRequests(std::vector<LoadRequest>& requests) override;
};

} // namespace tarnwick::filesystem
