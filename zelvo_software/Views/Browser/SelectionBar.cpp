#include "Views/Browser/SelectionBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LayoutClearing.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

constexpr int kNameBlockWidth = 220;
// Between the titled buttons: they read as three, and leave the badges their room.
constexpr int kButtonSpacing = 4;
// Either side of a small button's title and symbol.
constexpr int kBarButtonPadding = 7;

Pill* badge(const char* title, const char* symbol, ColorRole tint, const char* objectName, QWidget* parent) {
    auto* pill = new Pill(localized(title), QString::fromLatin1(symbol), tint, parent);
    pill->setObjectName(QString::fromLatin1(objectName));
    return pill;
}

}  // namespace

SelectionBar::SelectionBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("browser.selectionBar"));
    auto* row = new QHBoxLayout(this);
    // Tight above and below: the band takes its height from the list.
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    auto* infoArea = new QScrollArea(this);
    infoArea->setFrameShape(QFrame::NoFrame);
    infoArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infoArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infoArea->setWidgetResizable(true);
    infoArea->viewport()->setAutoFillBackground(false);
    auto* info = new QWidget(infoArea);
    info->setAutoFillBackground(false);
    m_info = new QHBoxLayout(info);
    m_info->setContentsMargins(0, 0, 0, 0);
    m_info->setSpacing(8);
    infoArea->setWidget(info);
    infoArea->setFixedHeight(34);
    row->addWidget(infoArea, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(kButtonSpacing);
    row->addLayout(m_buttons);
}

void SelectionBar::present(const ArchiveItem& item, const SelectionBarState& state) {
    // A button may be the sender being handled now.
    clearLayout(m_info, WidgetRemoval::later);
    clearLayout(m_buttons, WidgetRemoval::later);
    QWidget* infoParent = m_info->parentWidget();
    auto* nameBlock = new QWidget(infoParent);
    nameBlock->setMaximumWidth(kNameBlockWidth);
    auto* nameRow = new QHBoxLayout(nameBlock);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(6);
    auto* icon = new QLabel(nameBlock);
    icon->setPixmap(BrowserLook::itemSymbol(item.iconName(), item.isDirectory).pixmap(16, 16));
    icon->setFixedWidth(16);
    nameRow->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // Both lines are cut (the name in the middle) to the room the badges leave.
    auto* caption =
        new ElidedLabel(localized(state.isFolder ? "Seçili klasör" : "Seçili dosya"), Qt::ElideRight, nameBlock);
    setTextStyle(caption, TextStyle::caption2);
    setTextColorRole(caption, ColorRole::secondaryText);
    auto* name = new ElidedLabel(item.name, Qt::ElideMiddle, nameBlock);
    name->setObjectName(QStringLiteral("browser.selectionBar.name"));
    setTextStyle(name, TextStyle::caption, {.bold = true});
    for (ElidedLabel* line : {caption, name}) line->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    texts->addWidget(caption);
    texts->addWidget(name);
    nameRow->addLayout(texts, 1);
    m_info->addWidget(nameBlock, 1);

    m_info->addWidget(badge("Dosya bazlı", "scope", ColorRole::blue, "browser.badge.scope", infoParent));
    switch (state.kindBadge) {
        case SelectionKindBadge::subContent:
            m_info->addWidget(
                badge("Alt içerik", "folder.badge.gearshape", ColorRole::orange, "browser.badge.kind", infoParent));
            break;
        case SelectionKindBadge::temporaryReady:
            m_info->addWidget(
                badge("Geçici hazır", "checkmark.circle.fill", ColorRole::green, "browser.badge.kind", infoParent));
            break;
        case SelectionKindBadge::readFromVault:
            m_info->addWidget(
                badge("Arşivden okunacak", "archivebox", ColorRole::secondaryText, "browser.badge.kind", infoParent));
            break;
    }
    if (state.showsReadOnlyBadge)
        m_info->addWidget(badge("Salt okunur", "lock.fill", ColorRole::orange, "browser.badge.readOnly", infoParent));
    auto addButton = [this](const char* title, const char* symbol, const QString& objectName, auto signal,
                            bool prominent) {
        auto* button = new PaddedButton(SymbolMap::icon(QString::fromLatin1(symbol), kitColor(ColorRole::accent)),
                                        localized(title), this, kBarButtonPadding);
        button->setObjectName(objectName);
        // Small controls, no wider than their titles: the three keep their titles at the window's default width.
        button->setCompact(true);
        setTextStyle(button, TextStyle::caption2);
        button->setIconSize(QSize(12, 12));
        button->setDefault(prominent);
        button->setAccessibleName(button->text());
        connect(button, &QPushButton::clicked, this, signal);
        m_buttons->addWidget(button);
        m_titled.append({button, button->text(), button->sizeHint().width()});
    };
    m_titled.clear();
    if (state.showsPreview) addButton("Önizle", "eye", "browser.bar.preview", &SelectionBar::previewRequested, false);
    if (state.showsExtractAndOpen)
        addButton("Çıkar ve Aç", "arrow.up.forward.app", "browser.bar.extractAndOpen",
                  &SelectionBar::extractAndOpenRequested, false);
    if (state.showsExport)
        addButton("Dışa Aktar", "square.and.arrow.up", "browser.bar.export", &SelectionBar::exportRequested, true);
    // Free width goes to the name first, up to its block's width.
    m_info->addStretch(0);
    fitButtons();
    // Again once the new parts are polished and measure their real width.
    QTimer::singleShot(0, this, &SelectionBar::fitButtons);
}

void SelectionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitButtons();
}

void SelectionBar::fitButtons() {
    const QMargins margins = layout()->contentsMargins();
    int titled = 0;
    for (const TitledButton& b : m_titled) titled += b.titledWidth + m_buttons->spacing();
    const int info = m_info->parentWidget()->minimumSizeHint().width();
    const bool withTitles = margins.left() + info + layout()->spacing() + titled + margins.right() <= width();
    for (const TitledButton& b : m_titled) {
        b.button->setText(withTitles ? b.title : QString());
        b.button->setToolTip(withTitles ? QString() : b.title);
    }
}

}  // namespace nuvra
