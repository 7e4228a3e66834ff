#include "Views/Sidebar/SidebarRowButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LineCut.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

SidebarRowButton::SidebarRowButton(QWidget* parent)
    : QPushButton(parent), m_symbol(makeTightPlainLabel()), m_title(new ElidedLabel), m_detail(makePlainLabel({})) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    for (QWidget* label : std::initializer_list<QWidget*>{m_symbol, m_title, m_detail})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setFont(kitFont(TextStyle::callout, font()));
    m_detail->setFont(kitFont(TextStyle::caption2, font()));
    m_detail->setWordWrap(true);
    // It takes the row's width and asks for none: the sidebar must not move the list beside it whenever an
    // operation's line changes.
    m_detail->setSizePolicy(QSizePolicy::Ignored, m_detail->sizePolicy().verticalPolicy());
    setTextColorRole(m_detail, ColorRole::secondaryText);

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(m_symbol);
    titleLine->addWidget(m_title, 1);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(6, 4, 6, 4);
    lines->setSpacing(4);
    lines->addLayout(titleLine);
    lines->addWidget(m_detail);
    // A detail with a line limit is cut to its lines whenever the label's width changes.
    m_detail->installEventFilter(this);
}

void SidebarRowButton::setSymbol(const QIcon& icon) { m_symbol->setPixmap(icon.pixmap(12, 12)); }

void SidebarRowButton::setTitle(const QString& title) {
    m_title->setText(title);
    setAccessibleName(title);
}

void SidebarRowButton::setDetail(const QString& detail) {
    m_detailText = detail;
    m_detail->setVisible(!detail.isEmpty());
    fitDetail();
}

void SidebarRowButton::setDetailLineLimit(int lines) {
    m_detailLines = lines;
    // The room the first line's marks and the last line's tails need is the label's own, over the lines.
    const QMargins room = m_detail->contentsMargins();
    m_detail->setMaximumHeight(m_detail->fontMetrics().lineSpacing() * lines + room.top() + room.bottom());
    fitDetail();
}

bool SidebarRowButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_detail && event->type() == QEvent::Resize) fitDetail();
    return QPushButton::eventFilter(watched, event);
}

void SidebarRowButton::fitDetail() {
    const int width = m_detail->contentsRect().width();
    const QString shown = m_detailLines > 0 && width > 0
                              ? cutToLines(m_detailText, m_detail->font(), width, m_detailLines)
                              : m_detailText;
    if (shown == m_detail->text()) return;
    showPlainText(m_detail, shown);
}

QString SidebarRowButton::title() const { return m_title->text(); }
QString SidebarRowButton::detail() const { return m_detailText; }

QSize SidebarRowButton::sizeHint() const { return layout()->sizeHint(); }
QSize SidebarRowButton::minimumSizeHint() const { return layout()->minimumSize(); }

}  // namespace nuvra
