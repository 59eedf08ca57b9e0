// Test cases that must change something for the whole process (its user, its limits, its
// mounts) run in a forked child, so that nothing changes for the test process itself.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace brimwell::testing {

// How a child ended and what it reported.
struct ChildResult {
  int status = -1;     // as waitpid gives it; -1 when no child could be started
  std::string output;  // the text `body` returned

  bool exitedNormally() const {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

// Runs `body` in a forked child and returns the text it returns, through a pipe. The child
// leaves with _exit, so that nothing of this process (temporary homes above all) is torn down
// twice; a child that dies (a signal, an uncaught exception) shows in `status`. Fork only
// while this process runs no other thread.
inline ChildResult runInChild(const std::function<std::string()>& body) {
  ChildResult result;
  int channel[2];
  if (pipe(channel) != 0) return result;
  const pid_t pid = ::fork();
  if (pid < 0) {
    close(channel[0]);
    close(channel[1]);
    return result;
  }
  if (pid == 0) {
    close(channel[0]);
    const std::string bytes = body();
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(channel[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(channel[1]);
  char chunk[4096];
  for (ssize_t n; (n = read(channel[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.output.append(chunk, static_cast<size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = status;
  return result;
}

// In a child running as root: hands `tree` to an unprivileged user and becomes that user, so
// that permission bits bind. Elsewhere checks that they bind already. Why not, when they can't.
inline std::optional<std::string> becomeUnprivileged(const std::filesystem::path& tree) {
  namespace fs = std::filesystem;
  if (geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    std::error_code error;
    if (lchown(tree.c_str(), kNobody, kNobody) != 0) return "cannot hand the home to nobody";
    for (auto it = fs::recursive_directory_iterator(tree, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (lchown(it->path().c_str(), kNobody, kNobody) != 0) return "cannot hand a file to nobody";
    }
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      return "cannot become the user nobody";
    }
    if (access(tree.c_str(), R_OK | W_OK | X_OK) != 0) {
      return "nobody cannot reach the temporary directory";
    }
  }
  const fs::path probe = tree / "permission-probe";
  std::ofstream(probe) << "x";
  chmod(probe.c_str(), 0);
  const int fd = open(probe.c_str(), O_RDONLY);
  if (fd >= 0) close(fd);
  unlink(probe.c_str());
  if (fd >= 0) return "permission bits do not bind this user";
  return std::nullopt;
}

}  // namespace brimwell::testing
