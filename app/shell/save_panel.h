// The save panel of the CSV export: the desktop's own file chooser where the platform offers
// one (the desktop portal's, or the GTK dialog), else Qt's file dialog set up as a person
// expects a save panel to be.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWindow>

namespace brimwell {

// The places the fallback panel lists beside its folder view: Home, Documents and Desktop,
// those that exist, once each.
QList<QUrl> savePanelPlaces();

class SavePanel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The window the panel belongs to: it stays above it and blocks it while open.
  Q_PROPERTY(
      QWindow* parentWindow READ parentWindow WRITE setParentWindow NOTIFY parentWindowChanged)
  // The folder the panel opens in; empty: the user's documents folder, or the home.
  Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
  Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
  Q_PROPERTY(QString title READ title NOTIFY visibleChanged)
  // The file the panel would save now.
  Q_PROPERTY(QUrl selectedFile READ selectedFile)

 public:
  using QObject::QObject;
  ~SavePanel() override;

  QWindow* parentWindow() const { return m_parentWindow; }
  void setParentWindow(QWindow* window);
  QUrl folder() const { return m_folder; }
  void setFolder(const QUrl& folder);
  bool visible() const;
  QString title() const;
  QUrl selectedFile() const;
  // The panel while it is open, for tests.
  QFileDialog* dialog() const { return m_dialog; }

  // Opens the panel titled `title`, proposing the file `name`. Does nothing while it is open.
  Q_INVOKABLE void ask(const QString& name, const QString& title);
  // Answers as the panel's buttons do.
  Q_INVOKABLE void accept();
  Q_INVOKABLE void reject();

 signals:
  void parentWindowChanged();
  void folderChanged();
  void visibleChanged();
  // The file to write, as a local file URL.
  void chosen(const QUrl& file);
  void cancelled();

 private:
  QPointer<QWindow> m_parentWindow;
  QUrl m_folder;
  QPointer<QFileDialog> m_dialog;
};

}  // namespace brimwell
