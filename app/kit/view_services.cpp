// Providing the QML singletons and the interface's font.
#include "app/kit/view_services.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>

#include "app/kit/symbol_table.h"
#include "app/state/store.h"

namespace brimwell {
namespace {

// Inter is installed with the application: its metrics are the ones the views are laid out
// for, on every desktop. Without it the desktop's own font serves.
void useInterfaceFont() {
  if (!QFontDatabase::families().contains(QStringLiteral("Inter"))) return;
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(13);
  font.setHintingPreference(QFont::PreferNoHinting);
  QGuiApplication::setFont(font);
}

}  // namespace

ViewServices::ViewServices(Store& store) : m_palette(store), m_motion(nullptr) {
  useInterfaceFont();
  prepareIconTheme();
  Store::setQmlInstance(&store);
  Palette::setQmlInstance(&m_palette);
  Motion::setQmlInstance(&m_motion);
}

ViewServices::~ViewServices() {
  Store::setQmlInstance(nullptr);
  Palette::setQmlInstance(nullptr);
  Motion::setQmlInstance(nullptr);
}

void ViewServices::prepareEngine(QQmlEngine& engine) {
  // The module's files sit in the resources under /Brimwell; Qt 6.4 does not look there.
  engine.addImportPath(QStringLiteral("qrc:/"));
}

QString ViewServices::viewUrl(const QString& name) {
  return QStringLiteral("qrc:/Brimwell/%1.qml").arg(name);
}

}  // namespace brimwell
