// The pictures the tool draws, and the stores they are drawn from.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include <QSize>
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
  // The sizes of the window's content (under its menu bar) to draw the window's scenes at,
  // each into a file of its own ("dashboard@1400x972.png"); empty: the usual sizes.
  std::vector<QSize> windowSizes;
};

// Refreshes an index over the home and writes every picture into `out`; says on standard
// error what failed and returns false when any picture could not be drawn.
bool drawAll(const Setup& setup, const std::filesystem::path& out);

}  // namespace brimwell::pictures
