// Opening, placing and closing the popover window.
#include "app/shell/popover.h"

#include <QCursor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "app/kit/view_services.h"
#include "app/shell/popover_placement.h"

namespace brimwell {

Popover::Popover(QQmlEngine& engine, bool placeable, QObject* parent)
    : QObject(parent), m_placeable(placeable) {
  QQmlComponent component(&engine, QUrl(ViewServices::viewUrl(QStringLiteral("SummaryWindow"))));
  m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
  if (!m_window) qFatal("%s", qPrintable(component.errorString()));
  if (m_placeable) {
    m_window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  } else {
    m_window->setFlags(Qt::Dialog);
  }
  // Losing the focus closes it; the click that took the focus may be on the item itself,
  // and that click must not open it again.
  connect(m_window.get(), &QWindow::activeChanged, this, [this] {
    if (m_window->isActive() || !m_window->isVisible()) return;
    m_toggle.hiddenByFocusLoss(PopoverToggle::Clock::now());
    m_window->hide();
  });
  connect(m_window.get(), &QWindow::heightChanged, this, &Popover::place);
  connect(m_window.get(), &QWindow::widthChanged, this, &Popover::place);
}

Popover::~Popover() = default;

bool Popover::isVisible() const { return m_window->isVisible(); }

void Popover::activate(QPoint point) {
  switch (m_toggle.activated(isVisible(), PopoverToggle::Clock::now())) {
    case PopoverToggle::Action::open:
      m_anchored = true;
      m_anchor = point.isNull() ? std::nullopt : std::optional(QRect(point, QSize(1, 1)));
      open(m_anchor);
      break;
    case PopoverToggle::Action::close:
      close();
      break;
    case PopoverToggle::Action::stayClosed:
      break;
  }
}

void Popover::toggle() {
  if (isVisible()) {
    close();
  } else {
    open(m_anchored ? m_anchor : std::nullopt);
  }
}

void Popover::close() { m_window->hide(); }

void Popover::open(std::optional<QRect> anchor) {
  // Without an anchor it opens at the cursor, and stays there while it changes size.
  m_placedAt = anchor.value_or(QRect(QCursor::pos(), QSize(1, 1)));
  emit opening();
  place();
  m_window->show();
  m_window->raise();
  m_window->requestActivate();
}

void Popover::place() {
  if (!m_placeable) return;
  const QPoint topLeft =
      popoverPosition(m_window->size(), m_placedAt, m_placedAt.topLeft(), currentScreens());
  if (topLeft != m_window->position()) m_window->setPosition(topLeft);
}

}  // namespace brimwell
