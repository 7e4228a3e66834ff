/*
 * Builds the notes card and keeps its editor and the engine's notes in step in both directions.
 * Typing runs from textChanged to editSecureNotes; a change in the engine comes back through
 * secureNotesChanged to followEngine, which rewrites the editor only where the texts differ.
 * m_writing and the comparisons keep the two paths from feeding each other. The inactivity lock
 * arrives by a separate signal, and both follow methods run once at the end of construction to
 * take over the state that already exists.
 */
#include "Views/Browser/SecureNotesPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/SecureNoteEditor.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

namespace {
// Between a symbol and the words beside it. A row's own spacing, or it would take the column's none.
constexpr int kNotesSymbolGap = 4;
}  // namespace

SecureNotesPanel::SecureNotesPanel(CreationController& creation, SessionController& session, QWidget* parent)
    : QWidget(parent), m_creation(creation), m_session(session) {
    setObjectName(QStringLiteral("secureNotes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    header->setSpacing(kNotesSymbolGap);
    auto* symbol = new SymbolLabel(QStringLiteral("note.text"), 12, ColorRole::accent, this);
    symbol->setObjectName(QStringLiteral("secureNotes.symbol"));
    header->addWidget(symbol);
    auto* title = makePlainLabel(localized("Güvenli Not"), this);
    title->setObjectName(QStringLiteral("secureNotes.title"));
    setTextStyle(title, TextStyle::caption, {.bold = true});
    header->addWidget(title);
    header->addStretch(1);
    m_count = makePlainLabel({}, this);
    m_count->setObjectName(QStringLiteral("secureNotes.count"));
    setTextStyle(m_count, TextStyle::caption2);
    setTextColorRole(m_count, ColorRole::secondaryText);
    header->addWidget(m_count);
    column->addLayout(header);
    column->addWidget(makeDivider(DividerLook::sunken, this));

    m_editor = new SecureNoteEditor(this);
    m_editor->setObjectName(QStringLiteral("secureNotes.editor"));
    m_editor->setFont(kitFont(TextStyle::caption, {.monospaced = true}));
    m_editor->setPlaceholderText(localized("Korumalı notlarınızı buraya yazın..."));
    m_editor->setFrameShape(QFrame::NoFrame);
    // The viewport paints no background of its own, so the card drawn in paintEvent shows through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setContentsMargins(8, 8, 8, 8);
    // Tab leaves the notes as in any other field: an invisible tab character would go into the vault.
    m_editor->setTabChangesFocus(true);
    column->addWidget(m_editor, 1);

    m_locked = new QWidget(this);
    m_locked->setObjectName(QStringLiteral("secureNotes.locked"));
    auto* locked = new QHBoxLayout(m_locked);
    locked->setContentsMargins(12, 0, 12, 8);
    locked->setSpacing(kNotesSymbolGap);
    auto* lockedSymbol = new SymbolLabel(QStringLiteral("lock.fill"), 10, ColorRole::secondaryText, m_locked);
    lockedSymbol->setObjectName(QStringLiteral("secureNotes.lockedSymbol"));
    locked->addWidget(lockedSymbol);
    auto* lockedText = makePlainLabel(localized("Kilitli"), m_locked);
    lockedText->setObjectName(QStringLiteral("secureNotes.lockedText"));
    setTextStyle(lockedText, TextStyle::caption2);
    setTextColorRole(lockedText, ColorRole::secondaryText);
    locked->addWidget(lockedText);
    locked->addStretch(1);
    column->addWidget(m_locked);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText in followEngine emits textChanged before it returns. Without this guard the
        // engine's text could pass for the user's edit wherever the editor gives it back altered,
        // as with "\r\n", which it returns as "\n".
        if (m_writing) return;
        const QString text = m_editor->toPlainText();
        // textChanged also comes for changes of formatting alone, so equal text is not reported as
        // an edit. The count reads the engine's notes and therefore has to be refreshed after the
        // edit is handed over.
        if (text != m_creation.secureNotes()) m_creation.editSecureNotes(text);
        refreshCount();
    });
    connect(&creation, &CreationController::secureNotesChanged, this, &SecureNotesPanel::followEngine);
    connect(&session, &SessionController::isLockedByInactivityChanged, this, &SecureNotesPanel::followLock);
    followEngine();
    followLock();
}

qsizetype SecureNotesPanel::characterCount(const QString& text) {
    // The finder starts at 0 and each step gives the next boundary, or -1 past the end. An "e"
    // with a combining accent followed by "a" is three code units with boundaries at 2 and 3, so
    // it counts 2. Empty text gives -1 at once and counts 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

void SecureNotesPanel::followEngine() {
    const QString& notes = m_creation.secureNotes();
    // Equal text is left alone, which covers the user's own edit coming back as a signal: setting
    // it again would move the caret to the start and drop the undo history while typing.
    if (m_editor->toPlainText() != notes) {
        // Text from the engine (an opened or closed vault) starts a new history: setPlainText clears the
        // undo stack, so undo cannot restore what belonged to the vault before.
        m_writing = true;
        m_editor->setPlainText(notes);
        m_writing = false;
    }
    refreshCount();
}

void SecureNotesPanel::followLock() {
    const bool locked = m_session.isLockedByInactivity();
    m_editor->setReadOnly(locked);
    // Read-only alone would still let the text be selected and copied; disabling the editor stops
    // that input too.
    m_editor->setEnabled(!locked);
    m_locked->setVisible(locked);
}

void SecureNotesPanel::refreshCount() {
    const qint64 count = characterCount(m_creation.secureNotes());
    showPlainText(m_count, localizedCount("%d kr", count, QLocale().toString(count)));
}

void SecureNotesPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The one-pixel pen is centred on the path, so the half-pixel inset puts the line on whole
    // pixels inside the widget: at a width of 200 the edges run at 0.5 and 199.5.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(shape, kitColor(ColorRole::cardBackground, palette()));
    painter.setPen(QPen(withOpacity(Qt::white, 0.07), 1));
    painter.drawPath(shape);
}

}  // namespace nuvra
