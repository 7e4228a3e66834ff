/*
 * Builds a fixed-width column of facts about one item from the shared InfoCard pieces, and works
 * out its own height from that width.
 */
#include "Views/Info/FileInfoView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Info/InfoCard.h"
#include "Views/Kit/CardFrame.h"

namespace nuvra {

namespace {
constexpr int kFileInfoWidth = 430;
}  // namespace

FileInfoView::FileInfoView(const ArchiveItem& item, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fileInfo"));
    setFixedWidth(kFileInfoWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The null argument is the place where the archive summary passes its version pill; a file has
    // none.
    column->addWidget(InfoCard::header(item.iconName(), item.isDirectory ? ColorRole::blue : ColorRole::secondaryText,
                                       item.name, fileInfoKindText(item), nullptr, this));
    column->addWidget(InfoCard::divider(this));
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(14, 14, 14, 14);
    inset->addWidget(InfoCard::detailCard(fileInfoRows(item), 86, 8, this));
    column->addLayout(inset);
    column->addWidget(InfoCard::divider(this));
    column->addWidget(InfoCard::closeRow(this));
}

// setFixedWidth also sets the minimum width, so this reads back 430 and asks the layout for the
// height at that width. QWidget answers -1 when nothing in the layout depends on width, so the
// hint relies on rows that wrap.
QSize FileInfoView::sizeHint() const { return {minimumWidth(), heightForWidth(minimumWidth())}; }

}  // namespace nuvra
