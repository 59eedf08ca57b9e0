// The scenes: a store in the state each picture shows, and the view drawn from it.
#include "tools/pictures/scenes.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QSettings>
#include <QTest>

#include "app/kit/view_services.h"
#include "app/shell/login_item.h"
#include "app/state/export_job.h"
#include "app/state/store.h"
#include "core/index/usage_index.h"
#include "tools/pictures/scene_renderer.h"

namespace brimwell::pictures {
namespace {

// Holds a refresh open after it reported some progress, for the first-load pictures.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_open; });
  }
  void open() {
    {
      std::lock_guard lock(m_mutex);
      m_open = true;
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
};

// A store over the home whose clock stands still at `now`, with its own cache and
// preferences in the scratch folder. With a gate, its first refresh reports 42 % and waits.
struct Fixture {
  Fixture(const Setup& setup, const QString& name, std::shared_ptr<Gate> gate = nullptr) {
    const QString folder = setup.scratch + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    settings = std::make_unique<QSettings>(folder + QStringLiteral("/preferences.ini"),
                                           QSettings::IniFormat);
    const Instant now = setup.now.value_or(Instant::now());
    const auto index = std::make_shared<UsageIndex>(
        setup.home, std::filesystem::path(QFile::encodeName(folder).toStdString()) / "index");
    StoreEnvironment environment;
    environment.home = setup.home;
    environment.clock = [now] { return now; };
    environment.refresh = [index, now, gate](bool rebuild, const UsageIndex::Progress& progress) {
      if (gate) {
        progress(0.42);
        gate->wait();
      }
      Snapshot snapshot = index->refresh(rebuild, progress);
      snapshot.date = now;
      return snapshot;
    };
    store = std::make_unique<Store>(std::nullopt, *settings, environment);
    store->setAppearance(setup.appearance);
    store->setUsed(setup.used);
    views = std::make_unique<ViewServices>(*store, std::make_shared<LoginItem>());
    // A picture shows where every change ends, not a moment of its animation.
    views->motion().setReduced(true);
    engine = std::make_unique<QQmlEngine>();
    ViewServices::prepareEngine(*engine);
  }
  ~Fixture() {
    engine.reset();
    views.reset();
    store.reset();
  }

  std::unique_ptr<QSettings> settings;
  std::unique_ptr<Store> store;
  std::unique_ptr<ViewServices> views;
  std::unique_ptr<QQmlEngine> engine;
};

// The settings sheet centred on a dimmed window background, with room for its shadow.
constexpr QSize kSettingsSize(570, 766);
QByteArray settingsScene() {
  return "import Brimwell\nimport QtQuick\n"
         "Rectangle {\n"
         "  gradient: Gradient {\n"
         "    GradientStop { position: 0; color: Palette.surface }\n"
         "    GradientStop { position: 1; color: Palette.lowerSurface }\n"
         "  }\n"
         "  Rectangle { anchors.fill: parent; color: \"black\"; opacity: 0.22 }\n"
         "  Preferences { objectName: \"sheet\"; anchors.centerIn: parent }\n"
         "}\n";
}

// A dashboard view laid out at the dashboard's content width (622 points) inside its 32-point
// margins, on the window's surface.
QByteArray onSurface(const QByteArray& view) {
  return "import Brimwell\nimport QtQuick\nRectangle {\ncolor: Palette.surface\n"
         "implicitWidth: 686\nimplicitHeight: content.implicitHeight + 32\n" +
         view + " {\nid: content\nobjectName: \"content\"\nx: 32\ny: 16\nwidth: 622\n}\n}";
}

// Popover content as it opens over the window: on the surface, with the popover's hairline.
QByteArray asPopover(const QByteArray& view, const QByteArray& properties = {},
                     const QByteArray& presenters = {}) {
  return "import Brimwell\nimport QtQuick\nRectangle {\ncolor: Palette.surface\n"
         "implicitWidth: content.implicitWidth + 48\nimplicitHeight: content.implicitHeight + "
         "48\n" +
         presenters + view + " {\nid: content\nx: 24\ny: 24\n" + properties +
         "\n"
         "Rectangle { anchors.fill: parent; radius: 12; color: \"transparent\"; "
         "border.width: 0.5; border.color: Palette.rule }\n}\n}";
}

// The dashboard's period, provider filter and measure, as a scene wants them.
void showPeriod(Store& store, Period period, bool cost = false,
                std::optional<Provider> filter = std::nullopt) {
  store.setPeriod(period);
  store.setCost(cost);
  store.select(filter);
}

QObject* presenterOf(QObject* root, const QString& name = QStringLiteral("content")) {
  QObject* content = root->findChild<QObject*>(name);
  return content ? content->property("presenter").value<QObject*>() : nullptr;
}

// The dashboard window's content as a person sees it: the header with the title and the
// window's buttons over the dashboard, at the window's size.
constexpr QSize kWindowContent(788, 650);
constexpr QSize kCompactWindowContent(686, 560);
const QByteArray kWindowScene =
    "import Brimwell\nimport QtQuick\nColumn {\n"
    "  WindowHeader { width: parent.width }\n"
    "  Dashboard { width: parent.width; height: parent.height - 46 }\n"
    "}\n";

bool draw(QQmlEngine& engine, const Scene& scene, const std::filesystem::path& out) {
  QString error;
  const QImage image = render(engine, scene, &error);
  const QString path = QString::fromStdString((out / scene.file.toStdString()).string());
  if (image.isNull() || !image.save(path)) {
    std::fprintf(stderr, "brimwell_pictures: %s: %s\n", qPrintable(scene.file),
                 qPrintable(error.isEmpty() ? QStringLiteral("cannot write the file") : error));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

bool drawAll(const Setup& setup, const std::filesystem::path& out) {
  bool ok = true;
  {
    auto gate = std::make_shared<Gate>();
    Fixture loading(setup, QStringLiteral("loading"), gate);
    loading.store->refresh(false);
    ok &= QTest::qWaitFor([&] { return loading.store->progress() > 0; }, 10'000);
    ok &= draw(*loading.engine, {"quick-menu-loading.png", "import Brimwell\nQuickMenu {}"}, out);
    gate->open();
    ok &= QTest::qWaitFor([&] { return !loading.store->loading(); }, 600'000);
  }

  Fixture fixture(setup, QStringLiteral("main"));
  fixture.store->refresh(false);
  if (!QTest::qWaitFor([&] { return !fixture.store->loading(); }, 600'000)) {
    std::fprintf(stderr, "brimwell_pictures: the refresh did not finish\n");
    return false;
  }
  const std::vector<Scene> scenes = {
      {"quick-menu.png", "import Brimwell\nQuickMenu {}"},
      {"quick-menu-expanded.png",
       "import Brimwell\nQuickMenu {}",
       {},
       [](QObject* root) {
         QObject* presenter = root->property("presenter").value<QObject*>();
         QMetaObject::invokeMethod(presenter, "toggle", Q_ARG(int, 0));
       }},
      {"plan-detail-claude.png", "import Brimwell\nPlanDetail { provider: Provider.Claude }"},
      {"plan-detail-codex.png", "import Brimwell\nPlanDetail { provider: Provider.Codex }"},
      // The limits section as the dashboard shows it, on the window's surface.
      {"quotas.png",
       "import Brimwell\nimport QtQuick\nRectangle { color: Palette.surface\n"
       "Quotas { x: 32; y: 8; width: parent.width - 64 } }",
       QSize(686, 112)},
      // The settings sheet as it stands over the dashboard window, which it dims.
      {"settings.png", settingsScene(), kSettingsSize},
      // Turning "Open at login" on where the autostart folder cannot be made: a regular file
      // takes its place in the tool's own configuration folder.
      {"settings-login-error.png", settingsScene(), kSettingsSize,
       [config = setup.scratch + QStringLiteral("/config")](QObject* root) {
         QDir().mkpath(config);
         QFile blocker(config + QStringLiteral("/autostart"));
         if (!QFileInfo(blocker.fileName()).isDir()) blocker.open(QIODevice::WriteOnly);
         QObject* sheet = root->findChild<QObject*>(QStringLiteral("sheet"));
         QObject* presenter = sheet->property("presenter").value<QObject*>();
         QMetaObject::invokeMethod(presenter, "requestOpenAtLogin", Q_ARG(bool, true));
       }},
      // Last: it changes the store's menu period.
      {"quick-menu-week.png",
       "import Brimwell\nQuickMenu {}",
       {},
       [](QObject* root) {
         QObject* presenter = root->property("presenter").value<QObject*>();
         QMetaObject::invokeMethod(presenter, "selectPeriod", Q_ARG(int, 7));
       }},
  };
  for (const Scene& scene : scenes) ok &= draw(*fixture.engine, scene, out);

  Store& store = *fixture.store;
  const QByteArray activity = onSurface("Activity");
  const std::vector<Scene> dashboard = {
      {"activity-week.png", activity, {}, [&](QObject*) { showPeriod(store, Period::week); }},
      {"activity-day.png", activity, {}, [&](QObject*) { showPeriod(store, Period::today); }},
      {"activity-quarter-cost.png",
       activity,
       {},
       [&](QObject*) { showPeriod(store, Period::quarter, true); }},
      {"activity-hover.png",
       activity,
       {},
       [&](QObject* root) {
         showPeriod(store, Period::week);
         presenterOf(root)->setProperty("hover", 4);
       }},
      {"activity-codex.png",
       activity,
       {},
       [&](QObject*) { showPeriod(store, Period::month, false, Provider::codex); }},
      {"model-list.png",
       onSurface("ModelList"),
       {},
       [&](QObject* root) {
         showPeriod(store, Period::month);
         QMetaObject::invokeMethod(presenterOf(root), "toggle", Q_ARG(int, 0));
       }},
      {"breakdown.png",
       asPopover("Breakdown", "totals: period.breakdown",
                 "ActivityPresenter { id: period; store: Store }\n"),
       {},
       [&](QObject*) { showPeriod(store, Period::month); }},
      {"price-note.png", asPopover("PriceNote")},
  };
  for (const Scene& scene : dashboard) ok &= draw(*fixture.engine, scene, out);

  const std::vector<Scene> window = {
      {"dashboard.png", kWindowScene, kWindowContent,
       [&](QObject*) { showPeriod(store, Period::week); }},
      {"dashboard-1day.png", kWindowScene, kWindowContent,
       [&](QObject*) { showPeriod(store, Period::today); }},
      {"dashboard-90days-cost.png", kWindowScene, kWindowContent,
       [&](QObject*) { showPeriod(store, Period::quarter, true); }},
      {"dashboard-hover.png", kWindowScene, kWindowContent,
       [&](QObject* root) {
         showPeriod(store, Period::week);
         presenterOf(root, QStringLiteral("activity"))->setProperty("hover", 4);
       }},
      {"dashboard-filter-codex.png", kWindowScene, kWindowContent,
       [&](QObject*) { showPeriod(store, Period::month, false, Provider::codex); }},
      {"dashboard-compact.png", kWindowScene, kCompactWindowContent,
       [&](QObject*) { showPeriod(store, Period::week); }},
      {"export-failed.png", kWindowScene, kWindowContent,
       [&](QObject*) {
         showPeriod(store, Period::week);
         store.setFailure(QString::fromUtf8(kExportFailure));
       }},
  };
  if (setup.windowSizes.empty()) {
    for (const Scene& scene : window) ok &= draw(*fixture.engine, scene, out);
  }
  for (const QSize size : setup.windowSizes) {
    for (Scene scene : window) {
      scene.file.replace(QStringLiteral(".png"),
                         QStringLiteral("@%1x%2.png").arg(size.width()).arg(size.height()));
      scene.size = size;
      ok &= draw(*fixture.engine, scene, out);
      // The export's alert stays with the store: the next scene must not show it.
      store.setFailure({});
    }
  }
  store.setFailure({});
  showPeriod(store, Period::week);

  // A home without any session logs.
  Setup empty = setup;
  empty.home = std::filesystem::path(QFile::encodeName(setup.scratch).toStdString()) / "empty-home";
  std::filesystem::create_directories(empty.home);
  Fixture nothing(empty, QStringLiteral("empty"));
  nothing.store->refresh(false);
  ok &= QTest::qWaitFor([&] { return !nothing.store->loading(); }, 60'000);
  ok &= draw(*nothing.engine, {"activity-empty-home.png", activity}, out);
  ok &= draw(*nothing.engine, {"dashboard-empty.png", kWindowScene, kWindowContent}, out);
  return ok;
}

}  // namespace brimwell::pictures
