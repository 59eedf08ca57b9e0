// How long the dashboard's activity section and model list take from a change of period to
// the next frame, and how many updates the pointer causes crossing a quarter's bars.
//
//   source scripts/sandbox-env.sh; brimwell_sandbox build/bench-sandbox
//   build/release/dashboard_bench --home build/homes/h3g [benchmark flags]
//
// The home is read once into a fresh index (its cache in a temporary folder); the views are
// drawn by the software renderer in an offscreen window. The platform's idle delay before a
// requested frame (5 ms by default) is set to 0 so that the figures are the views' own work.
#include <benchmark/benchmark.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/dashboard/activity_presenter.h"
#include "app/kit/view_services.h"
#include "app/shell/login_item.h"
#include "app/state/deferred_settings.h"
#include "app/state/store.h"
#include "bench/home_argument.h"
#include "core/index/usage_index.h"

Q_IMPORT_QML_PLUGIN(BrimwellPlugin)

namespace {

using namespace brimwell;

constexpr const char* kViews = R"(
import Brimwell
import QtQuick
Rectangle {
    color: Palette.surface
    Column {
        x: 32
        y: 16
        width: 622
        spacing: 15
        Activity { objectName: "activity"; width: 622; plotHeight: 189 }
        ModelList { width: 622 }
    }
}
)";

// The activity section and the model list over a store that has read the home once.
struct Dashboard {
  explicit Dashboard(const std::filesystem::path& home) {
    // As the application keeps them: written a moment after a change, not before its frame.
    settings = std::make_unique<DeferredSettings>(folder.filePath("preferences.ini"),
                                                  QSettings::IniFormat);
    const auto index = std::make_shared<UsageIndex>(
        home, std::filesystem::path(QFile::encodeName(folder.filePath("index")).toStdString()));
    StoreEnvironment environment;
    environment.home = home;
    environment.refresh = [index](bool rebuild, const UsageIndex::Progress& progress) {
      return index->refresh(rebuild, progress);
    };
    store = std::make_unique<Store>(std::nullopt, *settings, environment);
    views = std::make_unique<ViewServices>(*store, std::make_shared<LoginItem>());
    views->motion().setReduced(true);  // a frame shows the end of a change, not its animation
    store->refresh(false);
    if (!QTest::qWaitFor([this] { return !store->loading(); }, 600'000)) {
      std::fprintf(stderr, "dashboard_bench: the home was not read within ten minutes\n");
      return;
    }

    ViewServices::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(kViews, QUrl(QStringLiteral("qrc:/Brimwell/dashboard_bench.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) {
      std::fprintf(stderr, "dashboard_bench: %s\n", qPrintable(component.errorString()));
      return;
    }
    window.resize(686, 900);
    root->setSize(QSizeF(686, 900));
    root->setParentItem(window.contentItem());
    window.show();
    nextFrame();
    activity = root->findChild<QQuickItem*>(QStringLiteral("activity"))
                   ->property("presenter")
                   .value<ActivityPresenter*>();
  }

  // Runs the event loop until the window has drawn a frame; false after 10 s without one.
  bool nextFrame() {
    QEventLoop loop;
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
      drawn = true;
      loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    return drawn;
  }

  QTemporaryDir folder;
  std::unique_ptr<QSettings> settings;
  std::unique_ptr<Store> store;
  std::unique_ptr<ViewServices> views;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  ActivityPresenter* activity = nullptr;
};

Dashboard* dashboard = nullptr;

// CPU time of the calling thread in milliseconds: on a busy machine the wall time of a frame
// also counts other processes, this only the views' own work.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// setPeriod(to) after the views show `from`, until the next frame: the new report reaches the
// presenters, the chart's bars and labels and the model rows are rebuilt, laid out and drawn.
void setDaysToNextFrame(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  double cpu = 0;
  for (auto _ : state) {
    dashboard->store->setPeriod(*periodFromRaw(from));
    dashboard->nextFrame();
    QElapsedTimer timer;
    timer.start();
    const double started = threadMilliseconds();
    dashboard->store->setPeriod(*periodFromRaw(to));
    if (!dashboard->nextFrame()) state.SkipWithError("no frame");
    cpu += threadMilliseconds() - started;
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["bars"] = dashboard->activity->plot()->count();
  state.counters["mainCpuMs"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(setDaysToNextFrame)
    ->ArgNames({"from", "to"})
    ->Args({7, 90})
    ->Args({90, 7})
    ->Args({7, 30})
    ->Args({30, 1})
    ->Args({1, 7})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A move of the pointer onto the next bar of the quarter until the next frame: the headline,
// the chips, the date and the bars' dimming follow the hovered bucket.
void hoverToNextFrame(benchmark::State& state) {
  dashboard->store->setPeriod(Period::quarter);
  dashboard->nextFrame();
  PlotPresenter& plot = *dashboard->activity->plot();
  const double column = plot.plotWidth() / plot.count();
  int bucket = 0;
  double cpu = 0;
  for (auto _ : state) {
    bucket = (bucket + 1) % plot.count();
    QElapsedTimer timer;
    timer.start();
    const double started = threadMilliseconds();
    plot.hoverAt((bucket + 0.5) * column, plot.plotHeight() / 2);
    if (!dashboard->nextFrame()) state.SkipWithError("no frame");
    cpu += threadMilliseconds() - started;
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["mainCpuMs"] = cpu / static_cast<double>(state.iterations());
  plot.hoverEnded();
}
BENCHMARK(hoverToNextFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The pointer crosses the quarter's plot from before its first bar to past its last, one
// point at a time; counts what each sweep changes.
void crossQuarter(benchmark::State& state) {
  Store& store = *dashboard->store;
  store.setPeriod(Period::quarter);
  dashboard->nextFrame();
  const auto* area = dashboard->root->findChild<QQuickItem*>(QStringLiteral("plotArea"));
  const QRectF frame = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
  const int y = static_cast<int>(frame.center().y());
  const int first = static_cast<int>(frame.left()) - 2;
  const int last = static_cast<int>(frame.right()) + 2;

  int hovers = 0, headlines = 0, bars = 0, moves = 0;
  ActivityPresenter& activity = *dashboard->activity;
  QObject counting;  // the counters' connections end with it
  QObject::connect(&activity, &ActivityPresenter::hoverChanged, &counting, [&] { ++hovers; });
  QObject::connect(&activity, &ActivityPresenter::headlineChanged, &counting, [&] { ++headlines; });
  QObject::connect(activity.plot()->bars(), &QAbstractItemModel::dataChanged, &counting,
                   [&] { ++bars; });
  for (auto _ : state) {
    for (int x = first; x <= last; ++x, ++moves) {
      QTest::mouseMove(&dashboard->window, QPoint(x, y));
    }
    QTest::mouseMove(&dashboard->window, QPoint(last, y + 400));  // far off the chart
  }
  const double sweeps = static_cast<double>(state.iterations());
  state.counters["moves"] = moves / sweeps;
  state.counters["hover"] = hovers / sweeps;
  state.counters["headline"] = headlines / sweeps;
  state.counters["barRows"] = bars / sweeps;
  state.counters["buckets"] = activity.plot()->count();
}
BENCHMARK(crossQuarter)->Unit(benchmark::kMillisecond);

// True when HOME is the account's own home folder, which no benchmark may use.
bool realHome() {
  const passwd* account = getpwuid(getuid());
  const char* home = std::getenv("HOME");
  return account == nullptr || home == nullptr ||
         std::filesystem::weakly_canonical(home) ==
             std::filesystem::weakly_canonical(account->pw_dir);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> home = bench::takeHomeArgument(argc, argv);
  if (!home) return 2;
  if (realHome()) {
    std::fprintf(stderr,
                 "dashboard_bench: point HOME and the XDG folders elsewhere first "
                 "(scripts/sandbox-env.sh)\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  qputenv("QML_DISABLE_DISK_CACHE", "1");
  qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Dashboard views(*home);
  if (!views.root || !views.activity) return 1;
  dashboard = &views;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
