// A settings file that is written a moment after the last change, not on the next event.
#pragma once

#include <chrono>

#include <QSettings>
#include <QTimer>

namespace brimwell {

// QSettings writes its file (a lock file, a new file, a rename) on the turn of the event loop
// right after a change, which is before the frame that shows the change: choosing a period or
// flipping a switch would wait on the disk. This one writes `delay` after the first change
// since its last write, once for all the changes made meanwhile. Destruction and sync() still
// write whatever is pending, so a normal quit loses nothing; only a crash within `delay` of a
// change can. Main thread only, like any QSettings with a file behind it.
class DeferredSettings : public QSettings {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDefaultDelay{1500};

  DeferredSettings(Format format, Scope scope, const QString& organization,
                   std::chrono::milliseconds delay = kDefaultDelay);
  DeferredSettings(const QString& fileName, Format format,
                   std::chrono::milliseconds delay = kDefaultDelay);

 protected:
  bool event(QEvent* event) override;

 private:
  void prepare(std::chrono::milliseconds delay);

  QTimer m_write;
};

}  // namespace brimwell
