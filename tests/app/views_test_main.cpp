// Runs the QML view tests (tests/app/qml/tst_*.qml) offscreen, against a store over a small home of
// session logs, with every QML warning failing the test that caused it.
#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest>

#include <memory>

#include "app/kit/view_services.h"
#include "app/shell/login_item.h"
#include "app/shell/shell_commands.h"
#include "app/state/store.h"
#include "core/model/iso_time.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

Q_IMPORT_QML_PLUGIN(BrimwellPlugin)

namespace {

using namespace brimwell;

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    const std::string claude = ".claude/projects/brimwell/session.jsonl";
    m_home.write(claude, testing::claudeLine("msg_1", "2026-12-10T14:00:00.000Z", 1200, 300) +
                             testing::claudeLine("msg_2", "2026-12-08T09:00:00.000Z", 500, 80));
    m_home.write(".codex/sessions/2026/12/10/rollout-1.jsonl",
                 testing::codexMetaLine("s1") + testing::codexContextLine("gpt-5") +
                     testing::codexTokenLine("2026-12-10T13:00:00.000Z", 900, 90, 900, 90, 37));

    m_settings =
        std::make_unique<QSettings>(m_folder.filePath("preferences.ini"), QSettings::IniFormat);
    StoreEnvironment environment;
    environment.home = m_home.path();
    const Instant now = *isoTime("2026-12-10T15:00:00Z");
    environment.clock = [now] { return now; };
    m_store = std::make_unique<Store>(m_home.cache(), *m_settings, environment);
    m_views = std::make_unique<ViewServices>(*m_store, std::make_shared<LoginItem>());
    m_commands = std::make_unique<ShellCommands>(*m_store, ShellCommands::Actions{});
    ShellCommands::setQmlInstance(m_commands.get());
    m_store->refresh(false);
    if (!QTest::qWaitFor([this] { return !m_store->loading(); }, 30'000)) qFatal("no refresh");
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    ViewServices::prepareEngine(*engine);
    // Every view of the module, for the test that loads each of them.
    qmlRegisterSingletonType("BrimwellTest", 1, 0, "Module", [](QQmlEngine*, QJSEngine* js) {
      QStringList files;
      QDirIterator it(QStringLiteral(":/Brimwell"), {QStringLiteral("*.qml")});
      while (it.hasNext()) files << it.next().section(QLatin1Char('/'), -1);
      files.sort();
      QJSValue module = js->newObject();
      module.setProperty(QStringLiteral("files"), js->toScriptValue(files));
      return module;
    });
  }

  void cleanupTestCase() {
    ShellCommands::setQmlInstance(nullptr);
    m_commands.reset();
    m_views.reset();
    m_store.reset();
  }

 private:
  testing::TempHome m_home;
  QTemporaryDir m_folder;
  std::unique_ptr<QSettings> m_settings;
  std::unique_ptr<Store> m_store;
  std::unique_ptr<ViewServices> m_views;
  std::unique_ptr<ShellCommands> m_commands;
};

}  // namespace

int main(int argc, char** argv) {
  QTEST_SET_MAIN_SOURCE_PATH
  // The save panel opens in the home's Documents, where an export of an earlier run would make
  // it ask before replacing; and Qt's file dialog keeps its sidebar and history in the
  // configuration folder, which the other test programs share. This program's dialogs start
  // from an empty home of its own, run after run.
  const QTemporaryDir home;
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
  // Controls react to the pointer hovering over them, as on a desktop with a mouse (the
  // offscreen platform would leave hover effects off).
  qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
  // The export's save panel is a widget dialog: the views run in a QApplication, as in the
  // program (the test runner only makes a QGuiApplication when there is none).
  QApplication application(argc, argv);
  Setup setup;
  return quick_test_main_with_setup(argc, argv, "views", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "views_test_main.moc"
