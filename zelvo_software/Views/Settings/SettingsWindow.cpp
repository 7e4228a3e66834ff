/*
 * Builds the settings window, with a category column on the left and a scrolling detail area on
 * the right, where a permanent header stands above a replaceable page. The constructor, the
 * category buttons and showEvent() all change the page through selectCategory(), which records the
 * choice in m_selected, restyles the buttons, updates the header and builds a new page. It uses
 * the header, the detail layout and the scroll area unchecked, so these must exist before its
 * first call. Show and hide events are also passed on to the change handlers.
 */
#include "Views/Settings/SettingsWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Settings/SettingsChangeHandlers.h"
#include "Views/Settings/SettingsPages.h"

namespace nuvra {

namespace {

constexpr int kCategoryColumnWidth = 190;
// At the minimum width the detail area still gets 640 - 190 = 450 pixels, less the divider.
constexpr QSize kMinimumSize(640, 480);
constexpr QSize kIdealSize(720, 560);

// A plain child QWidget does not paint its palette's window colour unless autoFillBackground is
// on, so both settings are needed.
void fill(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

}  // namespace

// The store, updater and telemetry are held by reference or pointer and not deleted here, so they
// must outlive the window. Members are initialised in the order of their declaration, so
// m_operations is ready before the handlers receive it. An empty openURL is replaced at once, so
// pages can call the opener without testing it.
SettingsWindow::SettingsWindow(SettingsEngineParts engine, SettingsStore& store, SettingsUpdateSource* updater,
                               SettingsTelemetrySource* telemetry, URLOpener openURL, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_engine(engine),
      m_store(store),
      m_updater(updater),
      m_telemetry(telemetry),
      m_openURL(openURL ? std::move(openURL) : URLOpener([](const QUrl& url) { QDesktopServices::openUrl(url); })),
      m_operations(engine.facade, telemetry),
      m_handlers(new SettingsChangeHandlers(store, m_operations, this)) {
    setObjectName(QStringLiteral("settings.window"));
    setWindowTitle(localized("Ayarlar"));
    setMinimumSize(kMinimumSize);
    resize(kIdealSize);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Fills m_rows, which restyleCategoryRows() walks during the first selectCategory() below.
    root->addWidget(makeCategoryColumn());
    root->addWidget(makeDivider(DividerLook::hairline, this, Qt::Vertical));

    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("settings.detail"));
    // Lets the content follow the width of the viewport; otherwise it would keep its own size when
    // the window is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    fill(content, kitColor(ColorRole::windowBackground));
    m_detail = new QVBoxLayout(content);
    m_detail->setContentsMargins(20, 20, 20, 20);
    m_detail->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* tile = new SymbolTile({}, ColorRole::accent, 46, 22, 8, 0.14, content);
    tile->setObjectName(QStringLiteral("settings.detail.symbol"));
    m_headerSymbol = tile;
    header->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_headerTitle = makePlainLabel({}, content);
    m_headerTitle->setObjectName(QStringLiteral("settings.detail.title"));
    setTextStyle(m_headerTitle, TextStyle::title2, {.bold = true});
    m_headerSubtitle = makePlainLabel({}, content);
    setTextStyle(m_headerSubtitle, TextStyle::callout);
    setTextColorRole(m_headerSubtitle, ColorRole::secondaryText);
    texts->addWidget(m_headerTitle);
    texts->addWidget(m_headerSubtitle);
    header->addLayout(texts, 1);
    m_detail->addLayout(header);
    // The header is item 0 and this stretch is item 1. A page inserted at index 1 lands between
    // them, and the stretch keeps short pages at the top.
    m_detail->addStretch(1);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    // Builds the first page now that everything it touches exists. The first showEvent() finds
    // security already selected and does not build it again.
    selectCategory(SettingsCategory::security);

    auto* close = new QAction(this);
    close->setObjectName(QStringLiteral("settings.close"));
    QList<QKeySequence> closeKeys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    // Adds the platform's own close keys and skips those already listed: where the platform binds
    // only Ctrl+W, the list stays at two entries.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(key)) closeKeys.append(key);
    close->setShortcuts(closeKeys);
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    // The action sits in no menu or toolbar, so its shortcuts work only because it is added to the
    // window itself.
    addAction(close);
}

SettingsWindow::~SettingsWindow() = default;

QWidget* SettingsWindow::makeCategoryColumn() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("settings.categories"));
    column->setFixedWidth(kCategoryColumnWidth);
    fill(column, withOpacity(kitColor(ColorRole::cardBackground), 0.58));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 18, 0, 0);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 0, 14, 0);
    header->setSpacing(10);
    header->addWidget(new SymbolLabel(QStringLiteral("gearshape.fill"), 18, ColorRole::accent, column));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    QLabel* heading = makePlainLabel(localized("Ayarlar"), column);
    setTextStyle(heading, TextStyle::headline);
    QLabel* subtitle = makePlainLabel(localized("Nuvra davranışları"), column);
    setTextStyle(subtitle, TextStyle::caption2);
    setTextColorRole(subtitle, ColorRole::secondaryText);
    titles->addWidget(heading);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    layout->addLayout(header);

    auto* list = new QVBoxLayout;
    list->setContentsMargins(8, 0, 8, 0);
    list->setSpacing(4);
    for (SettingsCategory category : allSettingsCategories) {
        auto* row = new QPushButton(plainControlText(title(category)), column);
        // The qualification is needed because inside this class the plain name finds
        // QObject::objectName().
        row->setObjectName(nuvra::objectName(category));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        setTextStyle(row, TextStyle::callout);
        // The category is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(row, &QPushButton::clicked, this, [this, category] { selectCategory(category); });
        m_rows.emplace(category, row);
        list->addWidget(row);
    }
    layout->addLayout(list);
    layout->addStretch(1);
    return column;
}

void SettingsWindow::restyleCategoryRows() {
    // HexArgb keeps the alpha in the colour's name. The default format drops it, and the selected
    // row would be filled with solid accent colour.
    const QString fill = withOpacity(kitColor(ColorRole::accent), 0.14).name(QColor::HexArgb);
    for (const auto& [category, row] : m_rows) {
        const bool selected = category == m_selected;
        const ColorRole text = selected ? ColorRole::primaryText : ColorRole::secondaryText;
        row->setIcon(SymbolMap::icon(symbolName(category), kitColor(text)));
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border: none; "
                                          "border-radius: 8px; background: %1; color: %2; }")
                               .arg(selected ? fill : QStringLiteral("transparent"), kitColor(text).name()));
        row->setProperty("selected", selected);
    }
}

// Choosing the current category again is not filtered out: its page is rebuilt from scratch.
void SettingsWindow::selectCategory(SettingsCategory category) {
    m_selected = category;
    restyleCategoryRows();
    m_headerSymbol->setSymbol(symbolName(category));
    showPlainText(m_headerTitle, title(category));
    showPlainText(m_headerSubtitle, subtitle(category));

    // Pages get a callback for quitting, so they can raise the window's signal without knowing the
    // window.
    SettingsPageContext context{m_engine, m_store, m_updater, m_telemetry, m_openURL, [this] { emit quitRequested(); }};
    SettingsPage* page = nullptr;
    // Each category must assign a page here, because the pointer is used right after the switch
    // without a null check.
    switch (category) {
        case SettingsCategory::security:
            page = makeSecuritySettingsPage(context);
            break;
        case SettingsCategory::archive:
            page = makeArchiveSettingsPage(context);
            break;
        case SettingsCategory::interface:
            page = makeInterfaceSettingsPage(context);
            break;
        case SettingsCategory::updates:
            page = makeUpdatesSettingsPage(context);
            break;
        case SettingsCategory::privacy:
            page = makePrivacySettingsPage(context);
            break;
        case SettingsCategory::support:
            page = makeSupportSettingsPage(context);
            break;
    }
    page->setObjectName(QStringLiteral("settings.page.") + rawValue(category));
    // Only the selected page exists: it replaces the one before.
    if (m_page) {
        // removeWidget() only takes the page out of the layout. deleteLater() keeps it alive until
        // control returns to the event loop, so it must also be hidden or it would stay visible
        // over the new page.
        m_detail->removeWidget(m_page);
        m_page->deleteLater();
        m_page->hide();
    }
    m_page = page;
    m_detail->insertWidget(1, page);
    // A new page is read from its top, wherever the last one was scrolled to.
    m_scroll->verticalScrollBar()->setValue(0);
}

void SettingsWindow::showEvent(QShowEvent* event) {
    // Opened again (not merely restored from the taskbar): the security page, from its top.
    if (!event->spontaneous()) {
        // A window closed on the updates page, for example, opens again on security. If security
        // was already selected its page is kept, which is why the scroll position is reset
        // separately below.
        if (m_selected != SettingsCategory::security) selectCategory(SettingsCategory::security);
        m_scroll->verticalScrollBar()->setValue(0);
    }
    QWidget::showEvent(event);
    // This is outside the test above, so the handlers also hear of a window restored by the
    // desktop, not just of one opened by the application.
    m_handlers->windowAppeared();
}

void SettingsWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_handlers->windowDisappeared();
}

}  // namespace nuvra
