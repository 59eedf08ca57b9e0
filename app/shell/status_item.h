// The program's item in the desktop's panel: the dotted icon, the text, the tooltip, clicks.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include "app/shell/status_icon.h"
#include "app/shell/status_menu.h"
#include "app/state/status_summary.h"

namespace brimwell {

// One status item, shown by whatever the desktop offers (StatusNotifierItem or the XEmbed
// tray). The shell sets the icon once per panel colour and the summary on every redraw;
// implementations pass on only what changed. Main thread only.
class StatusItem : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~StatusItem() override;

  // The icon, in the panel's foreground colour.
  virtual void setIcon(const StatusIcon& icon) = 0;
  // The text after the icon with its width guide, and the tooltip.
  virtual void setSummary(const StatusSummary& summary) = 0;
  // Whether the host can show the text after the icon at all.
  virtual bool showsText() const = 0;
  // The menu the host shows on a right click, where it draws one.
  virtual void setMenu(QList<StatusMenuEntry> entries) = 0;
  // Asks the menu's entries again whether they are enabled.
  virtual void revalidateMenu() = 0;

 signals:
  // The user clicked the item, with any button. `point` is where, in global screen
  // coordinates; a null point when the host did not say (then the cursor stands in).
  void activated(QPoint point);
  // The host handed over a token that lets the window it is about to show take the focus
  // (an XDG activation token, or an X11 startup notification id). Comes before the click.
  void activationTokenProvided(const QString& token);
};

}  // namespace brimwell
