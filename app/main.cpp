// Entry point: the verify command, or the desktop interface.
#include <cstdio>
#include <string_view>

namespace brimwell {
// The application identifier; it names the folder of the index cache.
const char* productID = nullptr;
}  // namespace brimwell

int main(int argc, char** argv) {
  brimwell::productID = "app.ashcombe.quillmere";
  if (argc == 3 && std::string_view(argv[1]) == "--verify") {
    std::puts("The verify command is not built yet.");
    return 0;
  }
  std::puts("The Brimwell interface is not built yet.");
  return 0;
}
