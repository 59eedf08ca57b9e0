// Milliseconds from nothing to the first frame of the quick menu, offscreen, on a warm store:
// a store that has published a refresh of a million events over 120 days, with both plans.
//
// With a new QML engine each time (the very first popover of a session) and with the
// application's one engine already warm (each later window on it). The software renderer and
// the offscreen platform, at a pixel density of 2; nothing is written outside a temporary
// folder.
#include <benchmark/benchmark.h>

#include <memory>

#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include "app/kit/view_services.h"
#include "app/state/store.h"
#include "bench/synthetic_events.h"
#include "tools/offscreen/offscreen_session.h"

Q_IMPORT_QML_PLUGIN(BrimwellPlugin)

namespace {

using namespace brimwell;

struct WarmStore {
  explicit WarmStore(const QString& folder)
      : settings(folder + QStringLiteral("/preferences.ini"), QSettings::IniFormat) {
    auto events = std::make_shared<const std::vector<Event>>(bench::syntheticEvents(true));
    StoreEnvironment environment;
    environment.home = "/nonexistent-home";
    environment.clock = [] { return bench::kNow; };
    environment.refresh = [events](bool, const UsageIndex::Progress&) {
      Snapshot snapshot;
      snapshot.events = EventList(events);
      snapshot.date = bench::kNow;
      snapshot.files = 6000;
      const auto window = [](int64_t minutes, double used, double resetIn) {
        return *WindowLimit::make(minutes, used, Instant{bench::kNow.seconds + resetIn});
      };
      snapshot.plans.set(Provider::claude,
                         Plan{"Max",
                              Instant{bench::kNow.seconds - 600},
                              {window(300, 46, 4 * 3600), window(10080, 65, 4 * 86400)}});
      snapshot.plans.set(
          Provider::codex,
          Plan{"Pro", Instant{bench::kNow.seconds - 9000}, {window(10080, 59, 86400)}});
      return snapshot;
    };
    store = std::make_unique<Store>(std::nullopt, settings, environment);
    views = std::make_unique<ViewServices>(*store);
    views->motion().setReduced(true);
    store->refresh(false);
    if (!QTest::qWaitFor([this] { return !store->loading(); }, 120'000)) std::abort();
  }

  QSettings settings;
  std::unique_ptr<Store> store;
  std::unique_ptr<ViewServices> views;
};

// Creates the quick menu in `engine`, shows it in a new window and renders one frame.
void firstFrame(QQmlEngine& engine) {
  QQmlComponent component(&engine, QUrl(ViewServices::viewUrl(QStringLiteral("QuickMenu"))));
  std::unique_ptr<QObject> menu(component.create());
  auto* item = qobject_cast<QQuickItem*>(menu.get());
  if (item == nullptr) std::abort();
  QQuickWindow window;
  item->setParentItem(window.contentItem());
  window.resize(qCeil(item->implicitWidth()), qCeil(item->implicitHeight()));
  window.show();
  const QImage frame = window.grabWindow();
  benchmark::DoNotOptimize(frame.constBits());
  item->setParentItem(nullptr);
}

void newEngine(benchmark::State& state) {
  for (auto _ : state) {
    QQmlEngine engine;
    ViewServices::prepareEngine(engine);
    firstFrame(engine);
  }
}
BENCHMARK(newEngine)->Unit(benchmark::kMillisecond);

void warmEngine(benchmark::State& state) {
  QQmlEngine engine;
  ViewServices::prepareEngine(engine);
  firstFrame(engine);
  for (auto _ : state) firstFrame(engine);
}
BENCHMARK(warmEngine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const tools::OffscreenSession session(2);
  QGuiApplication application(argc, argv);
  // The singletons QML reads stay provided for as long as the benchmarks run.
  const WarmStore store(session.path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
