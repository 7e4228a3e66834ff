#include "Views/Centres/RecoveryCenterView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Core/DateFormatter.h"
#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Platform/WorkspaceServices.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/RecoveryCenterState.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolLabel.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {
namespace {

QString lookedUp(const QString& text) { return localized(text.toUtf8().constData()); }

// A capsule of the tint's wash with the looked-up caption in the tint.
QLabel* makeBadge(const QString& text, StateTint tint) {
    auto* badge = makePlainLabel(lookedUp(text), TextStyle::caption2, colorRole(tint), {.bold = true});
    const QColor color = kitColor(colorRole(tint));
    badge->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,26); border-radius: 8px; padding: 3px 7px; }")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    return badge;
}

QWidget* makeDetailRow(const char* label, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = makePlainLabel(localized(label), TextStyle::caption2, ColorRole::secondaryText, {.bold = true});
    title->setFixedWidth(86);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(title, 0, Qt::AlignTop);
    auto* text = makePlainLabel(lookedUp(value), TextStyle::caption);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text, 1);
    return row;
}

QLabel* makeSectionTitle(const char* title) {
    return makePlainLabel(localized(title), TextStyle::subheadline, ColorRole::primaryText, {.bold = true});
}

QLabel* makeQuietLine(const char* text) {
    return makePlainLabel(localized(text), TextStyle::caption, ColorRole::secondaryText);
}

QVBoxLayout* addSection(QVBoxLayout* parent) {
    auto* section = new QVBoxLayout;
    section->setSpacing(10);
    parent->addLayout(section);
    return section;
}

}  // namespace

RecoveryCenterView::RecoveryCenterView(ArchiveEngine& engine, const ViewServices& services,
                                       std::unique_ptr<RecoveryQueueControl> control, QWidget* parent)
    : CentreFrame({QStringLiteral("shippingbox.fill"), ColorRole::orange, localized("Kurtarma Merkezi"),
                   localized("Bekleyen işleri, başarısız denemeleri ve geçici artıkları yönetin.")},
                  parent),
      m_engine(engine),
      m_services(services),
      m_control(control ? std::move(control) : makeEngineRecoveryQueueControl(engine)) {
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
    auto addCard = [&](const char* title, StateTint tint, const QString& name) {
        CardFrame* card = makeSummaryCard(localized(title), QString(), tint, name);
        cards->addWidget(card, 1);
        return card;
    };
    m_pendingValue = addCard("Bekleyen", StateTint::orange, "recoveryPending")->findChild<QLabel*>("recoveryPending");
    m_temporaryValue = addCard("Geçici", StateTint::blue, "recoveryTemporary")->findChild<QLabel*>("recoveryTemporary");
    m_failedValue = addCard("Başarısız", StateTint::red, "recoveryFailed")->findChild<QLabel*>("recoveryFailed");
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
    m_jobs = addSection(queue);

    QVBoxLayout* artifacts = addSection(column);
    artifacts->addWidget(makeSectionTitle("Geçici Artıklar"));
    m_artifacts = addSection(artifacts);

    QVBoxLayout* failures = addSection(column);
    failures->addWidget(makeSectionTitle("Son Başarısız Denemeler"));
    m_failures = addSection(failures);
    column->addStretch(1);
    addFooter();

    connect(m_startPauseButton, &QPushButton::clicked, this, &RecoveryCenterView::toggleQueue);
    connect(m_clearAllButton, &QPushButton::clicked, this, [this] { m_control->clearRecoveryJobs(); });
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    for (auto signal : {&RecoveryController::recoveryJobsChanged, &RecoveryController::recoveryArtifactsChanged,
                        &RecoveryController::isRecoveryQueueRunningChanged,
                        &RecoveryController::activeRecoveryJobIDChanged})
        connect(&m_engine.recovery(), signal, coalescer, &RefreshCoalescer::schedule);
    connect(&m_engine.history(), &HistoryController::operationHistoryChanged, coalescer, &RefreshCoalescer::schedule);
    connect(&m_engine.operations(), &OperationController::isProcessingChanged, coalescer,
            &RefreshCoalescer::schedule);
    for (auto signal :
         {&SearchController::isContentSearchRunningChanged, &SearchController::isTextIndexBuildingChanged})
        connect(&m_engine.openVault().search(), signal, coalescer, &RefreshCoalescer::schedule);
    refresh();
}

RecoveryCenterView::~RecoveryCenterView() = default;

void RecoveryCenterView::toggleQueue() {
    if (m_engine.recovery().isRecoveryQueueRunning()) {
        // Pausing starts no further job; the running one keeps its mark until its operation ends.
        m_engine.recovery().publishRecoveryQueue(false, m_engine.recovery().activeRecoveryJobID());
        return;
    }
    m_control->runRecoveryQueue();
}

void RecoveryCenterView::revealInFileManager(const QString& path) {
    if (m_services.workspace) m_services.workspace->revealInFileManager({path});
}

QWidget* RecoveryCenterView::makeJobRow(const std::shared_ptr<const RecoveryJob>& job, int index) {
    const RecoveryKindStyle style = recoveryKindStyle(job->kind());
    const RecoveryBadge badge = recoveryJobBadge(*job, m_engine.recovery().activeRecoveryJobID());
    auto* card = makePlainCard(10, 10);
    card->setObjectName(QStringLiteral("recoveryJob%1").arg(index));
    auto* label = new QHBoxLayout;
    label->setSpacing(10);
    auto* disclosure = new QToolButton;
    disclosure->setObjectName(QStringLiteral("jobDisclosure"));
    disclosure->setAutoRaise(true);
    disclosure->setCheckable(true);
    const bool expanded = m_expandedJobs.contains(job->id());
    disclosure->setChecked(expanded);
    disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    label->addWidget(disclosure);
    label->addWidget(new SymbolLabel(style.symbol, 16, colorRole(style.tint)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(makePlainLabel(lookedUp(job->title()), TextStyle::callout, ColorRole::primaryText, {.bold = true}));
    QLabel* badgeLabel = makeBadge(badge.text, badge.tint);
    badgeLabel->setObjectName(QStringLiteral("jobBadge"));
    titleRow->addWidget(badgeLabel);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    texts->addWidget(makePlainLabel(firstLine(lookedUp(job->message())), TextStyle::caption, ColorRole::secondaryText));
    label->addLayout(texts, 1);
    card->body()->addLayout(label);

    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("jobDetails"));
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 8, 0, 0);
    detailColumn->setSpacing(8);
    detailColumn->addWidget(makeDetailRow("Sebep", job->message()));
    detailColumn->addWidget(makeDetailRow("Oluşturulma", sharedDateFormatter().string(job->createdAt())));
    if (job->path()) detailColumn->addWidget(makeDetailRow("İlgili dosya", *job->path()));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* retry = makeCentreButton("Tekrar Dene", QStringLiteral("retryJobButton"));
    actions->addWidget(retry);
    connect(retry, &QPushButton::clicked, this, [this, job] { m_control->retryRecoveryJob(*job); });
    if (job->path()) {
        auto* reveal = makeCentreButton("İlgili Dosyayı Göster", QStringLiteral("revealJobButton"));
        actions->addWidget(reveal);
        const QString path = *job->path();
        connect(reveal, &QPushButton::clicked, this, [this, path] { revealInFileManager(path); });
    }
    auto* remove = makeCentreButton("Kaldır", QStringLiteral("removeJobButton"));
    actions->addWidget(remove);
    connect(remove, &QPushButton::clicked, this, [this, job] { m_control->removeRecoveryJob(*job); });
    actions->addStretch(1);
    detailColumn->addLayout(actions);
    for (QPushButton* button : details->findChildren<QPushButton*>()) setTextStyle(button, TextStyle::caption);
    details->setVisible(expanded);
    card->body()->addWidget(details);
    const QString id = job->id();
    connect(disclosure, &QToolButton::toggled, this, [this, id, disclosure, details](bool open) {
        if (open)
            m_expandedJobs.insert(id);
        else
            m_expandedJobs.remove(id);
        disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        details->setVisible(open);
    });
    return card;
}

QWidget* RecoveryCenterView::makeArtifactRow(const QString& path, int index) {
    const QFileInfo info(path);
    const bool folder = info.isDir();
    auto* card = makePlainCard(8, 8);
    card->setObjectName(QStringLiteral("recoveryArtifact%1").arg(index));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* symbol = new SymbolLabel(folder ? QStringLiteral("folder.fill") : QStringLiteral("doc.fill"), 16,
                                   folder ? ColorRole::blue : ColorRole::secondaryText);
    symbol->setObjectName(QStringLiteral("artifactSymbol"));
    row->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makePlainLabel(info.fileName(), TextStyle::caption, ColorRole::primaryText, {.bold = true}));
    auto* full = makePlainLabel(path, TextStyle::caption2, ColorRole::secondaryText);
    full->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(full);
    row->addLayout(texts, 1);
    auto* show = makeCentreButton("Göster", QStringLiteral("revealArtifactButton"));
    setTextStyle(show, TextStyle::caption);
    connect(show, &QPushButton::clicked, this, [this, path] { revealInFileManager(path); });
    row->addWidget(show);
    card->body()->addLayout(row);
    return card;
}

void RecoveryCenterView::refresh() {
    const RecoveryJobList& jobs = m_engine.recovery().recoveryJobs();
    const QStringList& artifacts = m_engine.recovery().recoveryArtifacts();
    const QList<OperationHistoryEntry> failures = recentRecoveryFailures(m_engine.history().operationHistory());
    const RecoveryCenterState state = makeRecoveryCenterState(
        {jobs.size(), artifacts.size(), failures.size(), m_engine.recovery().isRecoveryQueueRunning(), m_engine.operations().isProcessing(),
         m_engine.openVault().search().isContentSearchRunning(), m_engine.openVault().search().isTextIndexBuilding()});
    m_pendingValue->setText(lookedUp(state.pendingValue));
    m_temporaryValue->setText(lookedUp(state.temporaryValue));
    m_failedValue->setText(lookedUp(state.failedValue));
    m_statusValue->setText(lookedUp(state.statusValue));
    setTextColorRole(m_statusValue, colorRole(state.statusTint));
    m_statusCard->setTint(colorRole(state.statusTint));
    m_runningMarker->setVisible(state.showsRunningMarker);
    m_startPauseButton->setText(lookedUp(state.startPauseText));
    m_clearAllButton->setEnabled(state.isClearAllEnabled);

    clearLayout(m_jobs);
    if (jobs.isEmpty()) m_jobs->addWidget(makeQuietLine("Bekleyen kurtarma işi yok."));
    for (int i = 0; i < jobs.size(); ++i) m_jobs->addWidget(makeJobRow(jobs.at(i), i));

    clearLayout(m_artifacts);
    if (artifacts.isEmpty()) m_artifacts->addWidget(makeQuietLine("Ek temizleme gerektiren geçici dosya yok."));
    for (int i = 0; i < artifacts.size(); ++i) m_artifacts->addWidget(makeArtifactRow(artifacts.at(i), i));
    if (!artifacts.isEmpty()) {
        auto* discard = makeCentreButton("Geçici Dosyaları Temizle", QStringLiteral("discardTemporaryFilesButton"));
        // Never while an operation, a content search or the text index may still read those files.
        discard->setEnabled(state.isDiscardTemporaryFilesEnabled);
        connect(discard, &QPushButton::clicked, this, [this] {
            if (makeRecoveryCenterState({0, 0, 0, false, m_engine.operations().isProcessing(),
                                         m_engine.openVault().search().isContentSearchRunning(),
                                         m_engine.openVault().search().isTextIndexBuilding()})
                    .isDiscardTemporaryFilesEnabled)
                m_engine.discardActiveTemporaryFiles();
        });
        auto* holder = new QHBoxLayout;
        holder->addWidget(discard);
        holder->addStretch(1);
        m_artifacts->addLayout(holder);
    }

    clearLayout(m_failures);
    if (failures.isEmpty()) m_failures->addWidget(makeQuietLine("Başarısız işlem kaydı yok."));
    for (int i = 0; i < failures.size(); ++i) {
        const OperationHistoryEntry& entry = failures.at(i);
        auto* card = makePlainCard(10, 10);
        card->setObjectName(QStringLiteral("recoveryFailure%1").arg(i));
        card->body()->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(new SymbolLabel(entry.systemImage(), 16, colorRole(entry.tint())));
        top->addWidget(makePlainLabel(lookedUp(entry.title), TextStyle::callout, ColorRole::primaryText, {.bold = true}), 1);
        top->addWidget(makeBadge(QStringLiteral("Başarısız"), StateTint::red));
        card->body()->addLayout(top);
        auto* message = makePlainLabel(lookedUp(entry.message), TextStyle::caption, ColorRole::secondaryText);
        message->setWordWrap(true);
        card->body()->addWidget(message);
        auto* bottom = new QHBoxLayout;
        bottom->setSpacing(10);
        bottom->addWidget(
            makePlainLabel(sharedDateFormatter().string(entry.timestamp), TextStyle::caption2, ColorRole::secondaryText));
        bottom->addStretch(1);
        if (entry.path) {
            auto* reveal = makeCentreButton("İlgili Dosyayı Göster", QStringLiteral("revealFailureButton"));
            setTextStyle(reveal, TextStyle::caption);
            const QString path = *entry.path;
            connect(reveal, &QPushButton::clicked, this, [this, path] { revealInFileManager(path); });
            bottom->addWidget(reveal);
        }
        card->body()->addLayout(bottom);
        m_failures->addWidget(card);
    }
}

}  // namespace nuvra
