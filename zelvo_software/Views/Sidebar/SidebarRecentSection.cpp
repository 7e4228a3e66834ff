/*
 * Lists recently opened vaults as rows and, in a second widget, sums up the operation history in
 * one row. Both read a HistoryController, hand clicks to it or pass them on as a signal, and
 * redraw when refresh is called. The recent list keeps the vaults it last drew and their buttons
 * in step, so an unchanged list costs no new widgets.
 */
#include "Views/Sidebar/SidebarRecentSection.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Desktop/HistoryController.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Sidebar/SidebarRowButton.h"
#include "Views/Sidebar/SidebarSummaries.h"

namespace nuvra {

SidebarRecentSection::SidebarRecentSection(HistoryController& history, QWidget* parent)
    : QWidget(parent), m_history(history), m_rows(new QVBoxLayout) {
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    auto* clear = new PaddedButton(localized("Tümünü Temizle"));
    clear->setObjectName(QStringLiteral("sidebar.recent.clear"));
    clear->setFlat(true);
    clear->setFont(kitFont(TextStyle::caption, font()));
    {
        QPalette palette = clear->palette();
        palette.setColor(QPalette::ButtonText, kitColor(ColorRole::secondaryText));
        clear->setPalette(palette);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The rows have a layout of their own above the clear button, so rows appended later still
    // stand before it.
    layout->addLayout(m_rows);
    layout->addWidget(clear, 0, Qt::AlignLeft);
    connect(clear, &QPushButton::clicked, this, [this] { m_history.clearRecentVaults(); });
    refresh();
}

void SidebarRecentSection::refresh() {
    const QList<RecentVault>& recents = m_history.recentVaults();
    // One instant serves the whole pass, so two vaults opened at the same moment cannot fall on
    // different sides of a minute boundary.
    const Date now = Date::now();
    if (recents != m_shown) {
        // Deleting a widget also takes it out of its layout, so m_rows needs no clean-up. The
        // pointers must leave m_rowButtons too, or the loop at the end would reach deleted rows.
        qDeleteAll(m_rowButtons);
        m_rowButtons.clear();
        m_shown = recents;
        for (const RecentVault& vault : recents) {
            auto* row = new SidebarRowButton;
            row->setObjectName(QStringLiteral("sidebar.recent.row"));
            row->setProperty("vaultPath", vault.path);
            row->setSymbol(SymbolMap::icon(QStringLiteral("archivebox.fill"), kitColor(ColorRole::accent)));
            row->setTitle(vault.name);
            row->setDetailLineLimit(1);
            // The handlers capture the vault by value, because the loop's reference points into a
            // list that may have changed by the time of the click.
            connect(row, &QPushButton::clicked, this, [this, vault] { m_history.openRecentVault(vault); });

            // The row is the parent of both actions, so they are destroyed with it.
            auto* remove = new QAction(localized("Bu Kasayı Listeden Kaldır"), row);
            remove->setObjectName(QStringLiteral("sidebar.recent.remove"));
            connect(remove, &QAction::triggered, this, [this, vault] { m_history.removeRecentVault(vault); });
            auto* reveal = new QAction(localized("Dosya Yöneticisinde Göster"), row);
            reveal->setObjectName(QStringLiteral("sidebar.recent.reveal"));
            connect(reveal, &QAction::triggered, this, [this, vault] { m_history.revealRecentVault(vault); });
            row->addActions({remove, reveal});
            row->setContextMenuPolicy(Qt::ActionsContextMenu);

            m_rows->addWidget(row);
            m_rowButtons.append(row);
        }
    }
    // m_rowButtons[i] belongs to m_shown[i], since the two are filled from one list in the same
    // order.
    for (qsizetype i = 0; i < m_rowButtons.size(); ++i)
        m_rowButtons[i]->setDetail(sidebarRelativeDateText(m_shown[i].openedAt, now));
}

SidebarHistorySection::SidebarHistorySection(HistoryController& history, QWidget* parent)
    : QWidget(parent), m_history(history), m_row(new SidebarRowButton) {
    m_row->setObjectName(QStringLiteral("sidebar.history"));
    m_row->setSymbol(SymbolMap::icon(QStringLiteral("clock.arrow.circlepath"), kitColor(ColorRole::accent)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_row);
    connect(m_row, &QPushButton::clicked, this, &SidebarHistorySection::historyCenterRequested);
    refresh();
}

void SidebarHistorySection::refresh() {
    const SidebarHistorySummary summary = sidebarHistorySummary(m_history.operationHistory());
    m_row->setTitle(summary.title);
    m_row->setDetail(summary.text);
}

}  // namespace nuvra
