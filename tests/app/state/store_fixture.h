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

  // Replaces the preferences file with `ini` (QSettings' own format) before the store exists.
  void usePreferences(const QByteArray& ini) {
    store.reset();
    const QString path = directory.filePath("preferences.ini");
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
    EXPECT_TRUE(QTest::qWaitFor([this] { return !store->loading(); }, 20'000));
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
};

}  // namespace brimwell::testing
