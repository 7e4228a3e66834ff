#include "Views/Browser/BrowserHeader.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QToolButton>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Models/SettingsEnums.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Browser/CrumbTrail.h"
#include "Views/Browser/FolderNavigation.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainToolTip.h"

namespace nuvra {

namespace {

// The search field keeps this width: in a short row the crumbs give way, not the field.
constexpr int kSearchWidth = 120;

constexpr PreviewSearchScope kScopes[] = {PreviewSearchScope::names, PreviewSearchScope::content,
                                          PreviewSearchScope::everything};

}  // namespace

BrowserHeader::BrowserHeader(OpenVaultController& openVault, QWidget* parent)
    : QWidget(parent), m_openVault(openVault) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);

    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("browser.up"));
    m_up->setIcon(BrowserLook::symbol(QStringLiteral("chevron.left")));
    m_up->setAutoRaise(true);
    setPlainToolTip(m_up, localized("Üst klasöre git"));
    connect(m_up, &QToolButton::clicked, this, &BrowserHeader::goToParentFolder);
    row->addWidget(m_up);

    // The crumbs take the room the row has up to what their names need, the rest staying free on their
    // right: one cell that stretches, not a spacer of its own, which would take a spacing from the crumbs.
    m_trail = new CrumbTrail(this);
    m_trail->setObjectName(QStringLiteral("browser.crumbs"));
    connect(m_trail, &CrumbTrail::rootPicked, this, &BrowserHeader::showRootFolder);
    connect(m_trail, &CrumbTrail::componentPicked, this, &BrowserHeader::showFolderThroughComponent);
    row->addWidget(m_trail, 1, Qt::AlignLeft);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("browser.search"));
    m_search->setPlaceholderText(localized("Ara..."));
    m_search->setFixedWidth(kSearchWidth);
    setTextStyle(m_search, TextStyle::caption);
    m_search->addAction(BrowserLook::symbol(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
    // A field takes a drop from elsewhere as the source proposes, a move too, which a file manager honours
    // by deleting the file. What is dropped here goes to the window, which stages it as a copy.
    m_search->setAcceptDrops(false);
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_openVault.search().updateSearchText(text); });
    row->addWidget(m_search);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("browser.search.clear"));
    m_clear->setIcon(BrowserLook::symbol(QStringLiteral("xmark.circle.fill")));
    m_clear->setAutoRaise(true);
    connect(m_clear, &QToolButton::clicked, this, [this] { m_openVault.search().updateSearchText(QString()); });
    row->addWidget(m_clear);

    // A menu-style picker: the button shows the scope in use, its menu one option per scope. It asks no more
    // of the row than its title and a small arrow, where a combo box's frame takes a crumb's width.
    m_scopeTitle = makePlainLabel(localized("Arama"), TextStyle::caption, ColorRole::secondaryText, {}, this);
    m_scopeTitle->setObjectName(QStringLiteral("browser.scope.title"));
    // The titles take only room to spare: they never make the row ask the window for more.
    m_scopeTitle->setMinimumWidth(1);
    row->addWidget(m_scopeTitle);
    m_scope = new QToolButton(this);
    m_scope->setObjectName(QStringLiteral("browser.scope"));
    setPlainToolTip(m_scope, localized("Arama"));
    m_scope->setAccessibleName(localized("Arama"));
    m_scope->setPopupMode(QToolButton::InstantPopup);
    m_scope->setAutoRaise(true);
    setTextStyle(m_scope, TextStyle::caption);
    auto* scopes = new QMenu(m_scope);
    auto* scopeGroup = new QActionGroup(scopes);
    for (PreviewSearchScope scope : kScopes) {
        QAction* option = scopes->addAction(plainControlText(displayName(scope)));
        option->setCheckable(true);
        option->setData(int(scope));
        scopeGroup->addAction(option);
        // The engine stores the scope and searches again; the button follows its property.
        connect(option, &QAction::triggered, this,
                [this, scope] { m_openVault.search().setPreviewSearchScope(scope); });
    }
    m_scope->setMenu(scopes);
    row->addWidget(m_scope);
    m_searching = new QProgressBar(this);
    m_searching->setObjectName(QStringLiteral("browser.searching"));
    m_searching->setRange(0, 0);
    m_searching->setFixedSize(40, 8);
    m_searching->setTextVisible(false);
    setPlainToolTip(m_searching, localized("İçerik eşleşmeleri hazırlanıyor"));
    row->addWidget(m_searching);
    m_indexing = makeTightPlainLabel(this);
    m_indexing->setObjectName(QStringLiteral("browser.indexing"));
    m_indexing->setPixmap(BrowserLook::symbol(QStringLiteral("text.magnifyingglass")).pixmap(12, 12));
    setPlainToolTip(m_indexing, localized("Metin indeksi hazırlanıyor"));
    row->addWidget(m_indexing);

    m_modes = new QButtonGroup(this);
    // The layouts' buttons stand together, one picker.
    auto* modes = new QHBoxLayout;
    modes->setSpacing(0);
    row->addLayout(modes);
    for (BrowserDisplayMode mode : kBrowserDisplayModes) {
        auto* button = new QToolButton(this);
        button->setObjectName(mode == BrowserDisplayMode::grid ? QStringLiteral("browser.mode.grid")
                                                               : QStringLiteral("browser.mode.list"));
        // The layouts show their names beside their symbols where the row has room after the crumbs and the
        // search field, and their symbols alone where it has not, as file managers show them.
        const QString name = localized(rawValue(mode).toUtf8().constData());
        button->setIcon(BrowserLook::symbol(mode == BrowserDisplayMode::grid ? QStringLiteral("square.grid.2x2")
                                                                             : QStringLiteral("list.bullet")));
        setPlainToolTip(button, name);
        button->setAccessibleName(name);
        button->setAutoRaise(true);
        button->setCheckable(true);
        m_modes->addButton(button, int(mode));
        modes->addWidget(button);
    }
    m_modes->setExclusive(true);
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int id) { emit displayModePicked(static_cast<BrowserDisplayMode>(id)); });

    for (auto signal : {&OpenVaultController::currentFolderPathChanged, &OpenVaultController::isPreviewModeChanged})
        connect(&openVault, signal, this, &BrowserHeader::refresh);
    for (auto signal :
         {&SearchController::searchTextChanged, &SearchController::previewSearchScopeChanged,
          &SearchController::isContentSearchRunningChanged, &SearchController::isTextIndexBuildingChanged})
        connect(&openVault.search(), signal, this, &BrowserHeader::refresh);
    connect(&openVault, &OpenVaultController::currentFolderPathChanged, this, &BrowserHeader::rebuildCrumbs);
    rebuildCrumbs();
    refresh();
}

void BrowserHeader::setDisplayMode(BrowserDisplayMode mode) {
    if (QAbstractButton* button = m_modes->button(int(mode))) button->setChecked(true);
}

QList<QToolButton*> BrowserHeader::crumbButtons() const { return m_trail->crumbs(); }

void BrowserHeader::rebuildCrumbs() {
    m_trail->setComponents(FolderNavigation::pathComponents(m_openVault.currentFolderPath()));
    fitTitles();
}

void BrowserHeader::refresh() {
    m_up->setEnabled(m_openVault.currentFolderPath().has_value());
    if (m_search->text() != m_openVault.search().searchText()) m_search->setText(m_openVault.search().searchText());
    m_clear->setVisible(!m_openVault.search().searchText().isEmpty());
    const bool preview = m_openVault.isPreviewMode();
    m_scope->setVisible(preview);
    const PreviewSearchScope scope = m_openVault.search().previewSearchScope();
    m_scope->setText(plainControlText(displayName(scope)));
    for (QAction* option : m_scope->menu()->actions()) option->setChecked(option->data().toInt() == int(scope));
    m_searching->setVisible(preview && m_openVault.search().isContentSearchRunning());
    m_indexing->setVisible(preview && m_openVault.search().isTextIndexBuilding());
    fitTitles();
}

void BrowserHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTitles();
}

void BrowserHeader::fitTitles() {
    if (m_fittingTitles || !layout()) return;
    m_fittingTitles = true;
    // Tried with the titles shown and the row laid out at its width: the row's hint may fit while the
    // layout still gives a title less than it asks for, so what counts is the width each item gets.
    const bool preview = m_openVault.isPreviewMode();
    setModeTitles(true);
    if (m_scopeTitle->isHidden() == preview) m_scopeTitle->setVisible(preview);
    layout()->invalidate();
    layout()->setGeometry(rect());
    bool fits = !preview || m_scopeTitle->width() >= m_scopeTitle->sizeHint().width();
    for (const QAbstractButton* mode : m_modes->buttons()) fits = fits && mode->width() >= mode->sizeHint().width();
    if (!fits) {
        setModeTitles(false);
        m_scopeTitle->setVisible(false);
        layout()->invalidate();
        layout()->setGeometry(rect());
    }
    m_fittingTitles = false;
}

void BrowserHeader::setModeTitles(bool shown) {
    for (QAbstractButton* button : m_modes->buttons()) {
        auto* mode = static_cast<QToolButton*>(button);
        if (shown == (mode->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)) continue;
        // Titled, a button asks no more of the row's least width than its symbol: the title gives way at the
        // next resize rather than hold the row wide.
        mode->setMinimumWidth(shown ? mode->sizeHint().width() : 0);
        mode->setToolButtonStyle(shown ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        mode->setText(plainControlText(shown ? mode->accessibleName() : QString()));
    }
}

void BrowserHeader::goToParentFolder() {
    if (!m_openVault.currentFolderPath()) return;
    m_openVault.showFolder(FolderNavigation::parentFolder(m_openVault.currentFolderPath()));
}

void BrowserHeader::showRootFolder() { m_openVault.showFolder(std::nullopt); }

void BrowserHeader::showFolderThroughComponent(qsizetype index) {
    // The components as they are at the moment of the click.
    const QStringList components = FolderNavigation::pathComponents(m_openVault.currentFolderPath());
    if (const std::optional<QString> path = FolderNavigation::folderThroughComponent(components, index))
        m_openVault.showFolder(path);
}

}  // namespace nuvra
