#include "Views/Browser/SelectionBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Browser/BrowserSymbols.h"

namespace nuvra {

namespace {

QLabel* badge(const char* title, const QColor& colour, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(localized(title), parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    font.setBold(true);
    label->setFont(font);
    QColor fill = colour;
    fill.setAlphaF(0.08);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 3px 7px; }")
                             .arg(colour.name(), fill.name(QColor::HexArgb)));
    return label;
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
    const QPalette& p = palette();
    auto* nameBlock = new QWidget(this);
    nameBlock->setMaximumWidth(220);
    auto* nameRow = new QHBoxLayout(nameBlock);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(6);
    auto* icon = new QLabel(nameBlock);
    icon->setPixmap(BrowserLook::symbol(item.iconName()).pixmap(16, 16));
    icon->setFixedWidth(16);
    nameRow->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* caption = new QLabel(localized(state.isFolder ? "Seçili klasör" : "Seçili dosya"), nameBlock);
    caption->setTextFormat(Qt::PlainText);
    auto* name = new QLabel(nameBlock);
    name->setObjectName(QStringLiteral("browser.selectionBar.name"));
    name->setTextFormat(Qt::PlainText);
    name->setText(name->fontMetrics().elidedText(item.name, Qt::ElideMiddle, 200));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(caption);
    texts->addWidget(name);
    nameRow->addLayout(texts);
    m_row->addWidget(nameBlock);

    m_row->addWidget(badge("Dosya bazlı", BrowserLook::folderBlue(), "browser.badge.scope", this));
    switch (state.kindBadge) {
        case SelectionKindBadge::subContent:
            m_row->addWidget(badge("Alt içerik", BrowserLook::warningOrange(), "browser.badge.kind", this));
            break;
        case SelectionKindBadge::temporaryReady:
            m_row->addWidget(badge("Geçici hazır", BrowserLook::readyGreen(), "browser.badge.kind", this));
            break;
        case SelectionKindBadge::readFromVault:
            m_row->addWidget(badge("Arşivden okunacak", BrowserLook::secondary(p), "browser.badge.kind", this));
            break;
    }
    if (state.showsReadOnlyBadge)
        m_row->addWidget(badge("Salt okunur", BrowserLook::warningOrange(), "browser.badge.readOnly", this));
    auto addButton = [this](const char* title, const QString& objectName, auto signal, bool prominent) {
        auto* button = new QPushButton(localized(title), this);
        button->setObjectName(objectName);
        button->setDefault(prominent);
        connect(button, &QPushButton::clicked, this, signal);
        m_row->addWidget(button);
    };
    if (state.showsPreview) addButton("Önizle", "browser.bar.preview", &SelectionBar::previewRequested, false);
    if (state.showsExtractAndOpen)
        addButton("Çıkar ve Aç", "browser.bar.extractAndOpen", &SelectionBar::extractAndOpenRequested, false);
    if (state.showsExport) addButton("Dışa Aktar", "browser.bar.export", &SelectionBar::exportRequested, true);
    m_row->addStretch(1);
}

}  // namespace nuvra
