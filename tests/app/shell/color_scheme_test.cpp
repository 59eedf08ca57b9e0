// The desktop colour scheme from a fake portal, and the palette when there is none.
#include "app/shell/color_scheme.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/app/shell/test_bus.h"

namespace brimwell {
namespace {

// Checks how ColorScheme works out dark mode and reduced motion from the desktop portal's
// settings, with the application palette to fall back on. FakePortal answers reads and announces
// changes on one bus connection while the ColorScheme listens on another, so answers arrive only
// as the event loop runs, which is why the tests wait. Tests that need the first read answered
// start the portal before creating the ColorScheme. The palette is shared by the whole
// application, so PaletteFixture puts it back after a test.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// The Settings interface of xdg-desktop-portal, answering from a table. Values come back
// wrapped in a second variant, as the portal's Read does.
class FakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  FakePortal(QDBusConnection bus, QVariantMap values) : m_bus(std::move(bus)), values(values) {}

  // The object is registered before the name is taken, so a client that finds the name also finds
  // the object behind it. Only slots marked scriptable are exported, which here means Read.
  bool start() {
    return m_bus.registerObject(kPortalPath, this, QDBusConnection::ExportScriptableSlots) &&
           m_bus.registerService(kPortal);
  }
  void stop() {
    m_bus.unregisterService(kPortal);
    m_bus.unregisterObject(kPortalPath);
  }
  // Announces a new value, as the portal does when the user changes a setting.
  void change(const QString& group, const QString& key, const QVariant& value) {
    // The table is updated before the signal goes out, so a read made in response gives the new
    // value. The signal carries the value in one variant, unlike the reply to Read. Sending needs
    // no registered name, so this also works on a portal that was never started.
    values[group + "/" + key] = value;
    QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kSettings, "SettingChanged");
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
  }

 public slots:
  Q_SCRIPTABLE QDBusVariant Read(const QString& group, const QString& key) {
    const auto found = values.constFind(group + "/" + key);
    if (found == values.constEnd()) {
      // Once an error reply is sent, Qt ignores the slot's return value, so the empty variant
      // below never reaches the caller.
      sendErrorReply("org.freedesktop.portal.Error.NotFound", "no such setting");
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
  }

 private:
  QDBusConnection m_bus;

 public:
  // Keyed by group and key joined with a slash, as in org.freedesktop.appearance/color-scheme.
  QVariantMap values;
};

// Sets the application palette to a light or dark window colour for the test's duration.
class PaletteFixture {
 public:
  PaletteFixture() : m_saved(QGuiApplication::palette()) {}
  ~PaletteFixture() { QGuiApplication::setPalette(m_saved); }
  // Does not save anything itself: a PaletteFixture must be alive to restore the earlier palette
  // afterwards.
  static void use(bool dark) {
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
    QGuiApplication::setPalette(palette);
  }

 private:
  QPalette m_saved;
};

class ColorSchemeBusTest : public testing::BusTest {
 protected:
  // Waits for `scheme` to settle on `dark`, then a moment more so that a later wrong answer
  // would show.
  static void expectDark(const ColorScheme& scheme, bool dark) {
    (void)QTest::qWaitFor([&] { return scheme.dark() == dark; }, 3000);
    QTest::qWait(50);
    // The result of the wait above is dropped, so a timeout is reported here as a wrong value.
    EXPECT_EQ(scheme.dark(), dark);
  }

  PaletteFixture palette;
};

TEST_F(ColorSchemeBusTest, PortalPreferenceWinsOverThePaletteUnlessThereIsNone) {
  struct Case {
    uint scheme;
    bool darkPalette;
    bool dark;
  };
  // In the portal's terms 1 prefers dark, 2 prefers light and 0 has no preference. The first two
  // cases use the opposite palette, so following the palette by mistake would fail. With 0 the
  // result has to equal the palette, tried both ways.
  const Case cases[] = {{1, false, true}, {2, true, false}, {0, true, true}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "scheme " << c.scheme << ", dark palette " << c.darkPalette);
    PaletteFixture::use(c.darkPalette);
    FakePortal portal(connection("portal"),
                      {{"org.freedesktop.appearance/color-scheme", QVariant::fromValue(c.scheme)}});
    ASSERT_TRUE(portal.start());
    ColorScheme scheme(connection("app"));
    EXPECT_EQ(scheme.dark(), c.darkPalette) << "the palette decides until the portal answers";
    expectDark(scheme, c.dark);
    EXPECT_FALSE(scheme.reduceMotion()) << "a portal without the setting";
    // Gives up the name and the path, which the next case registers again.
    portal.stop();
  }
}

TEST_F(ColorSchemeBusTest, FollowsThePortalsChangesOncePerChange) {
  PaletteFixture::use(false);
  FakePortal portal(connection("portal"),
                    {{"org.freedesktop.appearance/color-scheme", QVariant::fromValue(2u)},
                     {"org.gnome.desktop.interface/enable-animations", true}});
  ASSERT_TRUE(portal.start());
  ColorScheme scheme(connection("app"));
  QSignalSpy darkChanges(&scheme, &ColorScheme::darkChanged);
  QSignalSpy motionChanges(&scheme, &ColorScheme::reduceMotionChanged);
  QTest::qWait(100);  // the first answers, which change nothing here

  portal.change("org.freedesktop.appearance", "color-scheme", QVariant::fromValue(1u));
  ASSERT_TRUE(darkChanges.wait(3000));
  EXPECT_TRUE(scheme.dark());
  // The repeated scheme is sent ahead of the motion change on the same connection, and the bus
  // keeps that order. Once the motion change has arrived, the repeat has been delivered too, so
  // the count below can be relied on without a further wait.
  portal.change("org.freedesktop.appearance", "color-scheme", QVariant::fromValue(1u));
  portal.change("org.gnome.desktop.interface", "enable-animations", false);
  ASSERT_TRUE(motionChanges.wait(3000));
  EXPECT_TRUE(scheme.reduceMotion());
  EXPECT_EQ(darkChanges.count(), 1) << "the same scheme again is no change";

  portal.change("org.freedesktop.appearance", "color-scheme", QVariant::fromValue(0u));
  ASSERT_TRUE(darkChanges.wait(3000)) << "no preference: back to the light palette";
  EXPECT_FALSE(scheme.dark());
  // The value 1 would mean dark under color-scheme; under another key of the same group it must
  // have no effect. The two dark changes counted below are 2 to 1 and 1 to 0.
  portal.change("org.freedesktop.appearance", "other-key", QVariant::fromValue(1u));
  QTest::qWait(100);
  EXPECT_EQ(darkChanges.count(), 2);
  EXPECT_EQ(motionChanges.count(), 1);
}

TEST_F(ColorSchemeBusTest, ReadsReduceMotionAtStart) {
  // The setting says whether animations are enabled, so false means reduced motion. The table has
  // no color-scheme, and the error for that read must not keep this one from being used.
  FakePortal portal(connection("portal"),
                    {{"org.gnome.desktop.interface/enable-animations", false}});
  ASSERT_TRUE(portal.start());
  ColorScheme scheme(connection("app"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return scheme.reduceMotion(); }, 3000));
}

TEST_F(ColorSchemeBusTest, IgnoresSettingSignalsFromAnyoneButThePortal) {
  PaletteFixture::use(false);
  FakePortal portal(connection("portal"), {});
  ASSERT_TRUE(portal.start());
  ColorScheme scheme(connection("app"));
  QSignalSpy darkChanges(&scheme, &ColorScheme::darkChanged);
  // It is never started, so it does not own the portal's name, yet its signal has the same path,
  // interface and member. Only the sender can tell the two apart.
  FakePortal impostor(connection("impostor"), {});  // same signal, but not the portal's name
  impostor.change("org.freedesktop.appearance", "color-scheme", QVariant::fromValue(1u));
  QTest::qWait(200);
  EXPECT_EQ(darkChanges.count(), 0);
  EXPECT_FALSE(scheme.dark());
}

TEST_F(ColorSchemeBusTest, WithoutAPortalThePaletteDecidesAndIsFollowed) {
  PaletteFixture::use(true);
  ColorScheme scheme(connection("app"));
  QSignalSpy darkChanges(&scheme, &ColorScheme::darkChanged);
  QTest::qWait(100);  // the failed read changes nothing
  EXPECT_TRUE(scheme.dark());
  PaletteFixture::use(false);
  // Checked without waiting: a palette change takes effect at once, unlike an answer over the bus.
  EXPECT_FALSE(scheme.dark());
  EXPECT_EQ(darkChanges.count(), 1);
}

TEST(ColorSchemeTest, WithoutABusThePaletteDecides) {
  // A plain test has no fixture to hold the saved palette, so it keeps its own.
  PaletteFixture palette;
  PaletteFixture::use(true);
  ColorScheme scheme(QDBusConnection(QStringLiteral("never-connected")));
  EXPECT_TRUE(scheme.dark());
  EXPECT_FALSE(scheme.reduceMotion());
  QSignalSpy darkChanges(&scheme, &ColorScheme::darkChanged);
  PaletteFixture::use(false);
  EXPECT_FALSE(scheme.dark());
  EXPECT_EQ(darkChanges.count(), 1);
}

}  // namespace
}  // namespace brimwell

#include "color_scheme_test.moc"
