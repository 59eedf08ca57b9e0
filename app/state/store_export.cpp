// The store's CSV export: asking for a location, writing in the background, reporting.
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "app/state/export_job.h"
#include "app/state/store.h"
#include "app/state/usage_csv.h"

namespace brimwell {

void Store::exportUsage() {
  if (!canExport() || !m_snapshot || m_pendingExport) return;
  m_pendingExport = std::make_unique<ExportJob>(
      ExportJob{m_snapshot->events, m_selectedReport.start, m_now, m_filter, m_env.calendar()});
  emit exportLocationRequested(QString::fromStdString(exportFileName(m_now, m_period)),
                               QString::fromUtf8(kExportPanelTitle));
}

void Store::saveExport(const QUrl& location) {
  if (!m_pendingExport) return;
  const std::unique_ptr<ExportJob> job = std::move(m_pendingExport);
  if (location.isEmpty()) return;
  if (!location.isLocalFile()) {
    setFailure(QString::fromUtf8(kExportFailure));
    return;
  }
  startExport(*job, exportPath(location.toLocalFile()));
}

void Store::cancelExport() { m_pendingExport.reset(); }

void Store::startExport(const ExportJob& job, const QString& path) {
  // The panel may answer late; one export at a time all the same.
  if (path.isEmpty() || m_exporting) return;
  setExporting(true);
  // The watcher is the store's child and reports on the main thread; if the store goes
  // first, it takes the watcher with it and the result is simply dropped.
  auto* watcher = new QFutureWatcher<int>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    setExporting(false);
    if (const int error = watcher->result(); error != 0) setFailure(exportFailure(error));
  });
  watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                       [job, file = path] { return job.writeTo(file); }));
}

}  // namespace brimwell
