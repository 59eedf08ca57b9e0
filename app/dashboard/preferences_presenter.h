// The settings sheet: its texts, the pickers' choices, the login item and the local index line.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "app/kit/store_presenter.h"
#include "app/shell/login_item.h"

namespace brimwell {

// What the settings sheet shows and does. The pickers write the store's preferences at once
// (the sheet has no cancel). "Open at login" goes through a login item service whose status
// is read when the presenter is made; the sheet makes a new presenter each time it opens, so
// it starts from the real state with no message. Reads `appearance`, `bar`, `used`,
// `snapshot` and `loading` of the store; calls `refresh(true)`. Main thread only.
class PreferencesPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString generalHeader READ generalHeader CONSTANT)
  Q_PROPERTY(QString appearanceLabel READ appearanceLabel CONSTANT)
  Q_PROPERTY(QString barLabel READ barLabel CONSTANT)
  Q_PROPERTY(QString usedLabel READ usedLabel CONSTANT)
  Q_PROPERTY(QString autoLabel READ autoLabel CONSTANT)
  Q_PROPERTY(QString loginLabel READ loginLabel CONSTANT)
  Q_PROPERTY(QString localDataHeader READ localDataHeader CONSTANT)
  Q_PROPERTY(QString historyNote READ historyNote CONSTANT)
  Q_PROPERTY(QString indexNote READ indexNote CONSTANT)
  Q_PROPERTY(QString rebuildLabel READ rebuildLabel CONSTANT)
  Q_PROPERTY(QString okLabel READ okLabel CONSTANT)
  // "Brimwell 1.4.2": the name and the short version of this build.
  Q_PROPERTY(QString version READ version CONSTANT)

  // Each picker's options in the order shown, and the selected one's position in them.
  Q_PROPERTY(QStringList appearanceOptions READ appearanceOptions CONSTANT)
  Q_PROPERTY(
      int appearanceIndex READ appearanceIndex WRITE setAppearanceIndex NOTIFY appearanceChanged)
  Q_PROPERTY(QStringList barOptions READ barOptions CONSTANT)
  // -1 while the stored mode is none of the options (edited by hand or by another version).
  Q_PROPERTY(int barIndex READ barIndex WRITE setBarIndex NOTIFY barChanged)
  Q_PROPERTY(QStringList usedOptions READ usedOptions CONSTANT)
  Q_PROPERTY(int usedIndex READ usedIndex WRITE setUsedIndex NOTIFY usedChanged)

  // "12 files · 1,204 responses", shown only once there is a snapshot.
  Q_PROPERTY(bool hasCounts READ hasCounts NOTIFY countsChanged)
  Q_PROPERTY(QString counts READ counts NOTIFY countsChanged)
  // A rebuild is offered only while no refresh runs.
  Q_PROPERTY(bool rebuildEnabled READ rebuildEnabled NOTIFY rebuildEnabledChanged)

  // What the "Open at login" switch shows, and the last problem with the login item.
  Q_PROPERTY(bool openAtLogin READ openAtLogin NOTIFY loginItemChanged)
  Q_PROPERTY(QString loginMessage READ loginMessage NOTIFY loginItemChanged)
  Q_PROPERTY(bool hasLoginMessage READ hasLoginMessage NOTIFY loginItemChanged)

 public:
  // Works with the user's autostart entry, starting the running executable.
  explicit PreferencesPresenter(QObject* parent = nullptr);
  // Works with `loginItem`, whose status it reads now.
  explicit PreferencesPresenter(std::shared_ptr<LoginItemService> loginItem,
                                QObject* parent = nullptr);

  static QString title() { return QStringLiteral("Brimwell Settings"); }
  static QString generalHeader() { return QStringLiteral("General"); }
  static QString appearanceLabel() { return QStringLiteral("Appearance"); }
  static QString barLabel() { return QStringLiteral("Menu bar"); }
  static QString usedLabel() { return QStringLiteral("Usage indicators"); }
  static QString autoLabel() { return QStringLiteral("Refresh every minute"); }
  static QString loginLabel() { return QStringLiteral("Open at login"); }
  static QString localDataHeader() { return QStringLiteral("Local data"); }
  static QString historyNote();
  static QString indexNote();
  static QString rebuildLabel() { return QStringLiteral("Rebuild Index"); }
  static QString okLabel() { return QStringLiteral("OK"); }
  static QString version();

  static QStringList appearanceOptions();
  int appearanceIndex() const { return m_appearanceIndex; }
  // Picks the appearance at `index` of the options; any other index does nothing.
  void setAppearanceIndex(int index);
  static QStringList barOptions();
  int barIndex() const { return m_barIndex; }
  // Stores the status item mode at `index` of the options (0, 1 or 2); any other does nothing.
  void setBarIndex(int index);
  static QStringList usedOptions();
  int usedIndex() const { return m_usedIndex; }
  // 0 shows limits as remaining, 1 as used; any other index does nothing.
  void setUsedIndex(int index);

  bool hasCounts() const { return m_hasCounts; }
  QString counts() const { return m_counts; }
  bool rebuildEnabled() const { return m_rebuildEnabled; }

  bool openAtLogin() const { return m_openAtLogin; }
  QString loginMessage() const { return m_loginMessage; }
  bool hasLoginMessage() const { return !m_loginMessage.isEmpty(); }

  // "1 file · 1 response", "12 files · 1,204 responses".
  static QString countsText(int64_t files, int64_t responses);

  // The user set the "Open at login" switch to `requested`: registers or unregisters the
  // login item. Always notifies, so that a switch the user flipped shows the outcome even
  // when that is the state it had (the change failed and the switch springs back).
  Q_INVOKABLE void requestOpenAtLogin(bool requested);
  // Starts a full rebuild of the local index (after the running refresh, if one runs).
  Q_INVOKABLE void rebuildIndex();

 signals:
  void appearanceChanged();
  void barChanged();
  void usedChanged();
  void countsChanged();
  void rebuildEnabledChanged();
  void loginItemChanged();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  std::shared_ptr<LoginItemService> m_loginItem;
  int m_appearanceIndex = 0;
  int m_barIndex = 1;
  int m_usedIndex = 0;
  bool m_hasCounts = false;
  QString m_counts;
  bool m_rebuildEnabled = false;
  bool m_openAtLogin = false;
  QString m_loginMessage;  // empty: none
};

}  // namespace brimwell
