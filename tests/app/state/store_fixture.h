// A store over a scripted index, a clock the test moves and preferences in a temporary file.
#pragma once

#include <atomic>
#include <memory>

#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/state/store.h"
#include "tests/app/state/state_fixtures.h"

namespace brimwell::testing {

class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture() { usePreferences(""); }
  ~StoreFixture() override {
    index.open();  // a refresh held open would keep the store's destructor waiting
    store.reset();
  }

  // Replaces the preferences with a new file holding `ini` (QSettings' own format) before the
  // store exists. Always a new name: QSettings keeps every file it parsed in a process-wide
  // cache that it re-reads only when the size or modification time changed, and a rewrite of
  // the same length within one clock tick would otherwise read back the previous text.
  void usePreferences(const QByteArray& ini) {
    store.reset();
    settings.reset();
    const QString path =
        directory.filePath(QStringLiteral("preferences-%1.ini").arg(++m_preferenceFiles));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ini);
    file.close();
    settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
  }

  Store& makeStore() {
    store = std::make_unique<Store>(std::nullopt, *settings,
                                    index.environment([this] { return Instant{clock.load()}; }));
    return *store;
  }

  void setClock(Instant time) { clock = time.seconds; }

  // Runs the event loop until no refresh is running (and none is about to start).
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !store->refreshing(); }, 20'000));
  }

  // A refresh run to its publication.
  void refreshAndSettle(bool rebuild = false) {
    store->refresh(rebuild);
    settle();
  }

  QTemporaryDir directory;
  std::unique_ptr<QSettings> settings;
  std::atomic<double> clock{local(2025, 3, 4, 15).seconds};
  ScriptedIndex index;
  std::unique_ptr<Store> store;

 private:
  int m_preferenceFiles = 0;
};

}  // namespace brimwell::testing
