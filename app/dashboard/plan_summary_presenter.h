// A provider's card in the limits section: a ring of its most relevant window and its texts.
#pragma once

#include <QString>

#include "app/dashboard/provider_presenter.h"

namespace brimwell {

// Describes the first active window of the provider's plan (untitled before titled, fuller
// first): the ring's fill and percentage ("37%" with "used", or "63%" with "left"), the plan
// line ("Pro · 5 hours" and "+2" for two more windows), the reset countdown and staleness.
// Without a current window it says why ("No limit data", "Limit data expired").
class PlanSummaryPresenter : public ProviderPresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasLimit READ hasLimit NOTIFY changed)
  Q_PROPERTY(double fraction READ fraction NOTIFY changed)
  Q_PROPERTY(double sweep READ sweep NOTIFY changed)
  Q_PROPERTY(QString percent READ percent NOTIFY changed)
  Q_PROPERTY(QString unit READ unit NOTIFY changed)
  Q_PROPERTY(QString planLine READ planLine NOTIFY changed)
  Q_PROPERTY(QString more READ more NOTIFY changed)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
  Q_PROPERTY(bool stale READ stale NOTIFY changed)
  Q_PROPERTY(QString resets READ resets NOTIFY changed)
  Q_PROPERTY(QString missing READ missing NOTIFY changed)
  Q_PROPERTY(QString firstLine READ firstLine NOTIFY changed)
  Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY providerChanged)
  Q_PROPERTY(QString summary READ summary NOTIFY changed)

 public:
  explicit PlanSummaryPresenter(QObject* parent = nullptr);

  bool hasLimit() const { return m_state.hasLimit; }
  // The ring's fill: the shown share of the window, 0...1.
  double fraction() const { return m_state.fraction; }
  // The ring's arc in degrees, clockwise from the top.
  double sweep() const { return 360 * m_state.fraction; }
  QString percent() const { return m_state.percent; }
  // "used" or "left".
  QString unit() const { return m_state.unit; }
  QString planLine() const { return m_state.planLine; }
  // "+2" when the plan has three active windows; empty with one.
  QString more() const { return m_state.more; }
  bool hasMore() const { return !m_state.more.isEmpty(); }
  bool stale() const { return m_state.stale; }
  QString resets() const { return m_state.resets; }
  // Without a limit: "No limit data" or "Limit data expired".
  QString missing() const { return m_state.missing; }
  // The card's first line of text: the plan line with a limit, else why there is none.
  QString firstLine() const { return m_state.hasLimit ? m_state.planLine : m_state.missing; }
  QString accessibleLabel() const { return name() + QStringLiteral(", subscription details"); }
  // The card's spoken value.
  QString summary() const { return m_state.summary; }

 signals:
  void changed();

 protected:
  void update() override;

 private:
  struct State {
    bool hasLimit = false;
    double fraction = 0;
    QString percent;
    QString unit;
    QString planLine;
    QString more;
    bool stale = false;
    QString resets;
    QString missing;
    QString summary;
    friend bool operator==(const State&, const State&) = default;
  };
  State m_state;
};

}  // namespace brimwell
