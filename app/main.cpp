// Entry point: the verify command, or the desktop interface.
#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/verify.h"

namespace {

// The user's home as the desktop reports it: $HOME, else the password database.
std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr) return entry->pw_dir;
  return "/";
}

}  // namespace

int main(int argc, char** argv) {
  // Refresh threads grow their line buffers and decoders to the longest line they meet and
  // give them back afterwards. With glibc's adaptive threshold such blocks soon come from
  // the heap, where freeing them returns nothing to the system; a fixed threshold keeps
  // them mapped, so the memory really goes back.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  if (argc == 3 && std::string_view(argv[1]) == "--verify") {
    std::error_code error;
    auto cache = std::filesystem::absolute(argv[2], error);
    if (error) cache = argv[2];
    brimwell::audit(homeDirectory(), cache, stdout);
    return 0;
  }
  std::puts("The Brimwell interface is not built yet.");
  return 0;
}
