#pragma once

#include <QWidget>

namespace nuvra {

class HealthController;
class OperationController;
class SidebarRowButton;

// The "Performans" row: the newest verified health check of the open vault or else the newest figure;
// pressing it asks for the performance centre.
class SidebarPerformanceSection : public QWidget {
    Q_OBJECT
public:
    SidebarPerformanceSection(HealthController& health, OperationController& operations, QWidget* parent = nullptr);
    void refresh();

signals:
    void performanceCenterRequested();

private:
    HealthController& m_health;
    OperationController& m_operations;
    SidebarRowButton* m_row;
};

}  // namespace nuvra
