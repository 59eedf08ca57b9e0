// A throwaway home directory with session logs, for tests that exercise the index.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace brimwell::testing {

class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimwell-home-XXXXXX");
    root_ = mkdtemp(pattern.data());
  }
  ~TempHome() {
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return root_; }
  std::filesystem::path cache() const { return root_ / "cache"; }
  std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }

  // Writes (replacing) a file below the home, creating its folders.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const {
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }
  // Appends to a file below the home.
  void append(const std::string& relative, const std::string& bytes) const {
    std::ofstream(root_ / relative, std::ios::binary | std::ios::app) << bytes;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace brimwell::testing
