// The token breakdown of one set of totals: a model's, or the whole period's.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "app/dashboard/token_table_model.h"
#include "core/model/totals.h"

namespace brimwell {

// Everything the breakdown views show of `totals`: the token table, the number of responses
// ("1 response", "1,234 responses", and the bare grouped count for a summary line), the share
// of the input read from the cache (only when there was input), the API estimate and, when
// some tokens have no price, how many. Empty totals until setTotals(). Main thread only.
class TotalsBreakdown : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString responses READ responses NOTIFY changed)
  Q_PROPERTY(QString requests READ requests NOTIFY changed)
  Q_PROPERTY(bool cacheShown READ cacheShown NOTIFY changed)
  Q_PROPERTY(QString cacheShare READ cacheShare NOTIFY changed)
  Q_PROPERTY(QString cacheSentence READ cacheSentence NOTIFY changed)
  Q_PROPERTY(QString estimate READ estimate NOTIFY changed)
  Q_PROPERTY(bool coverageShown READ coverageShown NOTIFY changed)
  Q_PROPERTY(QString coverage READ coverage NOTIFY changed)
  Q_PROPERTY(brimwell::TokenTableModel* table READ table CONSTANT)

 public:
  explicit TotalsBreakdown(QObject* parent = nullptr);

  void setTotals(const Totals& totals);

  QString responses() const { return m_state.responses; }
  QString requests() const { return m_state.requests; }
  bool cacheShown() const { return !m_state.cacheShare.isEmpty(); }
  QString cacheShare() const { return m_state.cacheShare; }
  // "37.5% of input came from cache."; empty without input.
  QString cacheSentence() const;
  QString estimate() const { return m_state.estimate; }
  bool coverageShown() const { return !m_state.coverage.isEmpty(); }
  // "Pricing unavailable for 1,234 tokens."; empty when everything is priced.
  QString coverage() const { return m_state.coverage; }
  TokenTableModel* table() { return &m_table; }

 signals:
  void changed();

 private:
  struct State {
    QString responses;
    QString requests;
    QString cacheShare;
    QString estimate;
    QString coverage;
    friend bool operator==(const State&, const State&) = default;
  };
  State m_state;
  TokenTableModel m_table;
};

}  // namespace brimwell
