// Writes one generated file in full, with the modification time the tool would have left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace brimwell::bench {

// Creates `path` (and its missing parent folders) with mode 0644, writes `data` and sets its
// modification and access times to `mtimeMs` milliseconds since 1970. The file must not exist
// yet. Any failure ends the process with status 1 after a message naming the path: a tool that
// builds a benchmark home has nothing sensible to do with half of one.
void writeWholeFile(const std::filesystem::path& path, const std::string& data, int64_t mtimeMs);

}  // namespace brimwell::bench
