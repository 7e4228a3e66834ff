/*
 * Presents an audit report as a two-level tree inside a dialog. The model keeps its own copy of
 * the report and the groups made from it; top rows are groups and their children are findings,
 * reached through entry indexes. The dialog puts a summary and tiles above the tree and hands
 * column 0 to the group delegate and column 3 to the tag delegate, which fetch what they need
 * through the model's custom roles. The two buttons pass the user's choice on.
 */
#include "Views/Wizard/MetadataAuditReportSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Models/SettingsEnums.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Wizard/AuditFindingsView.h"
#include "Views/Wizard/AuditGroupDelegate.h"
#include "Views/Wizard/AuditTagDelegate.h"
#include "Views/Wizard/WizardWidgets.h"

namespace nuvra {

// The groups are made from the member, since the parameter has been moved from by then. Members
// are initialised in the order they are declared, so m_report has to be declared before m_groups.
MetadataAuditFindingsModel::MetadataAuditFindingsModel(MetadataAuditReport report, QObject* parent)
    : QAbstractItemModel(parent), m_report(std::move(report)), m_groups(groupAuditFindings(m_report)) {}

QModelIndex MetadataAuditFindingsModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    if (!parent.isValid()) return createIndex(row, column, quintptr(0));
    // The internal id tells the levels apart: 0 marks a group, and a finding carries its group's
    // row plus 1. The third finding of the first group has row 2 and id 1; without the added 1 it
    // would pass for a group.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex MetadataAuditFindingsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    // Undoes the shift made in index(): id 1 leads back to group row 0. The parent is given in
    // column 0 because rowCount() reports children only there.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int MetadataAuditFindingsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(m_groups.size());
    // Findings have no children, and a group has them under its first column alone.
    if (parent.internalId() != 0 || parent.column() != 0) return 0;
    return int(m_groups[size_t(parent.row())].entryIndexes.size());
}

int MetadataAuditFindingsModel::columnCount(const QModelIndex&) const { return 4; }

QVariant MetadataAuditFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The order here sets what each column means: data() answers by the same numbers, and the
    // sheet attaches its delegates to columns 0 and 3.
    static const char* const titles[] = {NUVRA_TEXT("Dosya"), NUVRA_TEXT("Tür"), NUVRA_TEXT("Risk"),
                                         NUVRA_TEXT("Etiketler")};
    return localized(titles[section]);
}

QVariant MetadataAuditFindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (index.internalId() == 0) {
        // For a group the row is directly its place in m_groups; the text is translated here,
        // after grouping.
        const AuditFindingGroup& group = m_groups[size_t(index.row())];
        const QString action = localized(group.plannedAction.toUtf8().constData());
        const QString count =
            localizedCount(NUVRA_TEXT("%d dosya"), group.entryIndexes.size(), qint64(group.entryIndexes.size()));
        // The sheet spans a group's first cell over the row, so the count goes along with the action.
        if (role == Qt::DisplayRole) {
            if (index.column() == 0) return action + QStringLiteral(" · ") + count;
            if (index.column() == 1) return count;
        }
        if (role == Qt::ToolTipRole && index.column() == 0) return plainToolTip(action);
        if (role == GroupActionRole && index.column() == 0) return action;
        // Findings answer this role with an empty value, and that is how AuditGroupDelegate, set
        // for the whole column, knows to draw them in the standard way.
        if (role == GroupCountRole && index.column() == 0) return count;
        if (role == Qt::FontRole && index.column() == 0) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    const AuditFindingGroup& group = m_groups[size_t(index.internalId() - 1)];
    // Two steps lead to the entry: the id gives the group, and the row within it gives an index
    // into the report. With group A holding {1} and B holding {0, 2}, the second row under B is
    // entry 2.
    const MetadataAuditEntry& entry = m_report.entries[size_t(group.entryIndexes[size_t(index.row())])];
    // Worked out once for all roles, so the risk's words, its text colour and the colour of the
    // file's icon agree.
    const AuditSeverity severity = auditSeverity(entry);
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case 0:
                    return entry.path;
                case 1:
                    return localized(entry.fileKind.toUtf8().constData());
                case 2:
                    return localized(auditSeverityKey(severity));
                case 3: {
                    QStringList tags;
                    for (const QString& tag : entry.detectedTags) tags << localized(tag.toUtf8().constData());
                    // The separator must match the one AuditTagDelegate splits on, and the order
                    // must match that of TagsRole.
                    return tags.join(QStringLiteral(" · "));
                }
            }
            return {};
        case Qt::ForegroundRole:
            if (index.column() == 2) return tintColor(auditSeverityTint(severity), QPalette());
            return {};
        case Qt::DecorationRole:
            // The kind's symbol before the path, in the colour of the risk.
            if (index.column() == 0)
                return SymbolMap::icon(auditKindSymbol(entry.path), tintColor(auditSeverityTint(severity), QPalette()));
            return {};
        case Qt::ToolTipRole:
            return plainToolTip(entry.path);
        case SeverityRole:
            return int(severity);
        case KindRole:
            return auditKindSymbol(entry.path);
        case TagsRole: {
            QStringList symbols;
            // One symbol per tag, in the order of the display text, since the delegate pairs them
            // by position. The symbol is chosen from the stored tag, not its translation, so it
            // does not change with the language.
            for (const QString& tag : entry.detectedTags) symbols << auditTagSymbol(tag);
            return symbols;
        }
    }
    return {};
}

MetadataAuditReportSheet::MetadataAuditReportSheet(const MetadataAuditReport& report, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("metadataAudit.sheet"));
    setWindowTitle(localized(NUVRA_TEXT("Üst Veri Denetim Raporu")));
    setMinimumSize(680, 540);
    auto* stack = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* symbol = new SymbolLabel(QStringLiteral("tag.slash.fill"), 28, ColorRole::accent, this);
    symbol->setObjectName(QStringLiteral("metadataAudit.symbol"));
    header->addWidget(symbol);
    auto* title = makeTightPlainLabel(localized(NUVRA_TEXT("Üst Veri Denetim Raporu")), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    header->addWidget(title, 1);
    stack->addLayout(header);
    auto* summary = makeCaption(auditSummaryLine(report), this);
    summary->setObjectName(QStringLiteral("metadataAudit.summary"));
    stack->addWidget(summary);

    const QString modeWord = localized(rawValue(report.mode).toUtf8().constData());
    auto* tiles = new QHBoxLayout;
    const std::tuple<const char*, QString, StateTint> tileRows[] = {
        {NUVRA_TEXT("Taranan"), QString::number(report.scannedFileCount), StateTint::blue},
        {NUVRA_TEXT("Riskli"), QString::number(report.entries.size()), StateTint::orange},
        {NUVRA_TEXT("Mod"), modeWord, StateTint::accent}};
    for (const auto& [tileTitle, value, tint] : tileRows) {
        // Object names use the untranslated title, for example "metadataAudit.tile.Mod", so they
        // stay the same in every interface language.
        const QString name = QString::fromUtf8(tileTitle);
        CardFrame* tile =
            makeSummaryCard(localized(tileTitle), value, tint, QStringLiteral("metadataAudit.tileValue.%1").arg(name));
        tile->setParent(this);
        tile->setObjectName(QStringLiteral("metadataAudit.tile.%1").arg(name));
        tiles->addWidget(tile, 1);
    }
    stack->addLayout(tiles);

    m_view = new AuditFindingsView(this);
    m_view->setObjectName(QStringLiteral("metadataAudit.findings"));
    // A Qt view does not take ownership of its model or its delegates, so all three are given the
    // view as parent and are destroyed with it.
    m_view->setModel(new MetadataAuditFindingsModel(report, m_view));
    m_view->setItemDelegateForColumn(3, new AuditTagDelegate(MetadataAuditFindingsModel::TagsRole, m_view));
    m_view->setItemDelegateForColumn(0, new AuditGroupDelegate(MetadataAuditFindingsModel::GroupActionRole,
                                                               MetadataAuditFindingsModel::GroupCountRole, m_view));
    m_view->setMinimumHeight(280);
    // Expanding and spanning act on the rows of the current model, so both come after setModel().
    m_view->expandAll();
    // A planned action is a sentence: its row is given the whole width.
    for (int group = 0; group < m_view->model()->rowCount(); ++group) m_view->setFirstColumnSpanned(group, {}, true);
    stack->addWidget(m_view, 1);

    auto* footer = new QHBoxLayout;
    auto* cancel = new PaddedButton(localized(NUVRA_TEXT("İptal")), this);
    cancel->setObjectName(QStringLiteral("metadataAudit.cancel"));
    auto* proceed = new PaddedButton(localized(NUVRA_TEXT("Temizleyip Devam Et")), this);
    proceed->setObjectName(QStringLiteral("metadataAudit.continue"));
    // Enter presses this button unless another auto-default button has the focus.
    proceed->setDefault(true);
    footer->addWidget(cancel);
    footer->addStretch(1);
    footer->addWidget(proceed);
    stack->addLayout(footer);
    // A click leads only to cancelled or continued. Neither accept() nor reject() is connected
    // here, so closing the dialog is left to whatever responds to those two.
    connect(cancel, &QPushButton::clicked, this, &MetadataAuditReportSheet::cancelled);
    connect(proceed, &QPushButton::clicked, this, &MetadataAuditReportSheet::continued);
}

}  // namespace nuvra
