/*
 * Shows the operation history as a sheet with count cards, a search field, status buttons and a
 * list. The constructor builds the widgets and connects them; after that each change of query,
 * filter, history or clock leads to refresh(), which reads the history anew and rewrites the
 * cards, the empty text and the rows. m_shown holds the entries behind the list rows in the same
 * order, and entryAt() uses it to turn a clicked row back into its entry. Opening and clearing are
 * passed on to the history controller, whose change signal brings the result back.
 */
#include "Views/Centres/HistoryCenterView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Desktop/HistoryController.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/HistoryListModel.h"
#include "Views/Centres/HistoryRowDelegate.h"
#include "Views/Centres/RelativeTimeText.h"
#include "Views/Kit/CardListView.h"
#include "Views/Kit/ClipboardAccess.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/RefreshCoalescer.h"

namespace nuvra {

HistoryCenterView::HistoryCenterView(Controllers engine, const ViewServices& services, QWidget* parent)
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
    // makeSummaryCard returns just the frame, so the value labels are fetched by the object names
    // given above. A name changed in one place only would leave the pointer null.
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
        auto* button = new PaddedButton(plainControlText(localized(rawValue(filter).toUtf8().constData())));
        button->setObjectName(QStringLiteral("statusFilter%1").arg(int(filter)));
        button->setCheckable(true);
        // In a dialog, Return typed in the search field could otherwise press one of these
        // buttons.
        button->setAutoDefault(false);
        button->setChecked(filter == m_statusFilter);
        // The enum's number is the button's id: idClicked casts it back to a filter, and
        // setStatusFilter finds the button by it.
        m_filterButtons->addButton(button, int(filter));
        picker->addWidget(button, 1);
    }
    controlColumn->addLayout(picker);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    // Without entries the text alone, where the first card would stand.
    m_emptyPage = new QWidget;
    auto* emptyColumn = new QVBoxLayout(m_emptyPage);
    emptyColumn->setContentsMargins(16, 16, 16, 16);
    m_emptyText = makePlainLabel(QString(), TextStyle::callout, ColorRole::secondaryText);
    m_emptyText->setObjectName(QStringLiteral("historyEmptyText"));
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(1);
    contentColumn->addWidget(m_emptyPage, 1);
    m_listView = new CardListView;
    m_listView->setObjectName(QStringLiteral("historyList"));
    // The view does not take ownership of its model or delegate, so both get the list view as
    // parent and are deleted with it.
    m_model = new HistoryListModel(m_listView);
    m_listView->setModel(m_model);
    m_listView->setItemDelegate(new HistoryRowDelegate(m_listView));
    m_listView->viewport()->setCursor(Qt::PointingHandCursor);
    // Same stretch as the empty page. refresh() shows one of the two at a time, and that one fills
    // the content area.
    contentColumn->addWidget(m_listView, 1);
    addContent(content);
    m_clearButton = makeCentreButton("Geçmişi Temizle", QStringLiteral("clearHistoryButton"));
    addFooter({m_clearButton});

    connect(m_searchField, &QLineEdit::textChanged, this, &HistoryCenterView::setSearchText);
    // idClicked comes from user clicks and not from setChecked, so setStatusFilter can check a
    // button without being called again.
    connect(m_filterButtons, &QButtonGroup::idClicked, this,
            [this](int id) { setStatusFilter(HistoryStatusFilter(id)); });
    connect(m_clearButton, &QPushButton::clicked, this, &HistoryCenterView::clearHistory);
    // entryAt() returns a copy, so the entry stays valid even if opening it changes the history
    // and m_shown is replaced.
    connect(m_listView, &CardListView::rowTriggered, this, [this](const QModelIndex& index) {
        if (const auto entry = entryAt(index)) openEntry(*entry);
    });
    connect(m_listView, &CardListView::rowMenuRequested, this, [this](const QModelIndex& index, const QPoint& at) {
        if (const auto entry = entryAt(index)) makeContextMenu(*entry)->popup(at);
    });
    // History changes and clock ticks share this one coalescer, while edits of the query or filter
    // call refresh() directly so that the list follows the input.
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    connect(&m_engine.history(), &HistoryController::operationHistoryChanged, coalescer, &RefreshCoalescer::schedule);
    // The rows state how long ago something happened, so they go stale without any change of the
    // history; the tick renews them.
    auto* clock = new QTimer(this);
    clock->start(kRelativeTimeRefreshMs);
    connect(clock, &QTimer::timeout, coalescer, &RefreshCoalescer::schedule);
    // Comes last because refresh() uses the labels, the list, the model and the clear button made
    // above. It fills the sheet before the first signal arrives.
    refresh();
}

void HistoryCenterView::setSearchText(const QString& text) {
    m_searchText = text;
    // While the user types, the field already holds the text and is left alone, as setText would
    // move the cursor to the end. When called from code, setText emits textChanged and re-enters
    // this method once with equal texts, which ends the recursion.
    if (m_searchField->text() != text) m_searchField->setText(text);
    refresh();
}

void HistoryCenterView::setStatusFilter(HistoryStatusFilter filter) {
    m_statusFilter = filter;
    // The group is exclusive, so checking this button releases the previous one. This matters when
    // the filter is set from code rather than by a click.
    if (auto* button = m_filterButtons->button(int(filter))) button->setChecked(true);
    refresh();
}

QList<OperationHistoryEntry> HistoryCenterView::filteredEntries() const {
    // Filters the engine's current history on each call, so the result can be newer than m_shown
    // until the next refresh.
    return filterHistoryEntries(m_engine.history().operationHistory(), m_searchText, m_statusFilter);
}

void HistoryCenterView::openEntry(const OperationHistoryEntry& entry) { m_engine.history().openHistoryEntry(entry); }

void HistoryCenterView::copyPath(const OperationHistoryEntry& entry) {
    if (entry.path && m_services.clipboard) m_services.clipboard->setText(*entry.path);
}

// Does not redraw anything itself; the list and cards follow with the next scheduled refresh.
void HistoryCenterView::clearHistory() { m_engine.history().clearOperationHistory(); }

QMenu* HistoryCenterView::makeContextMenu(const OperationHistoryEntry& entry) {
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu must outlive the caller; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions capture the entry by value, because a refresh may replace m_shown while the menu
    // is open.
    menu->addAction(localized("İşlemi Aç"), this, [this, entry] { openEntry(entry); })
        ->setObjectName(QStringLiteral("openEntryAction"));
    if (entry.path)
        menu->addAction(localized("Yolu Kopyala"), this, [this, entry] { copyPath(entry); })
            ->setObjectName(QStringLiteral("copyPathAction"));
    return menu;
}

std::optional<OperationHistoryEntry> HistoryCenterView::entryAt(const QModelIndex& index) const {
    // Guards against a row that m_shown no longer has: with 3 entries shown, row 3 gives nothing.
    if (!index.isValid() || index.row() >= m_shown.size()) return std::nullopt;
    return m_shown.at(index.row());
}

void HistoryCenterView::refresh() {
    const QList<OperationHistoryEntry>& history = m_engine.history().operationHistory();
    // Both cards count the whole history. With 5 entries, 2 of them failed, they read 5 and 2 even
    // while the filter lists fewer.
    showPlainText(m_totalValue, QString::number(history.size()));
    showPlainText(m_failedValue, QString::number(failedHistoryCount(history)));
    m_clearButton->setEnabled(!history.isEmpty());
    // Set together with the model's rows below, from the same list. Updating one without the other
    // would make a click open the wrong entry.
    m_shown = filteredEntries();
    showPlainText(m_emptyText, localized(historyEmptyText(history.isEmpty())));
    m_emptyPage->setVisible(m_shown.isEmpty());
    m_listView->setVisible(!m_shown.isEmpty());
    m_model->setRows(makeHistoryRows(m_shown));
}

}  // namespace nuvra
