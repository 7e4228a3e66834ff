#pragma once

#include <QList>
#include <optional>

#include "Views/Kit/CardFrame.h"
#include "Views/Main/HealthProgressStages.h"

class QLabel;
class QProgressBar;

namespace nuvra {

class HealthStageRow;
class TabularFigureLabel;

// The progress cover's card for a running health check: the check's detail line, a rounded percentage,
// a green bar and the seven stages derived from the one fraction; "İptal" (or Escape) cancels.
class HealthProgressCard : public CardFrame {
    Q_OBJECT
public:
    explicit HealthProgressCard(QWidget* parent = nullptr);

    void setValues(const QString& task, const std::optional<QString>& detail, std::optional<double> progress);
    HealthProgressStageState rowState(int index) const;
    QString percentText() const;

signals:
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The detail line cut to its first lines in the width it has.
    void fitDetail();

    QLabel* m_detail;
    QString m_detailText;
    TabularFigureLabel* m_percent;
    QProgressBar* m_bar;
    QList<HealthStageRow*> m_rows;
};

}  // namespace nuvra
