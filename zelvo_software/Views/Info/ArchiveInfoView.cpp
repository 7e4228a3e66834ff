/*
 * Builds the archive summary once, in the constructor, as a single column: header with version
 * pill, an optional warning, the card of facts and the close row, with dividers between them. The
 * values are read during construction and the class keeps no fields, so later changes to the
 * metadata do not reach an open dialog.
 */
#include "Views/Info/ArchiveInfoView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Info/InfoCard.h"
#include "Views/Info/InfoRows.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/Pill.h"

namespace nuvra {

ArchiveInfoView::ArchiveInfoView(const ArchiveMetadata& meta, bool isEncrypted,
                                 const std::optional<QString>& archiveURL, const std::optional<QString>& warningMessage,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("archiveInfo"));
    setFixedWidth(460);
    auto* column = new QVBoxLayout(this);
    // No margins here, so the dividers run from edge to edge; the insets below add 14 on each
    // side, leaving the card 460 - 28 = 432 pixels.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* version = new Pill(archiveVersionBadge(meta), QString(), ColorRole::accent, this);
    version->setObjectName(QStringLiteral("archiveInfo.version"));
    column->addWidget(InfoCard::header(QStringLiteral("archivebox.fill"), ColorRole::accent, meta.archiveName,
                                       localized("Arşiv Bilgisi"), version, this));
    column->addWidget(InfoCard::divider(this));
    // Guards the dereference below: showsArchiveWarning must refuse an empty optional. The
    // warning's divider is added only along with it, so no two dividers meet.
    if (showsArchiveWarning(warningMessage)) {
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(14, 14, 14, 14);
        auto* warning = new NoticeBox(localized(warningMessage->toUtf8().constData()), NoticeBox::Kind::warning, this);
        warning->setObjectName(QStringLiteral("archiveInfo.warning"));
        inset->addWidget(warning);
        column->addLayout(inset);
        column->addWidget(InfoCard::divider(this));
    }
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(14, 14, 14, 14);
    inset->addWidget(InfoCard::detailCard(archiveInfoRows(meta, isEncrypted, archiveURL, Date::now()), 110, 10, this));
    column->addLayout(inset);
    column->addWidget(InfoCard::divider(this));
    column->addWidget(InfoCard::closeRow(this));
}

}  // namespace nuvra
