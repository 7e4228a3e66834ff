#include "Views/Kit/DesktopWindows.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace nuvra {

namespace {

// What a title bar holds beside its title: the window's icon, the minimise, maximise and close buttons, and
// the title's own margins, as the common managers (openbox, xfwm4, Mutter, KWin) draw them.
constexpr int kTitleBarAllowance = 140;
// A small alert's width: a short title and a one-line message read as a box, not a strip.
constexpr int kMinimumTitledWidth = 320;

bool isFramed(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return !window.windowFlags().testFlag(Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::ToolTip;
}

// The manager's frame around the window as Qt last heard of it; none before the manager framed it, or while
// what Qt heard does not add up (a window being mapped may report half of it).
QMargins decorationsOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    const bool plausible = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return plausible ? margins : QMargins();
}

constexpr const char* kKeeperName = "nuvraOverItsWindow";

// Moves the sheet over its window as the sheet comes up and as the window changes place or size: a sheet
// asked for before its window landed, or just after it moved, would otherwise stay where the window was not.
class OverItsWindow : public QObject {
public:
    OverItsWindow(QWidget* sheet, QWidget* window) : QObject(sheet), m_sheet(sheet), m_window(window) {
        setObjectName(QLatin1String(kKeeperName));
        sheet->installEventFilter(this);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_sheet || !m_window) return QObject::eventFilter(watched, event);
        const QEvent::Type type = event->type();
        if (watched == m_sheet) {
            // A message box settles its size as it shows, before it is mapped; the person's own resizing of
            // a mapped sheet is left alone.
            const bool mapped = m_sheet->windowHandle() && m_sheet->windowHandle()->isVisible();
            if (type == QEvent::Show || (type == QEvent::Resize && m_sheet->isVisible() && !mapped))
                placeOver(m_sheet, m_window, PlacementBounds::workAreaAndWindow);
        } else if (watched == m_window && m_sheet->isVisible() &&
                   (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) {
            placeOver(m_sheet, m_window, PlacementBounds::workAreaAndWindow);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_window;
};

}  // namespace

QRect centredInside(const QRect& over, const QSize& frameSize, const QRect& workArea) {
    QRect frame(QPoint(), frameSize);
    frame.moveCenter(over.center());
    if (workArea.isEmpty()) return frame;
    // The far edges first: a frame larger than the area keeps its top left corner in it.
    if (frame.right() > workArea.right()) frame.moveRight(workArea.right());
    if (frame.bottom() > workArea.bottom()) frame.moveBottom(workArea.bottom());
    if (frame.left() < workArea.left()) frame.moveLeft(workArea.left());
    if (frame.top() < workArea.top()) frame.moveTop(workArea.top());
    return frame;
}

void placeOver(QWidget* window, const QWidget* over, PlacementBounds bounds) {
    const QWidget* under = over->window();
    if (!window || !under || window == under) return;
    const QMargins own = decorationsOf(*window);
    // A window the manager has not framed yet is framed as the one under it is.
    const QMargins decorations = own.isNull() && isFramed(*window) ? decorationsOf(*under) : own;
    const QScreen* screen = under->screen();
    QRect area = screen ? screen->availableGeometry() : QRect();
    if (bounds == PlacementBounds::workAreaAndWindow) area = area.united(under->frameGeometry());
    const QRect frame = centredInside(under->frameGeometry(), window->size().grownBy(decorations), area);
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        // Not made yet: Qt takes the point for the frame's corner.
        window->move(frame.topLeft());
        return;
    }
    // Made: Qt takes the point for the frame's corner as far as it knows the frame (nothing of it before the
    // manager framed the window), so the window's own corner is asked for through that.
    const QPoint inside = window->geometry().topLeft() - window->pos();
    window->move(frame.topLeft() + QPoint(decorations.left(), decorations.top()) - inside);
}

void keepOverItsWindow(QWidget* sheet) {
    QWidget* parent = sheet->parentWidget();
    if (!parent || !sheet->isWindow() ||
        sheet->findChild<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly))
        return;
    new OverItsWindow(sheet, parent->window());
}

int widthForTitle(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const QFont interface = QApplication::font();
    if (font.pointSizeF() < interface.pointSizeF()) font.setPointSizeF(interface.pointSizeF());
    font.setBold(true);
    return std::max(kMinimumTitledWidth, QFontMetrics(font).horizontalAdvance(title) + kTitleBarAllowance);
}

}  // namespace nuvra
