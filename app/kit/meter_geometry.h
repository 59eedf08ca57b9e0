// The geometry of a capsule meter: how far it fills and where its pace marker stands.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace brimwell {

// Fraction and marker are clamped to 0...1 (a value that is not a number counts as 0). The
// fill is `width` × fraction wide; the marker, when shown, is a capsule 1.5 wide standing 3
// out above and below the bar, moved right by `width` × marker − 1, which puts it about
// centred on its spot. Main thread.
class MeterGeometry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
  Q_PROPERTY(double height READ height WRITE setHeight NOTIFY changed)
  Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY changed)
  // A negative marker (the default) means the meter has none.
  Q_PROPERTY(double marker READ marker WRITE setMarker NOTIFY changed)
  Q_PROPERTY(double capsuleRadius READ capsuleRadius NOTIFY changed)
  Q_PROPERTY(double fillWidth READ fillWidth NOTIFY changed)
  Q_PROPERTY(bool markerShown READ markerShown NOTIFY changed)
  Q_PROPERTY(double markerX READ markerX NOTIFY changed)
  Q_PROPERTY(double markerY READ markerY NOTIFY changed)
  Q_PROPERTY(double markerWidth READ markerWidth CONSTANT)
  Q_PROPERTY(double markerHeight READ markerHeight NOTIFY changed)

 public:
  using QObject::QObject;

  static constexpr double kMarkerWidth = 1.5;
  static constexpr double kMarkerOverhang = 3;

  static double clamped(double value);

  double width() const { return m_width; }
  void setWidth(double width) { set(m_width, width); }
  double height() const { return m_height; }
  void setHeight(double height) { set(m_height, height); }
  double fraction() const { return m_fraction; }
  void setFraction(double fraction) { set(m_fraction, fraction); }
  double marker() const { return m_marker; }
  void setMarker(double marker) { set(m_marker, marker); }

  double capsuleRadius() const { return m_height / 2; }
  double fillWidth() const { return m_width * clamped(m_fraction); }
  bool markerShown() const { return m_marker >= 0; }
  double markerX() const { return m_width * clamped(m_marker) - 1; }
  double markerY() const { return -kMarkerOverhang; }
  double markerWidth() const { return kMarkerWidth; }
  double markerHeight() const { return m_height + 2 * kMarkerOverhang; }

 signals:
  void changed();

 private:
  void set(double& field, double value) {
    if (field == value) return;
    field = value;
    emit changed();
  }

  double m_width = 0;
  double m_height = 0;
  double m_fraction = 0;
  double m_marker = -1;
};

}  // namespace brimwell
