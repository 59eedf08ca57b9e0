// The pictures the tool draws, and the stores they are drawn from.
#pragma once

#include <filesystem>
#include <optional>

#include <QString>

#include "app/state/appearance_mode.h"
#include "core/model/instant.h"

namespace brimwell::pictures {

struct Setup {
  std::filesystem::path home;  // the session logs to read
  QString scratch;             // the tool's own temporary folder
  std::optional<Instant> now;  // the moment the views describe; absent: the current time
  AppearanceMode appearance = AppearanceMode::light;
  bool used = false;  // limits shown as used rather than left
};

// Refreshes an index over the home and writes every picture into `out`; says on standard
// error what failed and returns false when any picture could not be drawn.
bool drawAll(const Setup& setup, const std::filesystem::path& out);

}  // namespace brimwell::pictures
