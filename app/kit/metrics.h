// The sizes the views share: the type ramp and how long a tooltip waits.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace brimwell {

// Point sizes of the text styles, from the footnotes under a token table to the large totals,
// and the tooltips' delays. Constants: QML makes one per engine.
class Metrics : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Footnotes: the reasoning line under a token table.
  Q_PROPERTY(int footnoteSize READ footnoteSize CONSTANT)
  // Secondary text: captions, labels of axes and tables, small buttons.
  Q_PROPERTY(int smallSize READ smallSize CONSTANT)
  // Running text, rows and controls.
  Q_PROPERTY(int bodySize READ bodySize CONSTANT)
  // A list row's name and a card's lines.
  Q_PROPERTY(int calloutSize READ calloutSize CONSTANT)
  // A window's or an alert's title.
  Q_PROPERTY(int windowTitleSize READ windowTitleSize CONSTANT)
  // A section's or a sheet's title, and the unit beside a total.
  Q_PROPERTY(int titleSize READ titleSize CONSTANT)
  // A plan card's provider name.
  Q_PROPERTY(int cardTitleSize READ cardTitleSize CONSTANT)
  // The percentage inside a plan card's ring.
  Q_PROPERTY(int gaugeSize READ gaugeSize CONSTANT)
  // The period's total at the top of the quick menu and of the activity section.
  Q_PROPERTY(int totalSize READ totalSize CONSTANT)
  // How long the pointer rests on a control before its tooltip shows, in milliseconds; on a
  // mark or a chart that says nothing but its tooltip, sooner.
  Q_PROPERTY(int toolTipDelay READ toolTipDelay CONSTANT)
  Q_PROPERTY(int quickToolTipDelay READ quickToolTipDelay CONSTANT)

 public:
  using QObject::QObject;

  static constexpr int footnoteSize() { return 10; }
  static constexpr int smallSize() { return 12; }
  static constexpr int bodySize() { return 13; }
  static constexpr int calloutSize() { return 14; }
  static constexpr int windowTitleSize() { return 15; }
  static constexpr int titleSize() { return 17; }
  static constexpr int cardTitleSize() { return 18; }
  static constexpr int gaugeSize() { return 21; }
  static constexpr int totalSize() { return 32; }
  static constexpr int toolTipDelay() { return 700; }
  static constexpr int quickToolTipDelay() { return 500; }
};

}  // namespace brimwell
