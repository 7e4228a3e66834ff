#include "Views/Browser/SelectionBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <optional>

#include "Core/Localization.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LayoutClearing.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

constexpr int kNameBlockWidth = 220;
// The band's least height: the name block's two lines.
constexpr int kInfoHeight = 34;
// Between the badges where they stand in two lines.
constexpr int kBadgeLineSpacing = 2;
// Between the titled buttons: they read as three, and leave the badges their room.
constexpr int kButtonSpacing = 4;
// Either side of a small button's title and symbol.
constexpr int kBarButtonPadding = 5;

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
    row->setContentsMargins(10, 3, 10, 3);
    row->setSpacing(8);
    m_infoArea = new QScrollArea(this);
    m_infoArea->setFrameShape(QFrame::NoFrame);
    m_infoArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_infoArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_infoArea->setWidgetResizable(true);
    m_infoArea->viewport()->setAutoFillBackground(false);
    auto* info = new QWidget(m_infoArea);
    info->setAutoFillBackground(false);
    m_info = new QHBoxLayout(info);
    m_info->setContentsMargins(0, 0, 0, 0);
    m_info->setSpacing(8);
    m_infoArea->setWidget(info);
    m_infoArea->setFixedHeight(kInfoHeight);
    row->addWidget(m_infoArea, 1);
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
    auto* icon = makeTightPlainLabel(nameBlock);
    icon->setPixmap(BrowserLook::itemSymbol(item.iconName(), item.isDirectory).pixmap(16, 16));
    icon->setFixedWidth(16);
    nameRow->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // Both lines are cut (the name in the middle) to the room the badges leave.
    auto* caption =
        new ElidedLabel(localized(state.isFolder ? "Seçili klasör" : "Seçili dosya"), Qt::ElideRight, nameBlock);
    caption->setObjectName(QStringLiteral("browser.selectionBar.caption"));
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

    auto* badges = new QWidget(infoParent);
    m_badges = new QGridLayout(badges);
    m_badges->setContentsMargins(0, 0, 0, 0);
    m_badges->setHorizontalSpacing(m_info->spacing());
    m_badges->setVerticalSpacing(kBadgeLineSpacing);
    m_badgeList.clear();
    m_badgeList.append(badge("Dosya bazlı", "scope", ColorRole::blue, "browser.badge.scope", badges));
    switch (state.kindBadge) {
        case SelectionKindBadge::subContent:
            m_badgeList.append(
                badge("Alt içerik", "folder.badge.gearshape", ColorRole::orange, "browser.badge.kind", badges));
            break;
        case SelectionKindBadge::temporaryReady:
            m_badgeList.append(
                badge("Geçici hazır", "checkmark.circle.fill", ColorRole::green, "browser.badge.kind", badges));
            break;
        case SelectionKindBadge::readFromVault:
            m_badgeList.append(
                badge("Arşivden okunacak", "archivebox", ColorRole::secondaryText, "browser.badge.kind", badges));
            break;
    }
    if (state.showsReadOnlyBadge)
        m_badgeList.append(badge("Salt okunur", "lock.fill", ColorRole::orange, "browser.badge.readOnly", badges));
    m_nameBlock = nameBlock;
    m_caption = caption;
    m_name = name;
    m_info->addWidget(badges);
    auto addButton = [this](const char* title, const char* symbol, const QString& objectName, auto signal,
                            bool prominent) {
        auto* button = new PaddedButton(SymbolMap::icon(QString::fromLatin1(symbol), kitColor(ColorRole::accent)),
                                        plainControlText(localized(title)), this, kBarButtonPadding);
        button->setObjectName(objectName);
        // Small controls, no wider than their titles: the three keep their titles at the window's default width.
        button->setCompact(true);
        setTextStyle(button, TextStyle::caption2);
        button->setIconSize(QSize(12, 12));
        button->setDefault(prominent);
        button->setAccessibleName(button->text());
        connect(button, &QPushButton::clicked, this, signal);
        m_buttons->addWidget(button);
        m_titled.append({button, button->text()});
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

void SelectionBar::placeBadges(bool twoLines) {
    for (Pill* pill : m_badgeList) m_badges->removeWidget(pill);
    // In two lines the kind badge stands under the scope badge, and the read-only badge beside the scope.
    for (qsizetype i = 0; i < m_badgeList.size(); ++i)
        m_badges->addWidget(m_badgeList[i], twoLines ? int(i % 2) : 0, twoLines ? int(i / 2) : int(i),
                            Qt::AlignLeft | Qt::AlignVCenter);
    m_infoArea->setFixedHeight(
        std::max({kInfoHeight, m_badges->parentWidget()->sizeHint().height(), m_nameBlock->sizeHint().height()}));
}

int SelectionBar::badgesWidth(bool twoLines) const {
    int lines[2] = {0, 0};
    for (qsizetype i = 0; i < m_badgeList.size(); ++i) {
        int& line = lines[twoLines ? i % 2 : 0];
        line += (line > 0 ? m_badges->horizontalSpacing() : 0) + m_badgeList[i]->sizeHint().width();
    }
    return std::max(lines[0], lines[1]);
}

void SelectionBar::fitButtons() {
    using Placement = PaddedButton::TitlePlacement;
    if (!m_nameBlock) return;
    const QMargins margins = layout()->contentsMargins();
    // The name whole, the caption over it cut if it is the wider: the name is what the user picked.
    const int captionOverhang = std::max(0, m_caption->sizeHint().width() - m_name->sizeHint().width());
    const int wholeName = std::min(kNameBlockWidth, m_nameBlock->sizeHint().width() - captionOverhang);
    const auto fits = [&](bool nameWhole, bool twoLines, std::optional<Placement> placement) {
        // The info row's spacing stands twice: after the name and before the stretch behind the badges.
        int needed = margins.left() + (nameWhole ? wholeName : m_nameBlock->minimumSizeHint().width()) +
                     2 * m_info->spacing() + badgesWidth(twoLines) + layout()->spacing() + margins.right();
        for (const TitledButton& b : m_titled)
            needed +=
                b.button->widthWith(placement ? b.title : QString(), placement.value_or(Placement::besideSymbol)) +
                m_buttons->spacing();
        return needed <= width();
    };
    // The name whole comes before the buttons' titles (its caption does not). Where the band is wide the
    // titles stand beside their symbols; narrower, under them, then with the badges in two lines (a taller
    // band, which the list's rows pay for); narrower still the buttons show their symbols alone (their titles
    // as tooltips); only below that is the name cut.
    const struct {
        bool nameWhole;
        bool twoLines;
        std::optional<Placement> placement;
    } arrangements[] = {{true, false, Placement::besideSymbol}, {true, false, Placement::underSymbol},
                        {true, true, Placement::underSymbol},   {true, false, std::nullopt},
                        {true, true, std::nullopt},             {false, false, std::nullopt},
                        {false, true, std::nullopt}};
    auto chosen = std::begin(arrangements);
    while (std::next(chosen) != std::end(arrangements) &&
           !fits(chosen->nameWhole, chosen->twoLines, chosen->placement))
        ++chosen;
    placeBadges(chosen->twoLines);
    for (const TitledButton& b : m_titled) {
        b.button->setTitlePlacement(chosen->placement.value_or(Placement::besideSymbol));
        b.button->setText(plainControlText(chosen->placement ? b.title : QString()));
        setPlainToolTip(b.button, chosen->placement ? QString() : b.title);
    }
    layout()->invalidate();
    if (const int height = layout()->sizeHint().height(); height != m_toldHeight) {
        m_toldHeight = height;
        emit heightChanged(height);
    }
}

}  // namespace nuvra
