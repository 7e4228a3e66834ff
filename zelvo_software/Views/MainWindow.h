#pragma once

#include <QMainWindow>

class QLabel;

namespace nuvra {

class ArchiveEngine;
class MandatoryUpdateBlockView;

// The main window's frame: the content area (the workspace views go there) and the mandatory-update
// screen that can cover it. Until the workspace exists the content shows the engine's status line.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ArchiveEngine& engine, QWidget* parent = nullptr);

    QWidget* contentArea() const { return m_content; }
    MandatoryUpdateBlockView* mandatoryUpdateOverlay() const { return m_overlay; }
    // Covers the content (which then takes neither clicks nor keys) or uncovers it.
    void setMandatoryUpdateShown(bool shown);

signals:
    // Each time the window is shown.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_host = nullptr;
    QWidget* m_content = nullptr;
    MandatoryUpdateBlockView* m_overlay = nullptr;
};

}  // namespace nuvra
