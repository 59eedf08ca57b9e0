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

#include "app/menu/view_services.h"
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
    views = std::make_unique<ViewServices>(*store);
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
constexpr QSize kSettingsSize(570, 646);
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
  return ok;
}

}  // namespace brimwell::pictures
