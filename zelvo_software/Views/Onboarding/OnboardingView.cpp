#include "Views/Onboarding/OnboardingView.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Onboarding/OnboardingPageView.h"

namespace nuvra {

namespace {

constexpr int kSheetWidth = 500;
constexpr int kPageHeight = 330;
constexpr int kPageFadeMs = 200;
// The bar's own spacing: a nested layout would take the sheet's 0 and set "Geri" against "Devam".
constexpr int kButtonSpacing = 8;

}  // namespace

OnboardingView::OnboardingView(SettingsStore& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_pageArea(new QVBoxLayout),
      m_indicator(new OnboardingIndicator(int(onboardingPages().size()))),
      m_back(new PaddedButton(localized("Geri"))),
      m_primary(new PaddedButton(QString())) {
    setObjectName(QStringLiteral("onboarding.window"));
    setFixedWidth(kSheetWidth);
    setWindowTitle(QStringLiteral("Nuvra"));

    auto* pageHolder = new QWidget;
    pageHolder->setFixedHeight(kPageHeight);
    pageHolder->setLayout(m_pageArea);
    m_pageArea->setContentsMargins(12, 0, 12, 0);

    auto* indicatorRow = new QHBoxLayout;
    indicatorRow->setContentsMargins(0, 8, 0, 16);
    indicatorRow->addWidget(m_indicator, 0, Qt::AlignHCenter);

    QFrame* divider = makeDivider(DividerLook::sunken);

    auto* skip = new PaddedButton(localized("Geç"));
    skip->setObjectName(QStringLiteral("onboarding.skip"));
    // Drawn as any enabled button: on the desktop's styles a grey label on an unchanged bezel is what a
    // disabled button looks like, and "Geç" always works.
    skip->setAutoDefault(false);
    m_back->setObjectName(QStringLiteral("onboarding.back"));
    m_back->setAutoDefault(false);
    m_primary->setObjectName(QStringLiteral("onboarding.primary"));
    m_primary->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 16, 24, 16);
    buttons->setSpacing(kButtonSpacing);
    buttons->addWidget(skip);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_primary);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageHolder);
    layout->addLayout(indicatorRow);
    layout->addWidget(divider);
    layout->addLayout(buttons);

    connect(skip, &QPushButton::clicked, this, &OnboardingView::reject);
    connect(m_back, &QPushButton::clicked, this, [this] { step(int(OnboardingCommand::back)); });
    connect(m_primary, &QPushButton::clicked, this, [this] { step(int(OnboardingCommand::primary)); });
    // The left arrow without modifiers goes back, wherever the focus stands in the sheet.
    auto* left = new QShortcut(QKeySequence(Qt::Key_Left), this);
    connect(left, &QShortcut::activated, this, [this] { step(int(OnboardingCommand::back)); });

    showPage(0);
}

void OnboardingView::showPage(int page) {
    const QList<OnboardingPage>& pages = onboardingPages();
    m_page = page;
    // A new page is a new view that fades in where the old one was.
    if (m_pageView) {
        m_pageArea->removeWidget(m_pageView);
        m_pageView->deleteLater();
    }
    m_pageView = new OnboardingPageView(pages.at(page));
    m_pageView->setObjectName(QStringLiteral("onboarding.page%1").arg(page));
    m_pageArea->addWidget(m_pageView);
    if (isVisible()) {
        auto* effect = new QGraphicsOpacityEffect(m_pageView);
        m_pageView->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", m_pageView);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(kPageFadeMs);
        QWidget* view = m_pageView;
        connect(fade, &QPropertyAnimation::finished, view, [view] { view->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_indicator->setCurrent(page);
    m_back->setVisible(onboardingShowsBack(page));
    m_primary->setText(plainControlText(localized(onboardingPrimaryTitle(page, int(pages.size())))));
}

void OnboardingView::step(int command) {
    const OnboardingStep next =
        onboardingStep(m_page, OnboardingCommand(command), int(onboardingPages().size()));
    if (next.finishes) {
        finish();
        return;
    }
    if (next.page != m_page) showPage(next.page);
}

void OnboardingView::reject() { finish(); }

void OnboardingView::finish() {
    m_settings.setValue(QString::fromLatin1(kHasCompletedOnboardingKey), true);
    QDialog::done(QDialog::Accepted);
}

void OnboardingView::closeEvent(QCloseEvent* event) {
    // The window manager's close button is the user's skip; a close from inside the application (its
    // quitting closes every window) leaves the onboarding to be offered again.
    if (event->spontaneous()) {
        finish();
    } else {
        QDialog::done(QDialog::Rejected);
    }
    event->accept();
}

}  // namespace nuvra
