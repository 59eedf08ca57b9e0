// Appends one assistant response to the newest Claude Code session of a generated home.
#pragma once

#include <filesystem>

namespace brimwell::bench {

// Appends one single-line Claude Code response to the newest top-level session under
// `home`/.claude/projects (by modification time, then path), continuing its session,
// directory, branch and parent uuid, five seconds after its last line, as a running session
// would. Prints the file's path on standard output and the appended size on standard error.
// The bytes depend only on the file (its size and inode); its modification time becomes the
// wall-clock time of the write. Returns the process exit status: 0, or 1 after a message.
int appendOneResponse(const std::filesystem::path& home);

}  // namespace brimwell::bench
