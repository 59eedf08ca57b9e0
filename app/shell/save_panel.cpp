// Opening the save panel and handing its answer on.
#include "app/shell/save_panel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

#include "app/dashboard/export_location.h"

namespace brimwell {
namespace {

// Whether Qt's portal platform theme would find no file chooser behind the portal: there is
// no portal, or one without a FileChooser backend. Qt then only rejects the dialog, so the
// panel has to use its own instead.
bool portalWithoutChooser() {
  if (qgetenv("QT_QPA_PLATFORMTHEME") != "xdgdesktopportal") return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"),
      QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
  return reply.type() != QDBusMessage::ReplyMessage;
}

}  // namespace

QList<QUrl> savePanelPlaces() {
  QList<QUrl> places;
  for (const auto location : {QStandardPaths::HomeLocation, QStandardPaths::DocumentsLocation,
                              QStandardPaths::DesktopLocation}) {
    const QString path = QStandardPaths::writableLocation(location);
    const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(path));
    if (!path.isEmpty() && QFileInfo(path).isDir() && !places.contains(url)) places << url;
  }
  return places;
}

SavePanel::~SavePanel() { delete m_dialog; }

void SavePanel::setParentWindow(QWindow* window) {
  if (m_parentWindow == window) return;
  m_parentWindow = window;
  emit parentWindowChanged();
}

void SavePanel::setFolder(const QUrl& folder) {
  if (m_folder == folder) return;
  m_folder = folder;
  emit folderChanged();
}

bool SavePanel::visible() const { return m_dialog != nullptr; }

QString SavePanel::title() const { return m_dialog ? m_dialog->windowTitle() : QString(); }

QUrl SavePanel::selectedFile() const {
  if (!m_dialog) return {};
  const QList<QUrl> files = m_dialog->selectedUrls();
  return files.isEmpty() ? QUrl() : files.first();
}

void SavePanel::ask(const QString& name, const QString& title) {
  if (m_dialog) return;
  const QString folder =
      m_folder.isEmpty() ? ExportLocation::folder().toLocalFile() : m_folder.toLocalFile();
  auto* dialog = new QFileDialog(nullptr, title, folder);
  m_dialog = dialog;
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("CSV files (*.csv)"));
  dialog->setDefaultSuffix(QStringLiteral("csv"));
  dialog->setOption(QFileDialog::DontUseNativeDialog, portalWithoutChooser());
  dialog->setSidebarUrls(savePanelPlaces());
  dialog->selectFile(QDir(folder).filePath(name));
  dialog->setWindowModality(m_parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
  if (m_parentWindow) {
    dialog->winId();
    if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(m_parentWindow);
  }
  // Read on acceptance: Qt's own dialog and the native ones report their choice alike there.
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    if (const QList<QUrl> files = dialog->selectedUrls(); !files.isEmpty())
      emit chosen(files.first());
  });
  connect(dialog, &QDialog::rejected, this, &SavePanel::cancelled);
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    dialog->deleteLater();
    m_dialog = nullptr;
    emit visibleChanged();
  });
  dialog->open();
  emit visibleChanged();

  // Qt's own panel (no native one): the name field takes the keys at once, and typing
  // replaces the name while keeping its extension, as in every save panel.
  if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      field != nullptr && field->isVisible()) {
    field->setFocus(Qt::OtherFocusReason);
    const qsizetype stem = field->text().lastIndexOf(QLatin1Char('.'));
    field->setSelection(0, static_cast<int>(stem > 0 ? stem : field->text().size()));
  }
}

void SavePanel::accept() {
  // The save button's way, public through the dialog base.
  if (m_dialog) static_cast<QDialog*>(m_dialog.data())->accept();
}

void SavePanel::reject() {
  if (m_dialog) m_dialog->reject();
}

}  // namespace brimwell
