/*
 * Builds the recovery panel and keeps it in step with the engine. The constructor lays out the
 * summary cards, queue controls and three lists, then ties the controllers' change signals to one
 * coalescer that runs refresh(). refresh() reads the controllers, turns their counts and flags
 * into a RecoveryCenterState, and rewrites the labels, buttons and model rows from it. User
 * actions go the other way, to the queue control, the recovery and session controllers or the
 * workspace service, and come back as signals. m_shownJobs ties the two directions together: its
 * order is the order of the job rows, so a row number finds its job there.
 */
#include "Views/Centres/RecoveryCenterView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/DateFormatter.h"
#include "Core/Localization.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"
#include "Platform/WorkspaceServices.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/RecoveryCenterState.h"
#include "Views/Centres/RecoveryFileRowDelegates.h"
#include "Views/Centres/RecoveryJobDelegate.h"
#include "Views/Centres/RecoveryListModels.h"
#include "Views/Kit/CardListView.h"
#include "Views/Kit/ClipboardAccess.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {
namespace {

// The state's texts are QStrings made at run time, while localized() takes a C string. The UTF-8
// bytes are a temporary that lives until the call has returned, so the pointer must not be kept
// beyond this expression.
QString lookedUp(const QString& text) { return localized(text.toUtf8().constData()); }

QLabel* makeSectionTitle(const char* title) {
    return makePlainLabel(localized(title), TextStyle::subheadline, ColorRole::primaryText, {.bold = true});
}

// For the lines that stand in for an empty list; refresh() shows either the line or its list, not
// both.
QLabel* makeQuietLine(const char* text) {
    return makePlainLabel(localized(text), TextStyle::caption, ColorRole::secondaryText);
}

// The new layout belongs to the parent layout once added. Sections nest: the job rows get a
// section inside the queue's own, so they keep their 10 pixel spacing apart from the header and
// the buttons.
QVBoxLayout* addSection(QVBoxLayout* parent) {
    auto* section = new QVBoxLayout;
    section->setSpacing(10);
    parent->addLayout(section);
    return section;
}

// A list of a section: its rows are painted cards, as tall as they are, in the scrolling column.
void addRecoveryList(QVBoxLayout* section, CardListView* list, const QString& objectName, QAbstractItemModel* model,
                     QAbstractItemDelegate* delegate) {
    // setModel() and setItemDelegate() take no ownership in Qt. The model comes here without a
    // parent, so it is given to the list and dies with it; the delegates are given the list when
    // they are constructed.
    list->setObjectName(objectName);
    list->setFitsContents(true);
    model->setParent(list);
    list->setModel(model);
    list->setItemDelegate(delegate);
    section->addWidget(list);
}

}  // namespace

// Controllers holds references, so the engine's controllers must outlive this view. Without a
// `control` the default one is made from the same RecoveryController that toggleQueue() pauses, so
// start and pause act on one queue.
RecoveryCenterView::RecoveryCenterView(Controllers engine, const ViewServices& services,
                                       std::unique_ptr<RecoveryQueueControl> control, QWidget* parent)
    : CentreFrame({QStringLiteral("shippingbox.fill"), ColorRole::orange, localized("Kurtarma Merkezi"),
                   localized("Bekleyen işleri, başarısız denemeleri ve geçici artıkları yönetin.")},
                  parent),
      m_engine(engine),
      m_services(services),
      m_control(control ? std::move(control) : makeEngineRecoveryQueueControl(engine.recovery())) {
    setObjectName(QStringLiteral("RecoveryCenterView"));
    setMinimumSize(520, 460);
    resize(560, 500);

    QVBoxLayout* column = addScrollingContent(QStringLiteral("recoveryContent"), 18);

    auto* note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(new SymbolLabel(QStringLiteral("key.fill"), 12, ColorRole::secondaryText), 0, Qt::AlignTop);
    auto* noteText = makePlainLabel(localized(kRecoveryKeychainNote), TextStyle::caption, ColorRole::secondaryText);
    noteText->setObjectName(QStringLiteral("keychainNote"));
    noteText->setWordWrap(true);
    note->addWidget(noteText, 1);
    column->addLayout(note);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    // Cards share the row's width equally through the stretch of 1. Their values start blank and
    // are filled by the refresh() that ends the constructor.
    auto addCard = [&](const char* title, StateTint tint, const QString& name) {
        CardFrame* card = makeSummaryCard(localized(title), QString(), tint, name);
        cards->addWidget(card, 1);
        return card;
    };
    // The name given to the card is also the one its value label is looked up by. findChild()
    // gives null for a name it can't find, and refresh() uses these pointers unchecked, so the two
    // strings of a line must stay the same.
    m_pendingValue = addCard("Bekleyen", StateTint::orange, "recoveryPending")->findChild<QLabel*>("recoveryPending");
    m_temporaryValue = addCard("Geçici", StateTint::blue, "recoveryTemporary")->findChild<QLabel*>("recoveryTemporary");
    m_failedValue = addCard("Başarısız", StateTint::red, "recoveryFailed")->findChild<QLabel*>("recoveryFailed");
    // This card is kept as well as its label, since refresh() recolours both with the state's
    // tint.
    m_statusCard = addCard("Durum", StateTint::secondary, "recoveryStatus");
    m_statusValue = m_statusCard->findChild<QLabel*>("recoveryStatus");
    column->addLayout(cards);

    QVBoxLayout* queue = addSection(column);
    auto* queueHeader = new QHBoxLayout;
    queueHeader->addWidget(makeSectionTitle("İş Kuyruğu"));
    queueHeader->addStretch(1);
    m_runningMarker = makePlainLabel(localized("Çalışıyor"), TextStyle::caption2, ColorRole::accent);
    m_runningMarker->setObjectName(QStringLiteral("queueRunningMarker"));
    queueHeader->addWidget(m_runningMarker);
    queue->addLayout(queueHeader);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    m_startPauseButton = makeCentreButton("Kuyruğu Başlat", QStringLiteral("startPauseQueueButton"));
    m_clearAllButton = makeCentreButton("Tümünü Temizle", QStringLiteral("clearRecoveryJobsButton"));
    controls->addWidget(m_startPauseButton);
    controls->addWidget(m_clearAllButton);
    controls->addStretch(1);
    queue->addLayout(controls);
    QVBoxLayout* jobs = addSection(queue);

    QVBoxLayout* artifacts = addSection(column);
    artifacts->addWidget(makeSectionTitle("Geçici Artıklar"));
    QVBoxLayout* artifactRows = addSection(artifacts);

    QVBoxLayout* failures = addSection(column);
    failures->addWidget(makeSectionTitle("Son Başarısız Denemeler"));
    QVBoxLayout* failureRows = addSection(failures);
    // Must come before the first refresh(), which uses the lists, models and empty lines made here
    // without checking them.
    makeLists(jobs, artifactRows, failureRows);
    column->addStretch(1);
    addFooter();

    connect(m_startPauseButton, &QPushButton::clicked, this, &RecoveryCenterView::toggleQueue);
    // Nothing is redrawn at the click; the rows follow when the recovery controller signals that
    // its jobs changed.
    connect(m_clearAllButton, &QPushButton::clicked, this, [this] { m_control->clearRecoveryJobs(); });
    // One operation can raise several of these signals. They all go through the coalescer, so
    // refresh() has to read everything afresh and can't rely on which signal brought it.
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    // A braced list needs a single element type, so each loop holds signals of one class only. A
    // signal of another controller needs its own connect.
    for (auto signal : {&RecoveryController::recoveryJobsChanged, &RecoveryController::recoveryArtifactsChanged,
                        &RecoveryController::isRecoveryQueueRunningChanged,
                        &RecoveryController::activeRecoveryJobIDChanged})
        connect(&m_engine.recovery(), signal, coalescer, &RefreshCoalescer::schedule);
    connect(&m_engine.history(), &HistoryController::operationHistoryChanged, coalescer, &RefreshCoalescer::schedule);
    // The busy, search and index flags alter no list, but they feed the state that decides which
    // buttons are enabled. Without these connections a button could keep an outdated state until
    // the next job or history change.
    connect(&m_engine.runner(), &OperationRunner::isBusyChanged, coalescer, &RefreshCoalescer::schedule);
    for (auto signal :
         {&SearchController::isContentSearchRunningChanged, &SearchController::isTextIndexBuildingChanged})
        connect(&m_engine.openVault().search(), signal, coalescer, &RefreshCoalescer::schedule);
    // Called directly, as no signal has to arrive after opening: this fills the cards and settles
    // which lists and empty lines are visible.
    refresh();
}

RecoveryCenterView::~RecoveryCenterView() = default;

// The two directions take different ways: starting goes through the queue control, which can be
// replaced in the constructor, while pausing publishes straight to the recovery controller.
void RecoveryCenterView::toggleQueue() {
    if (m_engine.recovery().isRecoveryQueueRunning()) {
        // Pausing starts no further job; the running one keeps its mark until its operation ends.
        m_engine.recovery().publishRecoveryQueue(false, m_engine.recovery().activeRecoveryJobID());
        return;
    }
    m_control->runRecoveryQueue();
}

// Shared by the job rows and the file rows. Without a workspace service the request is dropped
// silently.
void RecoveryCenterView::revealInFileManager(const QString& path) {
    if (m_services.workspace) m_services.workspace->revealInFileManager({path});
}

void RecoveryCenterView::makeLists(QVBoxLayout* jobs, QVBoxLayout* artifacts, QVBoxLayout* failures) {
    m_noJobs = makeQuietLine("Bekleyen kurtarma işi yok.");
    jobs->addWidget(m_noJobs);
    m_jobList = new CardListView;
    auto* jobDelegate = new RecoveryJobDelegate(m_jobList);
    m_jobModel = new RecoveryJobListModel;
    addRecoveryList(jobs, m_jobList, QStringLiteral("recoveryJobList"), m_jobModel, jobDelegate);
    // The delegate reports which part of the card was hit, and actOnJob() decides what it means.
    // Clicks, Return and the menu therefore run the same code for the same action.
    connect(jobDelegate, &RecoveryJobDelegate::targetClicked, this,
            [this](const QModelIndex& index, RecoveryJobTarget target) { actOnJob(index.row(), target); });
    // Return opens or closes the current job; its menu holds the open card's buttons.
    connect(m_jobList, &CardListView::rowTriggered, this,
            [this](const QModelIndex& index) { actOnJob(index.row(), RecoveryJobTarget::disclosure); });
    connect(m_jobList, &CardListView::rowMenuRequested, this,
            [this](const QModelIndex& index, const QPoint& at) { makeJobMenu(index.row())->popup(at); });

    m_noArtifacts = makeQuietLine("Ek temizleme gerektiren geçici dosya yok.");
    artifacts->addWidget(m_noArtifacts);
    m_artifactList = new CardListView;
    auto* artifactDelegate = new RecoveryArtifactDelegate(m_artifactList);
    m_artifactModel = new RecoveryArtifactListModel;
    addRecoveryList(artifacts, m_artifactList, QStringLiteral("recoveryArtifactList"), m_artifactModel,
                    artifactDelegate);
    // Sits below the artifact list and acts on all the files together, not on a row. refresh()
    // hides it while there are no artifacts.
    m_discardButton = makeCentreButton("Geçici Dosyaları Temizle", QStringLiteral("discardTemporaryFilesButton"));
    connect(m_discardButton, &QPushButton::clicked, this, &RecoveryCenterView::discardTemporaryFiles);
    auto* holder = new QHBoxLayout;
    holder->addWidget(m_discardButton);
    holder->addStretch(1);
    artifacts->addLayout(holder);

    m_noFailures = makeQuietLine("Başarısız işlem kaydı yok.");
    failures->addWidget(m_noFailures);
    m_failureList = new CardListView;
    auto* failureDelegate = new RecoveryFailureDelegate(m_failureList);
    m_failureModel = new RecoveryFailureListModel;
    addRecoveryList(failures, m_failureList, QStringLiteral("recoveryFailureList"), m_failureModel, failureDelegate);

    // The file rows reveal their file from their button, from Return and from their menu.
    auto pathOf = [this](CardListView* list, const QModelIndex& index) -> std::optional<QString> {
        if (list == m_artifactList) return m_artifactModel->rowAt(index).path;
        return m_failureModel->rowAt(index).path;
    };
    // The connections outlive makeLists(), so the lambdas capture the list, pathOf and reveal by
    // value; a reference to these locals would dangle. `action` may stay a pointer because the
    // callers pass string literals.
    auto wire = [this, pathOf](CardListView* list, RecoveryFileRowDelegate* delegate, const char* action) {
        auto reveal = [this, list, pathOf](const QModelIndex& index) {
            if (const auto path = pathOf(list, index)) revealInFileManager(*path);
        };
        connect(delegate, &RecoveryFileRowDelegate::revealClicked, this, reveal);
        connect(list, &CardListView::rowTriggered, this, reveal);
        connect(list, &CardListView::rowMenuRequested, this,
                [this, list, pathOf, reveal, action](const QModelIndex& index, const QPoint& at) {
                    if (!pathOf(list, index)) return;
                    // popup() returns at once, so the menu can't live on the stack. It is created
                    // on the heap and deletes itself when closed.
                    auto* menu = new QMenu(this);
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    // The model can get new rows while the menu is open. A plain QModelIndex must
                    // not be kept across such a change, whereas the persistent one becomes invalid
                    // if its row goes, and the action then does nothing.
                    menu->addAction(plainControlText(localized(action)), this,
                                    [reveal, row = QPersistentModelIndex(index)] {
                                        if (row.isValid()) reveal(row);
                                    })
                        ->setObjectName(QStringLiteral("revealAction"));
                    // The path is copied when the menu opens, so this action copies that path even
                    // if the row has changed since.
                    addCopyPathAction(menu, *pathOf(list, index));
                    menu->popup(at);
                });
    };
    wire(m_artifactList, artifactDelegate, "Göster");
    wire(m_failureList, failureDelegate, "İlgili Dosyayı Göster");
}

// Gives a menu in every case, so the caller can show it unchecked; for a row out of range it has
// no actions. The menu deletes itself when closed, so the pointer must not be kept after that.
QMenu* RecoveryCenterView::makeJobMenu(int row) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (row < 0 || row >= m_shownJobs.size()) return menu;
    auto add = [&](const char* text, const char* name, RecoveryJobTarget target) {
        menu->addAction(plainControlText(localized(text)), this, [this, row, target] { actOnJob(row, target); })
            ->setObjectName(QString::fromLatin1(name));
    };
    add("Tekrar Dene", "retryJobAction", RecoveryJobTarget::retry);
    // Kept as a copy, since it decides about two entries: without a file both the reveal and the
    // copy action are left out, and only retry and remove remain.
    const std::optional<QString> path = m_shownJobs.at(row)->path();
    if (path) add("İlgili Dosyayı Göster", "revealJobAction", RecoveryJobTarget::reveal);
    add("Kaldır", "removeJobAction", RecoveryJobTarget::remove);
    if (path) addCopyPathAction(menu, *path);
    return menu;
}

void RecoveryCenterView::addCopyPathAction(QMenu* menu, const QString& path) {
    // The painted card's path cannot be selected: the menu copies it whole.
    menu->addAction(localized("Yolu Kopyala"), this, [this, path] {
            if (m_services.clipboard) m_services.clipboard->setText(path);
        })->setObjectName(QStringLiteral("copyPathAction"));
}

// The one place where job actions are carried out. `row` is an index into m_shownJobs, and a
// number outside it is ignored.
void RecoveryCenterView::actOnJob(int row, RecoveryJobTarget target) {
    if (row < 0 || row >= m_shownJobs.size()) return;
    // This copy of the shared pointer keeps the job alive through the call below, even if the call
    // leads to m_shownJobs being replaced.
    const std::shared_ptr<const RecoveryJob> job = m_shownJobs.at(row);
    switch (target) {
        case RecoveryJobTarget::disclosure:
            // remove() tells whether the id was in the set. For a closed job it returns false and
            // the id is inserted, which opens the card; the next time it returns true and the card
            // stays closed. Ids are kept rather than rows, so a card stays open when jobs before
            // it come or go.
            if (!m_expandedJobs.remove(job->id())) m_expandedJobs.insert(job->id());
            // Opening a card changes no engine data, so rebuilding the job rows is enough.
            refreshJobRows();
            return;
        case RecoveryJobTarget::retry: m_control->retryRecoveryJob(*job); return;
        case RecoveryJobTarget::reveal:
            if (job->path()) revealInFileManager(*job->path());
            return;
        case RecoveryJobTarget::remove: m_control->removeRecoveryJob(*job); return;
        case RecoveryJobTarget::none: return;
    }
}

void RecoveryCenterView::discardTemporaryFiles() {
    // Never while an operation, a content search or the text index may still read those files.
    if (makeRecoveryCenterState({0, 0, 0, false, m_engine.runner().isBusy(),
                                 m_engine.openVault().search().isContentSearchRunning(),
                                 m_engine.openVault().search().isTextIndexBuilding()})
            .isDiscardTemporaryFilesEnabled)
        m_engine.session().discardActiveTemporaryFiles();
}

// Builds one row for each shown job, in the same order, which is what lets actOnJob() use a row
// number as an index. With jobs a, b, c and only b in m_expandedJobs, row 1 alone is open.
void RecoveryCenterView::refreshJobRows() {
    QList<RecoveryJobRow> rows;
    for (const auto& job : m_shownJobs)
        rows.append(makeRecoveryJobRow(*job, m_engine.recovery().activeRecoveryJobID(), m_expandedJobs.contains(job->id()),
                                       sharedDateFormatter()));
    m_jobModel->setRows(rows);
}

void RecoveryCenterView::refresh() {
    const RecoveryJobList& jobs = m_engine.recovery().recoveryJobs();
    const QStringList& artifacts = m_engine.recovery().recoveryArtifacts();
    // The failed card's count and the failure rows both come from this one list, so they can't
    // disagree.
    const QList<OperationHistoryEntry> failures = recentRecoveryFailures(m_engine.history().operationHistory());
    // The values are matched by position: three counts, then queue running, runner busy, content
    // search, index building. Swapping two flags would still compile, and discardTemporaryFiles()
    // relies on the same order.
    const RecoveryCenterState state = makeRecoveryCenterState(
        {jobs.size(), artifacts.size(), failures.size(), m_engine.recovery().isRecoveryQueueRunning(),
         m_engine.runner().isBusy(), m_engine.openVault().search().isContentSearchRunning(),
         m_engine.openVault().search().isTextIndexBuilding()});
    showPlainText(m_pendingValue, lookedUp(state.pendingValue));
    showPlainText(m_temporaryValue, lookedUp(state.temporaryValue));
    showPlainText(m_failedValue, lookedUp(state.failedValue));
    showPlainText(m_statusValue, lookedUp(state.statusValue));
    setTextColorRole(m_statusValue, colorRole(state.statusTint));
    m_statusCard->setTint(colorRole(state.statusTint));
    m_runningMarker->setVisible(state.showsRunningMarker);
    m_startPauseButton->setText(plainControlText(lookedUp(state.startPauseText)));
    m_startPauseButton->setEnabled(state.isStartPauseEnabled);
    m_clearAllButton->setEnabled(state.isClearAllEnabled);

    // Must be set before refreshJobRows(), which reads it. From here until the next refresh() row
    // numbers refer to this copy, not to the controller's current list.
    m_shownJobs = jobs;
    m_noJobs->setVisible(jobs.isEmpty());
    m_jobList->setVisible(!jobs.isEmpty());
    refreshJobRows();

    QList<RecoveryArtifactRow> artifactRows;
    // isDir() asks the file system for each artifact on each refresh. For a path that no longer
    // exists it returns false, so that row is built as for a file.
    for (const QString& path : artifacts) artifactRows.append(makeRecoveryArtifactRow(path, QFileInfo(path).isDir()));
    m_artifactModel->setRows(artifactRows);
    m_noArtifacts->setVisible(artifacts.isEmpty());
    m_artifactList->setVisible(!artifacts.isEmpty());
    m_discardButton->setVisible(!artifacts.isEmpty());
    // Visibility depends on there being artifacts, enabling on the state: while an operation is
    // busy the button can be seen but not used.
    m_discardButton->setEnabled(state.isDiscardTemporaryFilesEnabled);

    QList<RecoveryFailureRow> failureRows;
    for (const OperationHistoryEntry& entry : failures)
        failureRows.append(makeRecoveryFailureRow(entry, sharedDateFormatter()));
    m_failureModel->setRows(failureRows);
    m_noFailures->setVisible(failures.isEmpty());
    m_failureList->setVisible(!failures.isEmpty());
}

}  // namespace nuvra
