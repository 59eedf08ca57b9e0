// Finding the application's icon.
#include "app/shell/application_icon.h"

#include "app/product.h"

namespace brimwell {

QIcon applicationIcon() {
  const QIcon builtIn(QStringLiteral(":/Brimwell/resources/desktop/%1.svg").arg(productID));
  return QIcon::fromTheme(QLatin1String(productID), builtIn);
}

}  // namespace brimwell
