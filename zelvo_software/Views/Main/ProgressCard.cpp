/*
 * Builds all the card's parts once, then shows, hides and refills them as values come in. Each
 * setValues call is a full snapshot: a detail, fraction or note left out disappears from the card.
 * Cancelling only emits a signal, so stopping the work is up to whoever listens.
 */
#include "Views/Main/ProgressCard.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Main/CoverState.h"

namespace nuvra {

namespace {
// The bar counts in thousandths, so it moves in finer steps than whole percents.
constexpr int kBarSteps = 1000;
}

ProgressCard::ProgressCard(QWidget* parent) : CardFrame(parent) {
    setObjectName(QStringLiteral("progressCard"));
    setPadding(32);
    setMinimumWidth(320);
    body()->setSpacing(18);
    body()->setAlignment(Qt::AlignHCenter);
    // An indeterminate bar stands for the spinner; it animates on its own timer.
    m_spinner = new QProgressBar(this);
    // An empty range from 0 to 0 is what puts a QProgressBar into its busy state.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(120, 6);
    body()->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_title = makePlainLabel({}, this);
    m_title->setObjectName(QStringLiteral("progressTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    setTextStyle(m_title, TextStyle::headline);
    body()->addWidget(m_title);
    m_detail = makePlainLabel({}, this);
    m_detail->setObjectName(QStringLiteral("progressDetail"));
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignCenter);
    setTextStyle(m_detail, TextStyle::caption);
    setTextColorRole(m_detail, ColorRole::secondaryText);
    body()->addWidget(m_detail);
    // Bar and percentage share one parent, so a single visibility switch covers both.
    m_progressBlock = new QWidget(this);
    auto* block = new QVBoxLayout(m_progressBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(4);
    m_bar = new QProgressBar(m_progressBlock);
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(240);
    m_percent = makePlainLabel({}, m_progressBlock);
    m_percent->setObjectName(QStringLiteral("progressPercent"));
    setTextStyle(m_percent, TextStyle::caption2);
    setTextColorRole(m_percent, ColorRole::secondaryText);
    block->addWidget(m_bar, 0, Qt::AlignHCenter);
    block->addWidget(m_percent, 0, Qt::AlignHCenter);
    body()->addWidget(m_progressBlock, 0, Qt::AlignHCenter);
    m_note = makePlainLabel({}, this);
    m_note->setObjectName(QStringLiteral("progressNote"));
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    setTextStyle(m_note, TextStyle::caption);
    setTextColorRole(m_note, ColorRole::secondaryText);
    m_note->hide();
    body()->addWidget(m_note);
    auto* cancel = new PaddedButton(localized("İptal"), this);
    cancel->setObjectName(QStringLiteral("progressCancel"));
    body()->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &ProgressCard::cancelRequested);
}

// The task and detail are string-table keys and are looked up here; the note is shown as given. An
// empty detail or note counts as none.
void ProgressCard::setValues(const QString& task, const std::optional<QString>& detail, std::optional<double> progress,
                             const std::optional<QString>& note) {
    showPlainText(m_title, localized(task.toUtf8().constData()));
    const bool hasDetail = detail && !detail->isEmpty();
    m_detail->setVisible(hasDetail);
    showPlainText(m_detail, hasDetail ? localized(detail->toUtf8().constData()) : QString());
    m_progressBlock->setVisible(progress.has_value());
    // Without a fraction the bar and the text keep their last values behind the hidden block, so
    // percentText() can still return an old percentage.
    if (progress) {
        // The clamp keeps the value in the bar's range: 1.2 gives 1000 and -0.1 gives 0. The cast
        // truncates, so 0.9999 gives 999 and the bar fills only at 1.
        m_bar->setValue(int(std::clamp(*progress, 0.0, 1.0) * kBarSteps));
        showPlainText(m_percent, truncatedPercentText(*progress));
    }
    const bool hasNote = note && !note->isEmpty();
    m_note->setVisible(hasNote);
    showPlainText(m_note, hasNote ? *note : QString());
}

QString ProgressCard::percentText() const { return m_percent->text(); }

// Asks for the block's own hidden flag; isVisible() would also be false while the card itself is
// not on screen.
bool ProgressCard::showsProgress() const { return !m_progressBlock->isHidden(); }

}  // namespace nuvra
