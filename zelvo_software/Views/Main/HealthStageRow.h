#pragma once

#include <QWidget>

#include "Views/Main/HealthProgressStages.h"

class QLabel;

namespace nuvra {

class SymbolLabel;

// One stage line of the health-check card: state symbol, stage symbol, title and detail, on a wash of
// the state's colour.
class HealthStageRow : public QWidget {
    Q_OBJECT
public:
    HealthStageRow(const HealthProgressStage& stage, QWidget* parent = nullptr);

    void setState(HealthProgressStageState state);
    HealthProgressStageState state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HealthProgressStageState m_state = HealthProgressStageState::pending;
    SymbolLabel* m_stateSymbol;
    SymbolLabel* m_stageSymbol;
};

}  // namespace nuvra
