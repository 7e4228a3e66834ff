#include "Views/MainWindow.h"

#include <QEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Engine/ArchiveEngine.h"
#include "Views/MandatoryUpdateBlockView.h"

namespace nuvra {

MainWindow::MainWindow(ArchiveEngine& engine, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Nuvra"));
    resize(960, 640);

    m_host = new QWidget(this);
    auto* layout = new QVBoxLayout(m_host);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(m_host);
    m_content->setObjectName(QStringLiteral("mainContent"));
    layout->addWidget(m_content);
    setCentralWidget(m_host);

    auto* status = new QLabel(m_content);
    status->setObjectName(QStringLiteral("mainStatus"));
    status->setAlignment(Qt::AlignCenter);
    status->setTextFormat(Qt::PlainText);
    status->setText(engine.statusMessage());
    connect(&engine, &ArchiveEngine::statusMessageChanged, status,
            [status, &engine] { status->setText(engine.statusMessage()); });
    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->addWidget(status);

    m_overlay = new MandatoryUpdateBlockView(m_host);
    m_overlay->hide();
    m_host->installEventFilter(this);
}

void MainWindow::setMandatoryUpdateShown(bool shown) {
    m_content->setEnabled(!shown);
    m_overlay->setGeometry(m_host->rect());
    m_overlay->setVisible(shown);
    if (shown) {
        m_overlay->raise();
        m_overlay->setFocus();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) emit shown();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Resize) m_overlay->setGeometry(m_host->rect());
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace nuvra
