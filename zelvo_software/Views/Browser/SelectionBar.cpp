#include "Views/Browser/SelectionBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

Pill* badge(const char* title, const char* symbol, ColorRole tint, const char* objectName, QWidget* parent) {
    auto* pill = new Pill(localized(title), QString::fromLatin1(symbol), tint, parent);
    pill->setObjectName(QString::fromLatin1(objectName));
    return pill;
}

}  // namespace

SelectionBar::SelectionBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("browser.selectionBar"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(10, 7, 10, 7);
    m_row->setSpacing(8);
}

void SelectionBar::present(const ArchiveItem& item, const SelectionBarState& state) {
    while (QLayoutItem* entry = m_row->takeAt(0)) {
        if (QWidget* widget = entry->widget()) {
            widget->hide();
            widget->deleteLater();  // a button may be the sender being handled now
        }
        delete entry;
    }
    auto* nameBlock = new QWidget(this);
    nameBlock->setMaximumWidth(220);
    auto* nameRow = new QHBoxLayout(nameBlock);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(6);
    auto* icon = new QLabel(nameBlock);
    icon->setPixmap(BrowserLook::itemSymbol(item.iconName(), item.isDirectory).pixmap(16, 16));
    icon->setFixedWidth(16);
    nameRow->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* caption = new QLabel(localized(state.isFolder ? "Seçili klasör" : "Seçili dosya"), nameBlock);
    caption->setTextFormat(Qt::PlainText);
    setTextStyle(caption, TextStyle::caption2);
    setTextColorRole(caption, ColorRole::secondaryText);
    auto* name = new QLabel(nameBlock);
    name->setObjectName(QStringLiteral("browser.selectionBar.name"));
    name->setTextFormat(Qt::PlainText);
    name->setText(name->fontMetrics().elidedText(item.name, Qt::ElideMiddle, 200));
    setTextStyle(name, TextStyle::caption, {.bold = true});
    texts->addWidget(caption);
    texts->addWidget(name);
    nameRow->addLayout(texts);
    m_row->addWidget(nameBlock);

    m_row->addWidget(badge("Dosya bazlı", "scope", ColorRole::blue, "browser.badge.scope", this));
    switch (state.kindBadge) {
        case SelectionKindBadge::subContent:
            m_row->addWidget(
                badge("Alt içerik", "folder.badge.gearshape", ColorRole::orange, "browser.badge.kind", this));
            break;
        case SelectionKindBadge::temporaryReady:
            m_row->addWidget(
                badge("Geçici hazır", "checkmark.circle.fill", ColorRole::green, "browser.badge.kind", this));
            break;
        case SelectionKindBadge::readFromVault:
            m_row->addWidget(
                badge("Arşivden okunacak", "archivebox", ColorRole::secondaryText, "browser.badge.kind", this));
            break;
    }
    if (state.showsReadOnlyBadge)
        m_row->addWidget(badge("Salt okunur", "lock.fill", ColorRole::orange, "browser.badge.readOnly", this));
    auto addButton = [this](const char* title, const char* symbol, const QString& objectName, auto signal,
                            bool prominent) {
        auto* button = new QPushButton(SymbolMap::icon(QString::fromLatin1(symbol), kitColor(ColorRole::accent)),
                                       localized(title), this);
        button->setObjectName(objectName);
        button->setDefault(prominent);
        connect(button, &QPushButton::clicked, this, signal);
        m_row->addWidget(button);
    };
    if (state.showsPreview) addButton("Önizle", "eye", "browser.bar.preview", &SelectionBar::previewRequested, false);
    if (state.showsExtractAndOpen)
        addButton("Çıkar ve Aç", "arrow.up.forward.app", "browser.bar.extractAndOpen",
                  &SelectionBar::extractAndOpenRequested, false);
    if (state.showsExport)
        addButton("Dışa Aktar", "square.and.arrow.up", "browser.bar.export", &SelectionBar::exportRequested, true);
    m_row->addStretch(1);
}

}  // namespace nuvra
