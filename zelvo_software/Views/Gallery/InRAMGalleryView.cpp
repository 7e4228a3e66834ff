#include "Views/Gallery/InRAMGalleryView.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "Core/Localization.h"
#include "Core/Wiping.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/BrowserItemModel.h"
#include "Views/Browser/InMemoryPreview.h"
#include "Views/Browser/VaultItemAccess.h"
#include "Views/Gallery/GalleryContentView.h"
#include "Views/Gallery/GalleryDecoding.h"
#include "Views/Gallery/GalleryRendering.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainWindowTitle.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

constexpr int kBandSpacing = 8;

QFrame* galleryDivider(QWidget* parent) { return makeDivider(DividerLook::sunken, parent); }

// The read runs on the engine's worker; its ending touches the gallery only while the gallery exists.
QCoro::Task<> readForGallery(QPointer<OpenVaultController> openVault, QPointer<InRAMGalleryView> gallery,
                             ArchiveItem item, std::function<void(SharedSecureBytes)> applyBytes,
                             std::function<void(const QString&)> applyFailure) {
    if (!openVault) co_return;
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
        QCoro::Task<QByteArray> reading = VaultItemAccess::previewData(*openVault, item, kInMemoryPreviewByteLimit);
        bytes = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    // Held from here on where the last holder wipes them; the engine's copies share this buffer.
    SharedSecureBytes secure = bytes ? shareSecurely(*bytes) : nullptr;
    if (bytes) wipeInPlace(*bytes);
    if (!gallery) co_return;
    if (secure) {
        applyBytes(std::move(secure));
    } else {
        applyFailure(GalleryDecoding::failureDescription(failure));
    }
}

}  // namespace

InRAMGalleryView::InRAMGalleryView(OpenVaultController& openVault, SessionController& session, ArchiveItem firstItem,
                                   QWidget* parent)
    : QDialog(parent), m_openVault(openVault), m_session(session), m_currentItem(std::move(firstItem)) {
    setObjectName(QStringLiteral("gallery"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(520, 440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A nested row takes the column's spacing, which is none: the name, the position and the button need
    // their own.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(kBandSpacing);
    m_name = makePlainLabel({}, this);
    m_name->setObjectName(QStringLiteral("gallery.name"));
    setTextStyle(m_name, TextStyle::headline);
    header->addWidget(m_name, 1);
    m_position = makePlainLabel({}, this);
    m_position->setObjectName(QStringLiteral("gallery.position"));
    setTextStyle(m_position, TextStyle::caption);
    setTextColorRole(m_position, ColorRole::secondaryText);
    header->addWidget(m_position);
    auto* close = new PaddedButton(localized("Kapat"), this);
    close->setObjectName(QStringLiteral("gallery.close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &InRAMGalleryView::reject);  // Escape does the same
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(galleryDivider(this));

    m_navigation = new QWidget(this);
    auto* navigation = new QHBoxLayout(m_navigation);
    navigation->setContentsMargins(12, 8, 12, 0);
    m_previous = new QToolButton(m_navigation);
    m_previous->setObjectName(QStringLiteral("gallery.previous"));
    m_previous->setAutoRaise(true);
    m_previous->setIcon(SymbolMap::icon(QStringLiteral("chevron.left.circle.fill"), kitColor(ColorRole::accent)));
    m_previous->setIconSize(QSize(22, 22));
    m_next = new QToolButton(m_navigation);
    m_next->setObjectName(QStringLiteral("gallery.next"));
    m_next->setAutoRaise(true);
    m_next->setIcon(SymbolMap::icon(QStringLiteral("chevron.right.circle.fill"), kitColor(ColorRole::accent)));
    m_next->setIconSize(QSize(22, 22));
    connect(m_previous, &QToolButton::clicked, this, &InRAMGalleryView::showPrevious);
    connect(m_next, &QToolButton::clicked, this, &InRAMGalleryView::showNext);
    navigation->addWidget(m_previous);
    navigation->addStretch(1);
    navigation->addWidget(m_next);
    column->addWidget(m_navigation);
    auto* left = new QShortcut(QKeySequence(Qt::Key_Left), this);
    auto* right = new QShortcut(QKeySequence(Qt::Key_Right), this);
    left->setContext(Qt::WidgetWithChildrenShortcut);
    right->setContext(Qt::WidgetWithChildrenShortcut);
    connect(left, &QShortcut::activated, this, &InRAMGalleryView::showPrevious);
    connect(right, &QShortcut::activated, this, &InRAMGalleryView::showNext);

    m_content = new GalleryContentView(this);
    auto* contentBox = new QVBoxLayout;
    contentBox->setContentsMargins(12, 12, 12, 12);
    contentBox->addWidget(m_content);
    column->addLayout(contentBox, 1);
    column->addWidget(galleryDivider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 8, 12, 8);
    footer->setSpacing(kBandSpacing);
    footer->addWidget(new SymbolLabel(QStringLiteral("doc.fill"), 10, ColorRole::secondaryText, this));
    m_size = makePlainLabel({}, this);
    m_size->setObjectName(QStringLiteral("gallery.size"));
    m_isolation = makePlainLabel({}, this);
    m_isolation->setObjectName(QStringLiteral("gallery.isolation"));
    for (QLabel* label : {m_size, m_isolation}) {
        setTextStyle(label, TextStyle::caption2);
        setTextColorRole(label, ColorRole::secondaryText);
    }
    footer->addWidget(m_size);
    footer->addStretch(1);
    footer->addWidget(m_isolation);
    column->addLayout(footer);

    // Locking the vault (by inactivity or on leaving the foreground) or closing it ends the preview.
    connect(&session, &SessionController::isLockedByInactivityChanged, this, [this] {
        if (m_session.isLockedByInactivity()) closeAndForget();
    });
    connect(&openVault, &OpenVaultController::isPreviewModeChanged, this, [this] {
        if (!m_openVault.isPreviewMode()) closeAndForget();
    });
    connect(m_content, &GalleryContentView::contentShown, this, [this] {
        m_isLoading = false;
        // The child greeted before it drew: what it said of its fence is known now.
        refreshIsolation();
        emit loadFinished();
    });
    GalleryRendering::startAhead();
    refreshChrome();
    refreshIsolation();
    loadPreview();
}

InRAMGalleryView::~InRAMGalleryView() { m_previewData.reset(); }

std::optional<QByteArrayView> InRAMGalleryView::previewData() const {
    if (!m_previewData) return std::nullopt;
    return m_previewData->view();
}

qsizetype InRAMGalleryView::position() const {
    const qsizetype index = m_openVault.galleryItems().indexOf(m_currentItem);
    return index < 0 ? 0 : index;
}

void InRAMGalleryView::refreshChrome() {
    setPlainWindowTitle(this, m_currentItem.name);
    showPlainText(m_name, m_currentItem.name);
    showPlainText(m_size, BrowserItemModel::sizeText(m_currentItem));
    const qsizetype count = m_openVault.galleryItems().size();
    const bool stepping = count >= 2;
    m_position->setVisible(stepping);
    m_navigation->setVisible(stepping);
    showPlainText(m_position,
                  formatText(localized("%lld / %lld").replace(QStringLiteral("%lld"), QStringLiteral("%@")),
                             QLocale().toString(qlonglong(position() + 1)), QLocale().toString(qlonglong(count))));
    m_previous->setEnabled(position() > 0);
    m_next->setEnabled(position() < count - 1);
}

void InRAMGalleryView::refreshIsolation() {
    if (!GalleryRendering::drawsUnfenced()) {
        showPlainText(m_isolation, localized("Güvenli önizleme"));
        return;
    }
    // Said here, once, for as long as the gallery shows: not with every item.
    showPlainText(m_isolation,
                  localized("Önizlemeler yalıtılmadan çiziliyor: bu sistem, önizlemeyi çizen programı yalıtamıyor."));
    setTextColorRole(m_isolation, ColorRole::orange);
}

void InRAMGalleryView::setCurrentItem(const ArchiveItem& item) {
    if (m_currentItem == item) return;
    m_currentItem = item;
    connect(m_content, &GalleryContentView::contentShown, this, [this] {
        m_isLoading = false;
        emit loadFinished();
    });
    refreshChrome();
    loadPreview();
}

void InRAMGalleryView::showPrevious() {
    const QList<ArchiveItem>& items = m_openVault.galleryItems();
    const qsizetype index = items.indexOf(m_currentItem);
    if (index > 0) setCurrentItem(items.at(index - 1));
}

void InRAMGalleryView::showNext() {
    const QList<ArchiveItem>& items = m_openVault.galleryItems();
    const qsizetype index = position();
    if (index < items.size() - 1) setCurrentItem(items.at(index + 1));
}

void InRAMGalleryView::loadPreview() {
    const quint64 generation = ++m_generation;
    m_previewData.reset();
    m_loadError.reset();
    const ArchiveItem item = m_currentItem;
    // Too large: refused here and now, before any read, and tied to this item like any other result, so
    // a quick step to a smaller item can never show this refusal (or be hidden by it).
    if (!item.isDirectory && item.size > kInMemoryPreviewByteLimit) {
        applyFailure(generation, item,
                     localizedFormat("Bu dosya önizleme için fazla büyük (%@).", BrowserItemModel::sizeText(item)));
        return;
    }
    m_isLoading = true;
    m_content->showLoading();
    ++m_readRequests;
    QPointer<InRAMGalleryView> self(this);
    readForGallery(
        QPointer<OpenVaultController>(&m_openVault), self, item,
        [self, generation, item](SharedSecureBytes bytes) {
            if (self) self->applyBytes(generation, item, std::move(bytes));
        },
        [self, generation, item](const QString& message) {
            if (self) self->applyFailure(generation, item, message);
        });
}

void InRAMGalleryView::applyBytes(quint64 generation, const ArchiveItem& item, SharedSecureBytes bytes) {
    // Only the newest load of the item still shown may change the content.
    if (generation != m_generation || !(item == m_currentItem)) return;
    m_loadError.reset();
    m_previewData = std::move(bytes);
    // Decoded off the GUI thread; the load ends when the content is drawn (contentShown).
    m_content->showBytes(m_previewData, lowercasedPathExtension(item.name));
}

void InRAMGalleryView::applyFailure(quint64 generation, const ArchiveItem& item, const QString& message) {
    if (generation != m_generation || !(item == m_currentItem)) return;
    m_previewData.reset();
    m_isLoading = false;
    m_loadError = message;
    m_content->showFailure(localized(message.toUtf8().constData()));
    emit loadFinished();
}

void InRAMGalleryView::done(int result) {
    // Closed by the button, Escape or the lock: what the child still draws for it ends now, and the child
    // with what it was given.
    ++m_generation;
    m_content->clear();
    GalleryRendering::endChild();
    QDialog::done(result);
}

void InRAMGalleryView::closeAndForget() {
    ++m_generation;  // a read still running finds nothing to apply to
    m_previewData.reset();
    m_content->clear();
    GalleryRendering::endChild();
    close();
}

}  // namespace nuvra
