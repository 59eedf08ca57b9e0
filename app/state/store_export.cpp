// The store's CSV export: asking for a location, writing in the background, reporting.
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "app/state/export_job.h"
#include "app/state/store.h"
#include "app/state/usage_csv.h"

namespace brimwell {

void Store::exportUsage() {
  if (!canExport() || !m_snapshot) return;
  ExportJob job{m_snapshot->events, m_selectedReport.start, m_now, m_filter, m_env.calendar()};
  const QString name = QString::fromStdString(exportFileName(m_now, m_days));
  if (!chooseExportLocation) return;
  chooseExportLocation(name, [self = QPointer<Store>(this), job](std::optional<QString> path) {
    if (self) self->startExport(job, path);
  });
}

void Store::startExport(const ExportJob& job, const std::optional<QString>& path) {
  // The panel may answer late; one export at a time all the same.
  if (!path || path->isEmpty() || m_exporting) return;
  setExporting(true);
  // The watcher is the store's child and reports on the main thread; if the store goes
  // first, it takes the watcher with it and the result is simply dropped.
  auto* watcher = new QFutureWatcher<bool>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    setExporting(false);
    if (!watcher->result()) setFailure(QString::fromUtf8(kExportFailure));
  });
  watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                       [job, file = *path] { return job.writeTo(file); }));
}

}  // namespace brimwell
