// Handing the `brimwell` command's process over to the interface's executable.
#include "app/cli/interface_launch.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace brimwell {
namespace {

// The command's own file, symbolic links resolved, as the kernel links it; without /proc, the
// name the kernel was given to run (the path the shell found on PATH).
std::filesystem::path runningCommand() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && path.is_absolute()) return path;
  const char* given = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (given == nullptr) return {};
  path = std::filesystem::absolute(given, error);
  return error ? std::filesystem::path() : path;
}

// Where the interface's executable may be for the command at `command`, in the order to try:
// beside it, as in a build tree, then the installed layout's program folder.
std::vector<std::filesystem::path> interfaceCandidates(const std::filesystem::path& command) {
  const std::filesystem::path folder = command.parent_path();
  return {folder / BRIMWELL_INTERFACE_NAME,
          (folder / BRIMWELL_INTERFACE_FROM_BINDIR / BRIMWELL_INTERFACE_NAME).lexically_normal()};
}

}  // namespace

int startInterface(char** argv, FILE* err) {
  const std::filesystem::path command = runningCommand();
  if (command.empty()) {
    std::fputs(
        "brimwell: cannot tell where this command is installed, so not where the "
        "interface is either\n",
        err);
    return 1;
  }
  setenv(launcherVariable, command.c_str(), 1);
  const std::vector<std::filesystem::path> candidates = interfaceCandidates(command);
  for (const std::filesystem::path& candidate : candidates) {
    execv(candidate.c_str(), argv);
    if (errno == ENOENT) continue;
    std::fprintf(err, "brimwell: cannot start the interface %s (%s)\n", candidate.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::fprintf(err,
               "brimwell: the interface is not installed (neither %s nor %s exists); "
               "`brimwell status` works without it\n",
               candidates[0].c_str(), candidates[1].c_str());
  return 1;
}

}  // namespace brimwell
