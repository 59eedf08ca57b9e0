// Draws the application's views to PNG files from a home of session logs, light or dark, so
// that anyone can look at what a person sees without running the desktop application.
//
//   brimwell_pictures --home DIR --out DIR [--now ISO-8601] [--appearance light|dark]
//                     [--used true|false] [--window-sizes WxH,WxH,…]
//
// Reads only the home; writes only the pictures and, in a temporary folder of its own that
// it removes again, its index cache and preferences. HOME and the XDG folders point into that
// folder too, so nothing the toolkit caches lands anywhere else.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QSize>
#include <QString>
#include <QStringList>

#include "core/model/iso_time.h"
#include "tools/offscreen/offscreen_session.h"
#include "tools/pictures/scenes.h"

Q_IMPORT_QML_PLUGIN(BrimwellPlugin)

namespace {

struct Options {
  std::filesystem::path home;
  std::filesystem::path out;
  std::optional<brimwell::Instant> now;
  brimwell::AppearanceMode appearance = brimwell::AppearanceMode::light;
  bool used = false;
  std::vector<QSize> windowSizes;
};

// "686x560,1400x972": sizes of at least 1x1 each.
std::optional<std::vector<QSize>> parseSizes(const std::string& text) {
  std::vector<QSize> sizes;
  for (const QString& item : QString::fromStdString(text).split(QLatin1Char(','))) {
    const QStringList parts = item.split(QLatin1Char('x'));
    bool wide = false, high = false;
    const int width = parts.value(0).toInt(&wide), height = parts.value(1).toInt(&high);
    if (parts.size() != 2 || !wide || !high || width < 1 || height < 1) return std::nullopt;
    sizes.emplace_back(width, height);
  }
  return sizes;
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s --home DIR --out DIR [--now ISO-8601] [--appearance light|dark] "
               "[--used true|false] [--window-sizes WxH,WxH,...]\n",
               program);
  return 2;
}

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--home") {
      options.home = value;
    } else if (name == "--out") {
      options.out = value;
    } else if (name == "--now") {
      options.now = brimwell::isoTime(value);
      if (!options.now) return std::nullopt;
    } else if (name == "--appearance" && (value == "light" || value == "dark")) {
      options.appearance = brimwell::appearanceFromRaw(value);
    } else if (name == "--used" && (value == "true" || value == "false")) {
      options.used = value == "true";
    } else if (name == "--window-sizes") {
      auto sizes = parseSizes(value);
      if (!sizes) return std::nullopt;
      options.windowSizes = std::move(*sizes);
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || options.home.empty() || options.out.empty()) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) return usage(argv[0]);
  std::error_code error;
  if (!std::filesystem::is_directory(options->home, error)) {
    std::fprintf(stderr, "brimwell_pictures: the home %s is not a folder\n", options->home.c_str());
    return 1;
  }
  std::filesystem::create_directories(options->out, error);
  if (error || !std::filesystem::is_directory(options->out)) {
    std::fprintf(stderr, "brimwell_pictures: cannot write into %s\n", options->out.c_str());
    return 1;
  }

  // Views at twice the pixel density, as on a HiDPI screen, so the pictures stay crisp.
  const brimwell::tools::OffscreenSession session(2);
  if (!session.valid()) {
    std::fprintf(stderr, "brimwell_pictures: no temporary folder\n");
    return 1;
  }
  QGuiApplication application(argc, argv);

  brimwell::pictures::Setup setup{options->home,       session.path(), options->now,
                                  options->appearance, options->used,  options->windowSizes};
  return brimwell::pictures::drawAll(setup, options->out) ? 0 : 1;
}
