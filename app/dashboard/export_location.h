// Where the save panel of a CSV export opens, and the file it proposes.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

namespace brimwell {

// The user's documents folder, or the home when there is none (no XDG user folders set up),
// and a proposed file name inside it.
class ExportLocation : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;

  Q_INVOKABLE static QUrl folder();
  // `name` ("Brimwell-2025-03-04-7d.csv") in folder().
  Q_INVOKABLE static QUrl proposal(const QString& name);
};

}  // namespace brimwell
