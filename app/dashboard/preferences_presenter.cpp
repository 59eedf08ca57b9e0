// The settings sheet's texts, choices, login item and index line.
#include "app/dashboard/preferences_presenter.h"

#include <algorithm>
#include <array>

#include "app/kit/login_item_toggle.h"
#include "app/kit/view_services.h"
#include "app/product.h"
#include "app/state/limit_notifications.h"
#include "app/state/limit_text.h"
#include "app/state/number_text.h"

namespace brimwell {
namespace {

// The appearance picker's segments, in the order shown.
constexpr std::array kAppearances = {AppearanceMode::system, AppearanceMode::light,
                                     AppearanceMode::dark};
// The status item modes the menu bar picker offers; the option's position is the mode.
constexpr int kBarModes = 3;

// `count` followed by `one` or `many`: "1 file", "1,204 files".
QString counted(int64_t count, const char* one, const char* many) {
  // Just 1 takes the singular, so a count of 0 reads "0 files".
  if (count == 1) return QStringLiteral("1 ") + QLatin1String(one);
  return QString::fromStdString(precise(count)) + u' ' + QLatin1String(many);
}

}  // namespace

PreferencesPresenter::PreferencesPresenter(QObject* parent)
    : PreferencesPresenter(ViewServices::loginItem(), parent) {}

// The service is dereferenced here and again in requestOpenAtLogin(), so `loginItem` must not be
// null. Ownership is shared with the caller.
PreferencesPresenter::PreferencesPresenter(std::shared_ptr<LoginItemService> loginItem,
                                           QObject* parent)
    : StorePresenter(parent), m_loginItem(std::move(loginItem)) {
  // Reads through the member because the parameter has been moved from. Any status other than
  // enabled shows the switch as off.
  m_openAtLogin = m_loginItem->status() == LoginItemStatus::enabled;
  // update() copes with a null store(), so it can run this early: without a store it gives
  // appearance 0, bar 1, used 0, no counts and a disabled rebuild.
  update();
}

QString PreferencesPresenter::historyNote() {
  return QStringLiteral(
      "History includes tokens recorded on this computer. Subscription limits may include "
      "activity on other devices.");
}

QString PreferencesPresenter::indexNote() {
  return QStringLiteral(
      "The local index stores usage counts, dates, models and anonymous identifiers. It "
      "excludes conversation text and project paths.");
}

QString PreferencesPresenter::version() { return QStringLiteral("Brimwell ") + shortVersion(); }

QStringList PreferencesPresenter::appearanceOptions() {
  QStringList options;
  // The options follow kAppearances, so a position in this list is the same index that
  // setAppearanceIndex() and update() use.
  for (AppearanceMode mode : kAppearances) {
    QString raw = QString::fromLatin1(rawValue(mode));
    // Raises the first letter alone; this relies on each raw name having at least one character.
    raw[0] = raw[0].toUpper();
    options << raw;
  }
  return options;
}

QStringList PreferencesPresenter::barOptions() {
  // The order is part of the stored meaning: position 0, 1 or 2 is written to the store as the
  // mode itself. The list must keep kBarModes entries.
  return {QStringLiteral("Icon only"), QStringLiteral("Icon and token count"),
          QStringLiteral("Icon and most-used limit")};
}

QStringList PreferencesPresenter::usedOptions() {
  // Position 1 has to stay "Used", as setUsedIndex() and update() translate it to and from a bool.
  return {QStringLiteral("Remaining"), QStringLiteral("Used")};
}

QStringList PreferencesPresenter::notifyAtOptions() const {
  // The wording depends on the store's `used` preference, so these options are not constant;
  // update() announces them again when it changes. Without a store they read as remaining.
  const bool showUsed = store() && store()->used();
  QStringList options;
  for (int threshold : kNotificationThresholds) {
    // A threshold of 0 stands for no notification and gets a word instead of a percentage.
    if (threshold == 0) {
      options << QStringLiteral("Off");
    } else {
      options << QStringLiteral("At ") +
                     QString::fromStdString(limitPercentText(threshold, showUsed)) +
                     (showUsed ? QStringLiteral(" used") : QStringLiteral(" left"));
    }
  }
  return options;
}

void PreferencesPresenter::setNotifyAtIndex(int index) {
  // The bound comes from the threshold array, so the accepted indices stay in step with
  // notifyAtOptions(), which makes one option per threshold.
  if (!store() || index < 0 || index >= static_cast<int>(std::size(kNotificationThresholds))) {
    return;
  }
  store()->setNotifyAt(kNotificationThresholds[index]);
}

void PreferencesPresenter::setAppearanceIndex(int index) {
  if (!store() || index < 0 || index >= static_cast<int>(kAppearances.size())) return;
  store()->setAppearance(kAppearances[static_cast<size_t>(index)]);
}

void PreferencesPresenter::setBarIndex(int index) {
  // Refusing negatives matters here: update() reports -1 for an unknown mode, and a picker handing
  // that back must not overwrite the stored value.
  if (!store() || index < 0 || index >= kBarModes) return;
  store()->setBar(index);
}

void PreferencesPresenter::setUsedIndex(int index) {
  if (!store() || (index != 0 && index != 1)) return;
  store()->setUsed(index == 1);
}

QString PreferencesPresenter::countsText(int64_t files, int64_t responses) {
  return counted(files, "file", "files") + QStringLiteral(" \u00B7 ") +
         counted(responses, "response", "responses");
}

void PreferencesPresenter::requestOpenAtLogin(bool requested) {
  // The service gets both the wish and the state shown so far. The switch then takes the outcome
  // in `change.enabled`, not `requested`.
  const LoginItemChange change = toggleLoginItem(*m_loginItem, requested, m_openAtLogin);
  m_openAtLogin = change.enabled;
  m_loginMessage = change.message;
  // Sent once both fields are set, because the switch and its message are read through this one
  // signal.
  emit loginItemChanged();
}

void PreferencesPresenter::rebuildIndex() {
  if (store()) store()->refresh(true);
}

void PreferencesPresenter::watch(Store& store) {
  // Each store value that update() reads needs its signal here, or the sheet would go on showing
  // the old value.
  updateOn(store, &Store::appearanceChanged, &Store::barChanged, &Store::usedChanged,
           &Store::notifyAtChanged, &Store::snapshotChanged, &Store::loadingChanged);
}

void PreferencesPresenter::update() {
  const Store* s = store();
  int appearance = 0;
  // With no store the loop is skipped, and a mode missing from kAppearances matches nothing; both
  // leave the first segment selected.
  for (size_t i = 0; s && i < kAppearances.size(); ++i) {
    if (kAppearances[i] == s->appearance()) appearance = static_cast<int>(i);
  }
  if (replace(m_appearanceIndex, appearance)) emit appearanceChanged();

  const int bar = s ? s->bar() : 1;
  // A stored mode of 3 gives -1, so no option is shown as chosen, while the store keeps its value.
  if (replace(m_barIndex, bar >= 0 && bar < kBarModes ? bar : -1)) emit barChanged();
  // Kept in a variable because the notification picker further down also depends on whether this
  // changed.
  const bool usedChange = replace(m_usedIndex, s && s->used() ? 1 : 0);
  if (usedChange) {
    emit usedChanged();
    emit notifyAtOptionsChanged();
  }
  const auto threshold =
      std::ranges::find(kNotificationThresholds, s ? s->notifyAt() : kDefaultNotificationThreshold);
  // replace() must stand before `usedChange`: the other way round, || would skip it when `used`
  // changed and leave the old index in place. The signal goes out on a `used` change too, since
  // the options have just been reworded around the selection.
  if (replace(m_notifyAtIndex, static_cast<int>(threshold - std::begin(kNotificationThresholds))) ||
      usedChange) {
    emit notifyAtChanged();
  }

  // Points into the store's own snapshot, so it is used within this call and not kept.
  const Snapshot* snapshot = s && s->snapshot() ? &*s->snapshot() : nullptr;
  bool countsChange = replace(m_hasCounts, snapshot != nullptr);
  // The |= runs replace() whatever the first result was; a || could skip storing the new text when
  // `hasCounts` had already changed.
  countsChange |=
      replace(m_counts,
              snapshot ? countsText(snapshot->files, static_cast<int64_t>(snapshot->events.size()))
                       : QString());
  if (countsChange) emit countsChanged();
  // Both conditions count: without a store there is nothing to rebuild.
  if (replace(m_rebuildEnabled, s != nullptr && !s->loading())) emit rebuildEnabledChanged();
}

}  // namespace brimwell
