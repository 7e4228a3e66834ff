#include "Views/Centres/HistoryCenterView.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/HistoryController.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/RelativeTimeText.h"
#include "Views/Kit/ClipboardAccess.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {
namespace {

const char* const kEntryIndex = "historyEntryIndex";

QWidget* makeEntryCard(const OperationHistoryEntry& entry, int index) {
    auto* card = makePlainCard(12, 12);
    card->setObjectName(QStringLiteral("historyEntry%1").arg(index));
    card->setProperty(kEntryIndex, index);
    card->setCursor(Qt::PointingHandCursor);
    card->body()->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new SymbolLabel(entry.systemImage(), 16, colorRole(entry.tint())));
    top->addWidget(makePlainLabel(localized(entry.title.toUtf8().constData()), TextStyle::callout,
                                  ColorRole::primaryText, {.bold = true}),
                   1);
    top->addWidget(makePlainLabel(relativeTimeText(entry.timestamp), TextStyle::caption2, ColorRole::secondaryText));
    card->body()->addLayout(top);
    auto* message = makePlainLabel(localized(entry.message.toUtf8().constData()), TextStyle::caption,
                                   ColorRole::secondaryText);
    message->setWordWrap(true);
    card->body()->addWidget(message);
    if (entry.path) {
        auto* path = makePlainLabel(*entry.path, TextStyle::caption2, ColorRole::secondaryText);
        path->setWordWrap(true);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        card->body()->addWidget(path);
    }
    return card;
}

}  // namespace

HistoryCenterView::HistoryCenterView(ArchiveEngine& engine, const ViewServices& services, QWidget* parent)
    : CentreFrame({QStringLiteral("clock.arrow.circlepath"), ColorRole::accent, localized("Geçmiş Merkezi"),
                   localized("Tüm işlem kayıtları burada tutulur. Bir kayda tıklayarak ilgili "
                             "öğeyi açabilir veya yeniden kasaya dönebilirsiniz.")},
                  parent),
      m_engine(engine),
      m_services(services) {
    setObjectName(QStringLiteral("HistoryCenterView"));
    setMinimumSize(540, 480);
    resize(580, 520);

    QVBoxLayout* controlColumn = addBandColumn(12);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    auto* total = makeSummaryCard(localized("Toplam"), QString(), StateTint::accent, QStringLiteral("historyTotal"));
    auto* failed = makeSummaryCard(localized("Başarısız"), QString(), StateTint::orange, QStringLiteral("historyFailed"));
    m_totalValue = total->findChild<QLabel*>(QStringLiteral("historyTotal"));
    m_failedValue = failed->findChild<QLabel*>(QStringLiteral("historyFailed"));
    cards->addWidget(total);
    cards->addWidget(failed);
    cards->addStretch(1);
    controlColumn->addLayout(cards);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("searchText"));
    m_searchField->setPlaceholderText(localized("Başlık, mesaj veya yol ara"));
    m_searchField->setClearButtonEnabled(true);
    controlColumn->addWidget(m_searchField);
    auto* picker = new QHBoxLayout;
    picker->setSpacing(0);
    picker->addWidget(makePlainLabel(localized("Durum"), TextStyle::body));
    picker->addSpacing(8);
    m_filterButtons = new QButtonGroup(this);
    m_filterButtons->setExclusive(true);
    for (HistoryStatusFilter filter : allCases<HistoryStatusFilter>()) {
        auto* button = new QPushButton(localized(rawValue(filter).toUtf8().constData()));
        button->setObjectName(QStringLiteral("statusFilter%1").arg(int(filter)));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setChecked(filter == m_statusFilter);
        m_filterButtons->addButton(button, int(filter));
        picker->addWidget(button, 1);
    }
    controlColumn->addLayout(picker);
    m_list = addScrollingContent(QStringLiteral("historyList"), 10);
    m_clearButton = makeCentreButton("Geçmişi Temizle", QStringLiteral("clearHistoryButton"));
    addFooter({m_clearButton});

    connect(m_searchField, &QLineEdit::textChanged, this, &HistoryCenterView::setSearchText);
    connect(m_filterButtons, &QButtonGroup::idClicked, this,
            [this](int id) { setStatusFilter(HistoryStatusFilter(id)); });
    connect(m_clearButton, &QPushButton::clicked, this, &HistoryCenterView::clearHistory);
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    connect(&m_engine.history(), &HistoryController::operationHistoryChanged, coalescer, &RefreshCoalescer::schedule);
    auto* clock = new QTimer(this);
    clock->start(kRelativeTimeRefreshMs);
    connect(clock, &QTimer::timeout, coalescer, &RefreshCoalescer::schedule);
    refresh();
}

void HistoryCenterView::setSearchText(const QString& text) {
    m_searchText = text;
    if (m_searchField->text() != text) m_searchField->setText(text);
    refresh();
}

void HistoryCenterView::setStatusFilter(HistoryStatusFilter filter) {
    m_statusFilter = filter;
    if (auto* button = m_filterButtons->button(int(filter))) button->setChecked(true);
    refresh();
}

QList<OperationHistoryEntry> HistoryCenterView::filteredEntries() const {
    return filterHistoryEntries(m_engine.history().operationHistory(), m_searchText, m_statusFilter);
}

void HistoryCenterView::openEntry(const OperationHistoryEntry& entry) { m_engine.history().openHistoryEntry(entry); }

void HistoryCenterView::copyPath(const OperationHistoryEntry& entry) {
    if (entry.path && m_services.clipboard) m_services.clipboard->setText(*entry.path);
}

void HistoryCenterView::clearHistory() { m_engine.history().clearOperationHistory(); }

QMenu* HistoryCenterView::makeContextMenu(const OperationHistoryEntry& entry) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(localized("İşlemi Aç"), this, [this, entry] { openEntry(entry); })
        ->setObjectName(QStringLiteral("openEntryAction"));
    if (entry.path)
        menu->addAction(localized("Yolu Kopyala"), this, [this, entry] { copyPath(entry); })
            ->setObjectName(QStringLiteral("copyPathAction"));
    return menu;
}

bool HistoryCenterView::eventFilter(QObject* watched, QEvent* event) {
    const QVariant index = watched->property(kEntryIndex);
    if (index.isValid() && index.toInt() < m_shown.size()) {
        const OperationHistoryEntry entry = m_shown.at(index.toInt());
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            openEntry(entry);
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            makeContextMenu(entry)->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return CentreFrame::eventFilter(watched, event);
}

void HistoryCenterView::refresh() {
    const QList<OperationHistoryEntry>& history = m_engine.history().operationHistory();
    m_totalValue->setText(QString::number(history.size()));
    m_failedValue->setText(QString::number(failedHistoryCount(history)));
    m_clearButton->setEnabled(!history.isEmpty());
    m_shown = filteredEntries();
    clearLayout(m_list);
    if (m_shown.isEmpty()) {
        auto* empty = makePlainLabel(localized(historyEmptyText(history.isEmpty())), TextStyle::callout,
                                     ColorRole::secondaryText);
        empty->setObjectName(QStringLiteral("historyEmptyText"));
        m_list->addWidget(empty);
    }
    for (int i = 0; i < m_shown.size(); ++i) {
        QWidget* card = makeEntryCard(m_shown.at(i), i);
        card->installEventFilter(this);
        m_list->addWidget(card);
    }
    m_list->addStretch(1);
}

}  // namespace nuvra
