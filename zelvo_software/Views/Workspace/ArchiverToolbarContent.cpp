#include "Views/Workspace/ArchiverToolbarContent.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Workspace/WorkspaceStates.h"

namespace nuvra {

ArchiverToolbarContent::ArchiverToolbarContent(ArchiveEngine& engine, SettingsStore* settings, QWidget* parent)
    : QToolBar(parent), m_engine(engine), m_settings(settings) {
    setObjectName(QStringLiteral("main.toolbar"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto queue = [this] {
        if (m_refreshQueued) return;
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            refresh();
        });
    };
    for (auto signal : {&ArchiveEngine::isPreviewModeChanged, &ArchiveEngine::loadedSecurityHintChanged,
                        &ArchiveEngine::stagingURLsChanged, &ArchiveEngine::hiddenStagingURLsChanged,
                        &ArchiveEngine::secureNotesChanged, &ArchiveEngine::archiveMetadataChanged,
                        &ArchiveEngine::activeArchiveURLChanged, &ArchiveEngine::isProcessingChanged,
                        &ArchiveEngine::lastHealthReportChanged})
        connect(&m_engine, signal, this, queue);
    if (m_settings) connect(m_settings, &SettingsStore::changed, this, queue);
    refresh();
}

void ArchiverToolbarContent::refresh() {
    clear();
    const ToolbarState state = makeToolbarState(WorkspaceInputs::fromEngine(m_engine, m_settings));
    if (state.hintTitle) {
        // One line, however many the hint has.
        QString line = *state.hintTitle;
        line.replace(QChar(u'\n'), QChar(u' '));
        auto* hint = new QLabel(line, this);
        hint->setObjectName(QStringLiteral("main.hint"));
        hint->setTextFormat(Qt::PlainText);
        hint->setToolTip(localized(NUVRA_TEXT("Kasa parola ipucu")));
        setTextStyle(hint, TextStyle::caption);
        setTextColorRole(hint, ColorRole::orange);
        addWidget(hint);
    }
    for (const ToolbarItemState& item : state.items) {
        if (item.titleKey.isEmpty()) {
            addSeparator();
            continue;
        }
        const bool lock = item.titleKey == QStringLiteral("Kilitle & Kapat");
        // "Kilitle & Kapat": an ampersand in a tool button's text would be taken for a mnemonic and vanish.
        QString title = localized(item.titleKey.toUtf8().constData());
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action =
            addAction(SymbolMap::icon(item.symbol, kitColor(lock ? ColorRole::orange : ColorRole::accent)), title);
        action->setObjectName(item.identifier.isEmpty() ? QStringLiteral("main.toolbar.") + item.titleKey : item.identifier);
        action->setToolTip(localized(item.helpKey.toUtf8().constData()));
        action->setEnabled(item.enabled);
        const QString key = item.titleKey;
        connect(action, &QAction::triggered, this, [this, key] { trigger(key); });
    }
}

void ArchiverToolbarContent::trigger(const QString& key) {
    if (key == QStringLiteral("Temizle")) {
        m_engine.clearStaging();
    } else if (key == QStringLiteral("Toplu Kasa")) {
        m_engine.suggestPackagingMode(PackagingMode::batch);
        emit openPackagingSheet();
    } else if (key == QStringLiteral("Bilgi")) {
        emit showArchiveInfo();
    } else if (key == QStringLiteral("Dosya Yöneticisinde Göster")) {
        m_engine.revealActiveVaultInFinder();
    } else if (key == QStringLiteral("Yolu Kopyala")) {
        m_engine.copyActiveVaultPath();
    } else if (key == QStringLiteral("Tümünü Çıkart")) {
        emit promptExtract();
    } else if (key == QStringLiteral("Sağlık Kontrolü")) {
        m_engine.startHealthCheck();
    } else if (key == QStringLiteral("Doğrulama Sertifikası")) {
        emit promptHealthReportExport();
    } else if (key == QStringLiteral("Karşılaştır")) {
        emit promptVaultComparison();
    } else if (key == QStringLiteral("Kilitle & Kapat")) {
        m_engine.lockVault();
    }
}

}  // namespace nuvra
