/*
 * Draws two sidebar sections, one for the recovery queue and one for Desktop items, each from a
 * small state worked out by a free function. A refresh reads the controllers, derives that state
 * and applies it to widgets built once in the constructor; only the Desktop rows are made anew,
 * and only when their list differs. Clicks go to the controllers, to the retry function or out as
 * a signal, and the display follows at the next refresh.
 */
#include "Views/Sidebar/SidebarRecoveryDesktopSection.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/DesktopFolderController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Sidebar/DesktopSectionState.h"
#include "Views/Sidebar/SidebarRowButton.h"
#include "Views/Sidebar/SidebarSummaries.h"

namespace nuvra {

SidebarRecoverySection::SidebarRecoverySection(RecoveryController& recovery, RecoveryJobRetry retry, QWidget* parent)
    : QWidget(parent),
      m_recovery(recovery),
      m_retry(std::move(retry)),
      m_row(new SidebarRowButton),
      m_runFirst(new PaddedButton(localized("İlk işi çalıştır"))) {
    m_row->setObjectName(QStringLiteral("sidebar.recovery"));
    m_runFirst->setObjectName(QStringLiteral("sidebar.recovery.runFirst"));
    m_runFirst->setFont(kitFont(TextStyle::caption, font()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_row);
    layout->addWidget(m_runFirst, 0, Qt::AlignLeft);
    connect(m_row, &QPushButton::clicked, this, &SidebarRecoverySection::recoveryCenterRequested);
    connect(m_runFirst, &QPushButton::clicked, this, [this] {
        // m_retry is looked up at click time, so a function set later through setRecoveryJobRetry
        // takes effect without a new connection. An empty std::function would throw when called,
        // hence the test; the job is null when the queue was empty at the last refresh.
        if (m_firstJob && m_retry) m_retry(m_firstJob);
    });
    refresh();
}

void SidebarRecoverySection::refresh() {
    const RecoveryController& recovery = m_recovery;
    const RecoveryJobList& jobs = recovery.recoveryJobs();
    const SidebarRecoverySummary summary =
        sidebarRecoverySummary(jobs.size(), recovery.recoveryArtifacts().size(), recovery.isRecoveryQueueRunning());
    m_row->setSymbol(SymbolMap::icon(summary.symbol, kitColor(colorRole(summary.tint))));
    m_row->setTitle(summary.title);
    m_row->setDetail(summary.text);
    // The shared pointer keeps the shown job alive even if the queue drops it before the click. It
    // is null when jobs is empty, the same condition that makes offersFirstJob false and hides the
    // button.
    m_firstJob = jobs.isEmpty() ? nullptr : jobs.first();
    m_runFirst->setVisible(summary.offersFirstJob);
}

SidebarDesktopSection::SidebarDesktopSection(DesktopFolderController& desktopFolder, CreationController& creation,
                                             SessionController& session, QWidget* parent)
    : QWidget(parent),
      m_desktopFolder(desktopFolder),
      m_creation(creation),
      m_session(session),
      m_access(new QWidget),
      m_message(makePlainLabel({})),
      m_empty(makePlainLabel(localized("Masaüstünde dosya yok"))),
      m_rows(new QVBoxLayout),
      m_action(new PaddedButton(QString())) {
    m_message->setObjectName(QStringLiteral("sidebar.desktop.message"));
    m_message->setWordWrap(true);
    m_message->setFont(kitFont(TextStyle::caption, font()));
    setTextColorRole(m_message, ColorRole::secondaryText);
    auto* grant = new PaddedButton(localized("Masaüstü Erişimi Ver"));
    grant->setObjectName(QStringLiteral("sidebar.desktop.grant"));
    grant->setFont(kitFont(TextStyle::caption, font()));
    // Message and grant button share one container, so refresh shows or hides the pair with a
    // single call.
    auto* access = new QVBoxLayout(m_access);
    access->setContentsMargins(0, 0, 0, 0);
    access->setSpacing(8);
    access->addWidget(m_message);
    access->addWidget(grant, 0, Qt::AlignLeft);

    m_empty->setObjectName(QStringLiteral("sidebar.desktop.empty"));
    m_empty->setFont(kitFont(TextStyle::caption, font()));
    setTextColorRole(m_empty, ColorRole::secondaryText);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_action->setObjectName(QStringLiteral("sidebar.desktop.action"));
    m_action->setFont(kitFont(TextStyle::caption, font()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_access);
    layout->addWidget(m_empty);
    layout->addLayout(m_rows);
    layout->addWidget(m_action, 0, Qt::AlignLeft);

    connect(grant, &QPushButton::clicked, this, [this] { m_desktopFolder.requestDesktopAccess(); });
    connect(m_action, &QPushButton::clicked, this, [this] {
        // The permission is asked for again at the click, not taken from the last refresh, so the
        // action follows the controller's present state.
        if (m_desktopFolder.desktopAccessRequiresPermission())
            m_desktopFolder.requestDesktopAccess();
        else
            m_desktopFolder.refreshDesktopFiles();
    });
    refresh();
}

// Returns a row without a parent; refresh adds it to m_rows, and the section then owns it. Both
// click handlers carry their own copy of the path, so they do not depend on the list the row was
// made from.
QWidget* SidebarDesktopSection::makeRow(const QString& location) {
    const QFileInfo info(location);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("sidebar.desktop.row"));
    row->setProperty("location", location);
    auto* symbol = makeTightPlainLabel();
    // isDir asks the file system once, when the row is made; a path that no longer exists gets the
    // document symbol.
    symbol->setPixmap(info.isDir() ? SymbolMap::pixmap(QStringLiteral("folder.fill"), 12, kitColor(ColorRole::blue))
                                   : SymbolMap::pixmap(QStringLiteral("doc.fill"), 12, kitColor(ColorRole::secondaryText)));
    auto* name = new QPushButton(plainControlText(info.fileName()));
    name->setObjectName(QStringLiteral("sidebar.desktop.name"));
    name->setFlat(true);
    name->setFont(kitFont(TextStyle::caption, font()));
    name->setStyleSheet(QStringLiteral("text-align: left; padding: 1px 2px;"));
    // The ignored width keeps a long file name from widening the sidebar; the stretch of 1 below
    // gives the button the room left by the symbol and the plus.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("sidebar.desktop.add"));
    add->setAutoRaise(true);
    add->setIcon(SymbolMap::icon(QStringLiteral("plus.circle.fill"), kitColor(ColorRole::accent)));
    setPlainToolTip(add, localized("Hazırlık havuzuna ekle"));
    // The button has only an icon, so a screen reader needs this name.
    add->setAccessibleName(localized("Hazırlık havuzuna ekle"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(symbol);
    layout->addWidget(name, 1);
    layout->addWidget(add);
    connect(name, &QPushButton::clicked, this, [this, location] { m_session.requestOpenItem(location); });
    connect(add, &QToolButton::clicked, this, [this, location] { m_creation.addStagingItem(location); });
    return row;
}

void SidebarDesktopSection::refresh() {
    const DesktopSectionState state =
        desktopSectionState(m_desktopFolder.desktopAccessRequiresPermission(), m_desktopFolder.desktopAccessMessage(),
                            m_desktopFolder.desktopFiles());
    m_access->setVisible(state.kind == DesktopSectionState::Kind::access);
    showPlainText(m_message, state.explanation);
    m_empty->setVisible(state.kind == DesktopSectionState::Kind::empty);
    // Equal paths keep their rows, so a refresh does not destroy a button that has the focus.
    // Deleting a row takes its child buttons along and frees its place in the layout.
    if (state.rows != m_shownRows) {
        qDeleteAll(m_rowWidgets);
        m_rowWidgets.clear();
        m_shownRows = state.rows;
        for (const QString& location : state.rows) {
            QWidget* row = makeRow(location);
            m_rows->addWidget(row);
            m_rowWidgets.append(row);
        }
    }
    m_action->setText(plainControlText(state.buttonTitle));
}

}  // namespace nuvra
