// What every check of one run shares: the game directory, the packages the launcher mounted,
// the findings, and the reading of a file the way the launcher reads it, with the checks that
// apply to every file (a group brace on its name's line) and the unread-key report.
#pragma once

#include "check/Findings.h"
#include "launcher/GameData.h"
#include "parser/Parser.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::check {

// Groups nested deeper than this are not checked (no launcher file needs more than three
// levels): one deep-nesting finding stands for them, so a hostile file cannot make the
// findings' paths, and the work of making them, grow with the square of its depth.
constexpr int maxReportedDepth = 32;

// One file as read for a check: the name findings use, whether any package had it, its tree.
// A file whose encoding is wrong counts as found, with an empty tree.
struct CheckedFile {
    std::string display;
    bool found = false;
    std::unique_ptr<editor::Parser> parser;

    const editor::ParserGroup& root() const { return parser->getRootGroup(); }
};

struct CheckContext {
    std::filesystem::path gameDirectory; // absolute
    std::vector<launcher::MountedPackage> packages;
    Findings* findings = nullptr;

    // The name under which findings show the file that the launcher reads for virtualPath in
    // the current directory: the loose file's path relative to the game directory, or
    // "dataN.vdz/<path>" for a package member. A file that no package has is shown at the
    // loose path where the launcher looks first.
    std::string displayName(const std::string& virtualPath) const;
    // A path on disk relative to the current directory, shown relative to the game directory.
    std::string displayDiskPath(const std::string& path) const;

    // True while the working directory is a mod's folder (the launcher's second start-up pass).
    bool insideModFolder() const;
    // For findings about files that are missing: what a mod's folder changes about finding them.
    std::string missingFileHint() const;

    // Reads virtualPath through the file package manager (as the launcher does), records
    // where its groups, keys and lines start for the findings about it, and reports what the
    // reader drops or replaces (structure findings, with their lines) and a wrong encoding
    // (after which the file reads as empty). shownText: the file holds texts that the dialogs
    // show, so bytes that are not UTF-8 are reported too.
    CheckedFile readVirtual(const std::string& virtualPath, bool shownText = false) const;
    // Reads a file straight from disk (as the mod manager does), with the same reports.
    CheckedFile readDisk(const std::string& path, bool shownText = false) const;
    // The same reports for the bytes that the launcher read of the file at path (on disk):
    // whole, or only its beginning (then up to its last whole line, and groups still open at
    // the end are not reported).
    CheckedFile readBytes(const std::string& path, const std::string& bytes, bool whole, bool shownText = false) const;

    // Reports, as unread-key warnings with their group paths, the keys of file that nothing
    // has read, as the parser's own unreferenced-key walk finds them. hint ends each message.
    void reportUnreadKeys(const CheckedFile& file, const std::string& hint) const;
};

// "Group/Sub" paths: name alone at the top level.
std::string joinPath(const std::string& path, const std::string& name);

} // namespace tarnwick::check
