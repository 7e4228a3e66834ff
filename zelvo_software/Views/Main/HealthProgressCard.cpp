/*
 * Builds the health-check card once, then updates it in place through setValues(). The one
 * optional fraction passed there drives the percentage, the bar and the state of each stage row.
 * The detail line is stored in full and shown cut to the label's width, and an event filter on the
 * label cuts it again when that width changes. Rows are created in the order of
 * healthProgressStages(), and later calls pair rows with stages by index.
 */
#include "Views/Main/HealthProgressCard.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LineCut.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/TabularFigureLabel.h"
#include "Views/Main/HealthStageRow.h"

namespace nuvra {

namespace {
constexpr int kCardWidth = 520;
constexpr int kBarSteps = 1000;
constexpr int kDetailLines = 2;
constexpr double kPercentPoints = 28;

// A scroll area that asks for its whole list, so that the card is as tall as its stages where the window
// has the room; it scrolls only in a shorter one.
class StagesScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea limits its own hint to a size based on the font height, which could make a long
    // list scroll with room to spare. That hint is used only until a widget is set.
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
};
}  // namespace

HealthProgressCard::HealthProgressCard(QWidget* parent) : CardFrame(parent) {
    setObjectName(QStringLiteral("healthProgressCard"));
    setFixedWidth(kCardWidth);
    setPadding(24);
    setCornerRadius(18);
    setTint(ColorRole::green);
    body()->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* badge = makeTightPlainLabel(this);
    badge->setFixedSize(58, 58);
    badge->setAlignment(Qt::AlignCenter);
    // The colour is written with its alpha (HexArgb), since the default colour name leaves the
    // alpha out and the badge would turn solid green.
    badge->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 16px;")
                             .arg(withOpacity(kitColor(ColorRole::green), 0.14).name(QColor::HexArgb)));
    badge->setPixmap(SymbolMap::pixmap(QStringLiteral("checkmark.shield.fill"), 32, kitColor(ColorRole::green)));
    header->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = makePlainLabel(localized("Kasa Sağlığı Denetleniyor"), TextStyle::title3, std::nullopt, {}, this);
    m_detail = makePlainLabel({}, TextStyle::callout, ColorRole::secondaryText, {}, this);
    m_detail->setObjectName(QStringLiteral("healthProgressDetail"));
    m_detail->setWordWrap(true);
    // Cut anew to the width the header leaves it.
    m_detail->installEventFilter(this);
    texts->addWidget(title);
    texts->addWidget(m_detail);
    header->addLayout(texts, 1);
    // Tabular digits: the figure counts up in place rather than shifting with each digit.
    m_percent = new TabularFigureLabel(this);
    m_percent->setObjectName(QStringLiteral("healthProgressPercent"));
    m_percent->setFont(kitFontOfSize(kPercentPoints, QFont::Bold, QApplication::font(m_percent)));
    setTextColorRole(m_percent, ColorRole::green);
    header->addWidget(m_percent);
    body()->addLayout(header);

    auto* progress = new QVBoxLayout;
    progress->setSpacing(6);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(8);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Highlight, kitColor(ColorRole::green));
    m_bar->setPalette(barPalette);
    progress->addWidget(m_bar);
    auto* barCaption = new QHBoxLayout;
    for (const char* key :
         {NUVRA_TEXT("Bütünlük, manifest ve dosya güvenliği kontrol ediliyor"), NUVRA_TEXT("Canlı denetim")}) {
        auto* label = makePlainLabel(localized(key), this);
        setTextStyle(label, TextStyle::caption2);
        setTextColorRole(label, ColorRole::secondaryText);
        barCaption->addWidget(label);
        // The count is 1 only after the first label, so the stretch lands between the two captions
        // and pushes them to opposite ends; after the second label it is 3.
        if (barCaption->count() == 1) barCaption->addStretch(1);
    }
    progress->addLayout(barCaption);
    body()->addLayout(progress);

    // The stages keep their rows whole: in a short window their list scrolls rather than squeezes them.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("healthProgressStages"));
    auto* stages = new QVBoxLayout(list);
    stages->setContentsMargins(0, 0, 0, 0);
    stages->setSpacing(8);
    for (const HealthProgressStage& stage : healthProgressStages()) {
        auto* row = new HealthStageRow(stage, list);
        m_rows.append(row);
        stages->addWidget(row);
    }
    auto* scroller = new StagesScroller(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the list follow the viewport's width, so the rows fill the card; otherwise the list
    // would keep the size it had.
    scroller->setWidgetResizable(true);
    // The scroll area takes ownership of the list, which was created without a parent.
    scroller->setWidget(list);
    scroller->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns the list's background filling on; set earlier, it
    // would be undone and the list would cover the card's tint.
    list->setAutoFillBackground(false);
    // The only part of the card's body with a stretch factor, so it takes up the spare height.
    body()->addWidget(scroller, 1);

    auto* footer = new QHBoxLayout;
    footer->addWidget(new SymbolLabel(QStringLiteral("info.circle"), 12, ColorRole::secondaryText, this));
    auto* note = makePlainLabel(localized("Büyük kasalarda bu işlem dosya boyutuna göre sürebilir."), this);
    setTextStyle(note, TextStyle::caption);
    setTextColorRole(note, ColorRole::secondaryText);
    footer->addWidget(note, 1);
    auto* cancel = new PaddedButton(localized("İptal"), this);
    cancel->setObjectName(QStringLiteral("healthProgressCancel"));
    footer->addWidget(cancel);
    body()->addLayout(footer);
    connect(cancel, &QPushButton::clicked, this, &HealthProgressCard::cancelRequested);
}

void HealthProgressCard::setValues(const QString& task, const std::optional<QString>& detail,
                                   std::optional<double> progress) {
    // Without a detail, the task's own text takes the line.
    const QString line = detail ? *detail : task;
    // The text itself is the lookup key. The temporary UTF-8 bytes live until the end of this
    // statement, long enough for the call.
    m_detailText = localized(line.toUtf8().constData());
    fitDetail();
    m_percent->setText(roundedPercentText(progress));
    // The bar counts in thousandths and the cast drops the rest: a clamped fraction of 0.4567 sets
    // 456.
    m_bar->setValue(int(clampedHealthFraction(progress) * kBarSteps));
    const QList<HealthProgressStage>& stages = healthProgressStages();
    // Safe to index alike only while the stage list keeps the length and order it had when the
    // rows were built.
    for (int i = 0; i < m_rows.size(); ++i) m_rows[i]->setState(stageState(stages[i], progress));
}

QString HealthProgressCard::percentText() const { return m_percent->text(); }

bool HealthProgressCard::eventFilter(QObject* watched, QEvent* event) {
    // Only reacts to the resize and passes the event on, so the label still handles it.
    if (watched == m_detail && event->type() == QEvent::Resize) fitDetail();
    return CardFrame::eventFilter(watched, event);
}

void HealthProgressCard::fitDetail() {
    const int width = m_detail->contentsRect().width();
    // Cuts from the stored full text, not from what the label shows, so a wider label gets its
    // words back. Before the first layout the width can be 0; the full text then stands until a
    // resize brings a usable width.
    showPlainText(m_detail, width > 0 ? cutToLines(m_detailText, m_detail->font(), width, kDetailLines) : m_detailText);
}

// The index must be within the rows, from 0 to one less than the number of stages; at() does not
// accept others.
HealthProgressStageState HealthProgressCard::rowState(int index) const { return m_rows.at(index)->state(); }

}  // namespace nuvra
