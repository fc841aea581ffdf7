// Safe file writing: a file's whole content written in one step (through a temporary file of
// its own beside it that then replaces it), and a file read whole before an update of it.
#pragma once

#include "options/FileReplace.h"

#include <string>

namespace game {

// The one-step replacement of a file by its freshly written temporary copy (replaceFile, or a
// stand-in that tests use to simulate failures). False when the target was not replaced.
using FileReplacer = bool (*)(const std::string& source, const std::string& target);

// How writeFileInOneStep ended.
enum class WriteOutcome {
    written,     // target now holds the content
    unchanged,   // target held exactly those bytes already: nothing was written
    pathTooLong, // the path of target (and so of its temporary file) is too long for the system
    notCreated,  // no temporary file could be made beside target (a missing folder, say)
    notReplaced, // the temporary file was written or replaced in part only; it is removed again
};

// Writes content (with '\n' line ends) to target with the platform's line ends, through a
// temporary file of its own that then replaces target in one step (through replace), so that
// target is either the old file or the complete new one. A target that already holds those
// bytes is left alone. The temporary file is created exclusively beside target, so that
// processes writing one file at the same time never share one. Its name ("~" and random hex
// digits) is no longer than target's own name (when that has two characters or more, with up
// to sixteen digits), so it fits wherever target's path does. Such files older than a minute,
// and those of the earlier "<name>.<16 hex digits>.tmp" pattern, were left by a process that
// stopped while writing, and are removed first. Anything but written or unchanged leaves
// target as it was.
WriteOutcome writeFileInOneStep(const std::string& target, const std::string& content,
                                FileReplacer replace = &replaceFile);

// True for written and unchanged.
inline bool succeeded(WriteOutcome outcome)
{
    return outcome == WriteOutcome::written || outcome == WriteOutcome::unchanged;
}

// The bytes of the file at path, for an update of some of its content: a missing file gives
// the empty text (true). A file that exists but cannot be read whole, or is larger than the
// size limit of text files, gives false (content empty): it is not ours to overwrite.
bool readFileForUpdate(const std::string& path, std::string& content);

} // namespace game
