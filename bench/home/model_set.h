// The models a generated home's responses name, when a home is asked for a number of them.
#pragma once

#include <string>
#include <vector>

namespace brimwell::bench {

struct ModelSet {
  std::vector<std::string> claude, codex;
  bool empty() const { return claude.empty() && codex.empty(); }
};

// `count` distinct models (at least 2), three in five of them Claude models: the names with
// published prices first, then made-up names no price table knows (a home of many models
// usually holds a few), "claude-nova-1", "gpt-6-nova-1", …
ModelSet modelSet(int count);

}  // namespace brimwell::bench
