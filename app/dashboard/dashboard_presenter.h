// The dashboard's frame: first load, rebuilding, the compact layout, the warning, the alert.
#pragma once

#include <QString>

#include "app/kit/store_presenter.h"

namespace brimwell {

// What the dashboard around its sections shows. The layout follows the visible height of its
// scroll area: below 580 points it is compact (tighter paddings), and the chart's plot is
// 27 % of that height kept within 161...340 points. Reads `snapshot`, `progress`,
// `rebuilding`, `selectedReport` and `failure` of the store.
class DashboardPresenter : public StorePresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double visibleHeight READ visibleHeight WRITE setVisibleHeight NOTIFY layoutChanged)
  Q_PROPERTY(bool compact READ compact NOTIFY layoutChanged)
  Q_PROPERTY(double plotHeight READ plotHeight NOTIFY layoutChanged)
  Q_PROPERTY(double topPadding READ topPadding NOTIFY layoutChanged)
  Q_PROPERTY(double bottomPadding READ bottomPadding NOTIFY layoutChanged)
  Q_PROPERTY(double quotasPadding READ quotasPadding NOTIFY layoutChanged)
  Q_PROPERTY(double activityPadding READ activityPadding NOTIFY layoutChanged)
  Q_PROPERTY(double modelsPadding READ modelsPadding NOTIFY layoutChanged)
  Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(bool rebuilding READ rebuilding NOTIFY changed)
  Q_PROPERTY(bool incomplete READ incomplete NOTIFY changed)
  Q_PROPERTY(QString warning READ warning NOTIFY changed)
  Q_PROPERTY(bool hasModels READ hasModels NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(QString failure READ failure NOTIFY changed)

 public:
  static constexpr double kCompactBelow = 580;
  static constexpr double kPlotShare = 0.27;
  static constexpr double kPlotMinimum = 161;
  static constexpr double kPlotMaximum = 340;

  explicit DashboardPresenter(QObject* parent = nullptr);

  double visibleHeight() const { return m_visibleHeight; }
  void setVisibleHeight(double height);
  bool compact() const { return m_visibleHeight < kCompactBelow; }
  double plotHeight() const;
  double topPadding() const { return compact() ? 3 : 5; }
  double bottomPadding() const { return compact() ? 12 : 16; }
  // Below the limits section; above and below the activity section; above the model list.
  double quotasPadding() const { return compact() ? 10 : 16; }
  double activityPadding() const { return compact() ? 12 : 15; }
  double modelsPadding() const { return compact() ? 11 : 15; }

  bool hasSnapshot() const { return m_state.hasSnapshot; }
  double progress() const { return m_state.progress; }
  bool rebuilding() const { return m_state.rebuilding; }
  // Files were skipped or lines found invalid in the last refresh.
  bool incomplete() const { return m_state.incomplete; }
  // "Totals may be incomplete. Skipped files: 2 · Invalid records: 0".
  QString warning() const { return m_state.warning; }
  // The selected period has models to list.
  bool hasModels() const { return m_state.hasModels; }
  // An export failed: the alert shows `failure` until it is dismissed (dismiss()).
  bool failed() const { return !m_state.failure.isEmpty(); }
  QString failure() const { return m_state.failure; }

  // The alert was closed, by its button or otherwise: the message is gone.
  Q_INVOKABLE void dismissFailure();

  // Where a scroll area showing `viewHeight` of its content from `contentY` must scroll so
  // that the span `top`...`bottom` is in view, moving as little as it can: unchanged when
  // the span is visible already, its top at the top when it is taller than the view.
  Q_INVOKABLE static double scrollToReveal(double contentY, double viewHeight, double top,
                                           double bottom);

 signals:
  void layoutChanged();
  void changed();

 protected:
  void watch(Store& store) override;
  void update() override;

 private:
  struct State {
    bool hasSnapshot = false;
    double progress = 0;
    bool rebuilding = false;
    bool incomplete = false;
    QString warning;
    bool hasModels = false;
    QString failure;
    friend bool operator==(const State&, const State&) = default;
  };
  double m_visibleHeight = 650;
  State m_state;
};

}  // namespace brimwell
