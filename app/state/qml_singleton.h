// One C++-owned instance handed to every QML engine as a singleton.
#pragma once

#include <type_traits>

#include <QJSEngine>
#include <QPointer>

class QQmlEngine;

namespace brimwell {

// Base for QML_SINGLETON types that the composition root creates and owns: it provides the
// instance with setQmlInstance() before any QML is loaded, and every engine then gets that
// same object (one engine or several, the windows share it). The type must not be default
// constructible, or QML makes an instance of its own instead of calling create().
template <class T>
class QmlSingleton {
 public:
  static void setQmlInstance(T* instance) { s_instance = instance; }
  static T* create(QQmlEngine*, QJSEngine*) {
    static_assert(!std::is_default_constructible_v<T>, "QML would not call create()");
    if (s_instance) QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
  }

 private:
  static inline QPointer<T> s_instance;
};

}  // namespace brimwell
