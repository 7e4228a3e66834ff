/*
 * Builds the main window's sidebar column and keeps it in step with the engine. Six section
 * widgets sit in titled boxes inside one scroll area, with a fixed footer below it. Change signals
 * from the controllers and the settings store end in scheduleRefresh(), and the coalescer then
 * runs refresh(), which shows or hides the boxes and has the sections redraw. Requests travel the
 * other way: what a section asks for goes out as a signal of the sidebar itself, while the about
 * sheet is opened here.
 */
#include "Views/Sidebar/SidebarView.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Views/About/AboutSheetView.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Sidebar/SidebarNavigatorSection.h"
#include "Views/Sidebar/SidebarPerformanceSection.h"
#include "Views/Sidebar/SidebarRecentSection.h"
#include "Views/Sidebar/SidebarRecoveryDesktopSection.h"

namespace nuvra {

namespace {

// The relative dates of recent vaults are written anew this often.
constexpr int kRelativeDateRefreshMs = 60'000;

// The key completes a box's object name: performance gives "sidebar.section.performance". The
// switch has no default, so a new section needs its own case; without one it gets the empty string
// and its box is left with the bare prefix.
QString sectionKey(SidebarSection section) {
    switch (section) {
        case SidebarSection::performance:
            return QStringLiteral("performance");
        case SidebarSection::navigator:
            return QStringLiteral("navigator");
        case SidebarSection::recentVaults:
            return QStringLiteral("recentVaults");
        case SidebarSection::history:
            return QStringLiteral("history");
        case SidebarSection::recovery:
            return QStringLiteral("recovery");
        case SidebarSection::desktop:
            return QStringLiteral("desktop");
    }
    return {};
}

// Returns the button without a parent; the footer's layout adopts it in makeFooter(). The title
// must arrive already localized, since it is only made into plain control text here.
QToolButton* footerButton(const QString& title, const QString& symbol, const QString& identifier) {
    auto* button = new QToolButton;
    button->setObjectName(identifier);
    button->setText(plainControlText(title));
    button->setIcon(SymbolMap::icon(symbol, kitColor(ColorRole::accent)));
    button->setIconSize(QSize(14, 14));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFont(kitFont(TextStyle::caption2, button->font()));
    // The buttons share the bar equally and react anywhere in their padded area.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return button;
}

}  // namespace

// The sections are created without a parent and pass into Qt's ownership when addSection() puts
// them in a layout. The settings store is held by reference, so it must outlive the sidebar, and
// so must the controllers. The order of the body matters: boxes first, then connections, then the
// first refresh, which needs every section and box in place.
SidebarView::SidebarView(const SidebarControllers& controllers, SettingsStore& settings, VersionText versionText,
                         QWidget* parent)
    : QWidget(parent),
      m_controllers(controllers),
      m_settings(settings),
      m_versionText(std::move(versionText)),
      m_performance(new SidebarPerformanceSection(controllers.health, controllers.operations)),
      m_navigator(new SidebarNavigatorSection(controllers.openVault)),
      m_recents(new SidebarRecentSection(controllers.history)),
      m_history(new SidebarHistorySection(controllers.history)),
      m_recovery(new SidebarRecoverySection(controllers.recovery, engineRecoveryJobRetry(controllers.recovery))),
      m_desktop(new SidebarDesktopSection(controllers.desktopFolder, controllers.creation, controllers.session)),
      m_list(new QScrollArea),
      m_refresh(new RefreshCoalescer(this, [this] { refresh(); })),
      m_clock(new QTimer(this)) {
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(190);
    setMaximumWidth(260);

    // One list: the sections stack at their own heights in one scrolling column, and a hidden one takes
    // no room.
    auto* listContent = new QWidget;
    listContent->setObjectName(QStringLiteral("sidebar.list"));
    auto* list = new QVBoxLayout(listContent);
    list->setContentsMargins(8, 8, 8, 8);
    list->setSpacing(10);
    addSection(SidebarSection::performance, m_performance, list);
    addSection(SidebarSection::navigator, m_navigator, list);
    addSection(SidebarSection::recentVaults, m_recents, list);
    addSection(SidebarSection::history, m_history, list);
    addSection(SidebarSection::recovery, m_recovery, list);
    addSection(SidebarSection::desktop, m_desktop, list);
    // Takes up the height left under the last section. The sections have stretch 0, so without it
    // a tall window would spread the spare room among them.
    list->addStretch(1);
    m_list->setWidget(listContent);
    // Lets the content follow the width of the column. With the horizontal bar switched off as
    // well, a row too wide for the column cannot be scrolled to, so sections have to elide or
    // wrap.
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QFrame* divider = makeDivider(DividerLook::sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the list has a stretch, so it takes all spare height and the footer stays at the
    // bottom, outside the scrolling part.
    layout->addWidget(m_list, 1);
    layout->addWidget(divider);
    layout->addWidget(makeFooter());

    // Signals are connected straight to signals: the sidebar adds nothing to these requests and
    // leaves it to its owner to act on them.
    connect(m_performance, &SidebarPerformanceSection::performanceCenterRequested, this,
            &SidebarView::performanceCenterRequested);
    connect(m_history, &SidebarHistorySection::historyCenterRequested, this, &SidebarView::historyCenterRequested);
    connect(m_recovery, &SidebarRecoverySection::recoveryCenterRequested, this,
            &SidebarView::recoveryCenterRequested);
    connect(m_navigator, &SidebarNavigatorSection::folderChosen, this, &SidebarView::folderChosen);

    // One refresh per event-loop turn, however many properties changed in it. The tree is not among
    // them: the navigator follows the engine's tree alone.
    for (auto signal : {&DesktopFolderController::desktopFilesChanged,
                        &DesktopFolderController::desktopAccessRequiresPermissionChanged,
                        &DesktopFolderController::desktopAccessMessageChanged})
        connect(&m_controllers.desktopFolder, signal, this, &SidebarView::scheduleRefresh);
    for (auto signal : {&RecoveryController::recoveryJobsChanged, &RecoveryController::recoveryArtifactsChanged,
                        &RecoveryController::isRecoveryQueueRunningChanged})
        connect(&m_controllers.recovery, signal, this, &SidebarView::scheduleRefresh);
    for (auto signal : {&HistoryController::recentVaultsChanged, &HistoryController::operationHistoryChanged})
        connect(&m_controllers.history, signal, this, &SidebarView::scheduleRefresh);
    connect(&m_controllers.operations, &OperationController::recentPerformanceMetricsChanged, this,
            &SidebarView::scheduleRefresh);
    connect(&m_controllers.health, &HealthController::lastHealthReportChanged, this, &SidebarView::scheduleRefresh);
    for (auto signal : {&OpenVaultController::isPreviewModeChanged, &OpenVaultController::activeArchiveURLChanged})
        connect(&m_controllers.openVault, signal, this, &SidebarView::scheduleRefresh);
    for (auto signal : {&RecoveryController::recoveryJobsChanged, &RecoveryController::recoveryArtifactsChanged,
                        &RecoveryController::isRecoveryQueueRunningChanged})
        connect(&m_controllers.recovery, signal, this, &SidebarView::scheduleRefresh);
    // Settings changes take a detour through settingChanged(), which drops keys that do not
    // concern the sidebar before anything is scheduled.
    connect(&m_settings, &SettingsStore::changed, this, &SidebarView::settingChanged);
    m_clock->setInterval(kRelativeDateRefreshMs);
    // Passing time changes no property and so sends no signal. The timer therefore refreshes the
    // recent vaults directly, and that section alone, as the others show no relative dates.
    connect(m_clock, &QTimer::timeout, m_recents, &SidebarRecentSection::refresh);
    m_clock->start();
    // Called directly and not through the coalescer, so that visibleSections() and the boxes'
    // visibility are already right when the constructor returns.
    refresh();
}

SidebarView::~SidebarView() = default;

// Defined here because turning the tracked pointer into an AboutSheetView needs the complete
// class, which the header only forward-declares. Gives null before the first sheet and after one
// has been destroyed.
AboutSheetView* SidebarView::aboutSheet() const { return m_about.data(); }

// Wraps the content in a box with a header and records the box in m_sections, through which
// refresh() later shows or hides header and content together. The layout passed in must be a
// QBoxLayout, because the cast is not checked. The stretch is applied twice, to the content within
// its box and to the box within the list; either alone would not let the content grow.
QWidget* SidebarView::addSection(SidebarSection section, QWidget* content, QLayout* into, int stretch) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("sidebar.section.") + sectionKey(section));
    auto* header = makePlainLabel(localized(sidebarSectionHeader(section)));
    header->setObjectName(QStringLiteral("sidebar.header"));
    header->setFont(kitFont(TextStyle::caption, font(), {.bold = true}));
    setTextColorRole(header, ColorRole::secondaryText);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(header);
    layout->addWidget(content, stretch);
    static_cast<QBoxLayout*>(into)->addWidget(box, stretch);
    m_sections.insert(section, box);
    return box;
}

// The footer fills its own background from the palette. Settings are only requested by signal,
// whereas the about button opens its sheet directly through showAboutSheet().
QWidget* SidebarView::makeFooter() {
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("sidebar.footer"));
    footer->setAutoFillBackground(true);
    auto* settings = footerButton(localized("Ayarlar"), QStringLiteral("gearshape.fill"),
                                  QStringLiteral("sidebar.settings"));
    auto* about = footerButton(localized("Bilgi"), QStringLiteral("info.circle.fill"), QStringLiteral("sidebar.about"));
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(6, 8, 6, 8);
    layout->setSpacing(0);
    layout->addWidget(settings);
    layout->addWidget(about);
    connect(settings, &QToolButton::clicked, this, &SidebarView::settingsRequested);
    connect(about, &QToolButton::clicked, this, &SidebarView::showAboutSheet);
    return footer;
}

void SidebarView::setRecoveryJobRetry(RecoveryJobRetry retry) { m_recovery->setRecoveryJobRetry(std::move(retry)); }

// Does nothing while a sheet still exists, so repeated clicks never stack two. The version text is
// asked for at each opening; an empty function is checked for first, because calling it would
// throw, and gives an empty text instead.
void SidebarView::showAboutSheet() {
    if (m_about) return;
    // A sheet of the window, not of the sidebar: the inactivity lock disables the content the sidebar sits
    // in, and a sheet of it would go disabled too, closable no more while it blocks the lock's cover.
    m_about = new AboutSheetView(m_versionText ? m_versionText() : QString(), window());
    // Closing destroys the sheet, which clears m_about by itself. Without this the guard above
    // would see the closed sheet forever and no second one could open.
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and makes the sheet window-modal; the result is not needed here.
    m_about->open();
}

void SidebarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the sidebar comes on screen, not when its window is merely restored.
    if (!event->spontaneous()) m_controllers.desktopFolder.refreshDesktopAccessIfEnabled();
}

// Switching the desktop files setting also needs the folder access looked at again, since the
// section may just have been turned on. Other display keys only change what is shown, so a
// scheduled refresh is enough for them.
void SidebarView::settingChanged(const QString& key) {
    if (!SidebarDisplaySettings::isDisplayKey(key)) return;
    if (key == QLatin1String(SidebarDisplaySettings::showDesktopFilesKey))
        m_controllers.desktopFolder.refreshDesktopAccessIfEnabled();
    scheduleRefresh();
}

void SidebarView::scheduleRefresh() {
    m_refresh->schedule();
}

// Reads everything anew from the settings and controllers, so it can run at any time and any
// number of times. Code reacting to a signal should go through scheduleRefresh() so that a burst
// of changes costs one pass.
void SidebarView::refresh() {
    const SidebarDisplaySettings settings = SidebarDisplaySettings::read(m_settings);
    // The three flags are matched by position: recent vaults, recovery jobs, recovery artifacts.
    // All are plain booleans, so a swapped pair would compile unnoticed.
    m_visible = visibleSidebarSections(
        settings, {!m_controllers.history.recentVaults().isEmpty(), !m_controllers.recovery.recoveryJobs().isEmpty(),
                   !m_controllers.recovery.recoveryArtifacts().isEmpty()});
    // Hides whole boxes, headers included. The hidden sections are still refreshed below, so one
    // that appears later does not show old content.
    for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it) it.value()->setVisible(m_visible.contains(it.key()));
    m_performance->refresh();
    m_navigator->refresh();
    m_recents->refresh();
    m_history->refresh();
    m_recovery->refresh();
    m_desktop->refresh();
}

}  // namespace nuvra
