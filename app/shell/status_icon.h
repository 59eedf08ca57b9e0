// The status item's dotted icon, drawn at run time in the panel's foreground colour.
#pragma once

#include <array>

#include <optional>

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

namespace brimwell {

// The pixel sizes panels ask for, ascending.
inline constexpr std::array<int, 5> kStatusIconSizes{16, 22, 24, 32, 48};

// The icon as a `pixels` × `pixels` ARGB32 image: on an 18-unit square, a 5 × 5 grid of dots
// centred at 3, 6, 9, 12 and 15 units; the five on the rising diagonal (bottom left to top
// right) 3 units across at full opacity, the other twenty 1.5 units across at opacity 0.48,
// all in `foreground`; transparent elsewhere. Needs a QGuiApplication (it paints).
QImage menuIcon(int pixels, const QColor& foreground);

// The same icon as a symbolic SVG on an 18 × 18 view box, for hosts that load it by name:
// circles, which GTK-based hosts recolour to the panel's foreground when the name ends in
// "-symbolic"; filled with currentColor under the class "ColorScheme-Text", whose colour KDE
// Plasma sets to its own; `foreground` as that class's colour, which hosts that draw the file
// as it is show.
QByteArray symbolicSvg(const QColor& foreground);

// The user's choice of the icon's colour, for panels that draw the icon as it is.
enum class PanelIconColor { automatic, light, dark };

// The choice as the settings file holds it under kPanelIconColorKey: "light", "dark", or
// anything else (usually nothing) for automatic.
inline constexpr char kPanelIconColorKey[] = "panelIconColor";
PanelIconColor panelIconColor(const QString& setting);

// What an XEmbed tray shows of its colours: the foreground it asks for
// (_NET_SYSTEM_TRAY_COLORS), and the background seen behind the icon on screen.
struct TrayColors {
  std::optional<QColor> foreground;
  std::optional<QColor> background;
};

// The colour the icon is drawn in for hosts that draw it as it is: the user's choice; else
// the tray's own foreground colour where the tray tells it; else white or black, whichever
// stands out more from the tray's background where it was seen; else light, since the
// default panels of GNOME, Xfce, waybar and most dark themes are dark. Not the application's
// appearance: the panel's colours are the panel's own.
QColor statusIconColor(PanelIconColor choice, const TrayColors& tray = {});

// The colour most of `area`'s pixels have: the panel's background in a picture of the
// screen around the icon, whose thin dots cover far less of it than the gaps between them;
// nothing for an empty picture.
std::optional<QColor> dominantColor(const QImage& area);

// The icon at every size of kStatusIconSizes in one colour, drawn once. A cheap value.
class StatusIcon {
 public:
  explicit StatusIcon(const QColor& foreground);

  // The colour a panel draws its own symbols in: white on a dark panel, black on a light
  // one.
  static QColor panelForeground(bool darkPanel);

  const QColor& foreground() const { return m_foreground; }
  // One image per size of kStatusIconSizes, in that order.
  const QList<QImage>& images() const { return m_images; }
  // The images as one icon, for hosts that pick a size themselves.
  QIcon icon() const;

  friend bool operator==(const StatusIcon& a, const StatusIcon& b) {
    return a.m_foreground == b.m_foreground;
  }

 private:
  QColor m_foreground;
  QList<QImage> m_images;
};

}  // namespace brimwell
