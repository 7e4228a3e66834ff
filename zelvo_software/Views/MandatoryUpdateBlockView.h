#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace nuvra {

// The screen that covers the main window's content while the installed version may no longer be used:
// a dark backdrop that takes every click, and a card naming the update with two ways on, opening the
// update or quitting. Texts from the feed are shown as plain text.
class MandatoryUpdateBlockView : public QWidget {
    Q_OBJECT
public:
    explicit MandatoryUpdateBlockView(QWidget* parent = nullptr);

    void setContent(const std::optional<QString>& versionText, const std::optional<QString>& detail, bool canCheck);

signals:
    void checkRequested();
    void quitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QLabel* m_requirement = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_quit = nullptr;
};

}  // namespace nuvra
