/*
 * Builds the prompt's widgets and turns typing, clicks and keys into requests for the caller. The
 * caller's content and the field's state meet in refresh, which redraws every changing part, so
 * the constructor, setContent, each edit and the eye button all end there. The button and the
 * Return key meet in submit, which tests canUnlock before it emits. A cancel only emits as well,
 * and the sheet stays up until the caller answers with dismiss.
 */
#include "Views/Main/PasswordPromptSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Core/Localization.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LineCut.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

constexpr int kSheetWidth = 360;
constexpr int kInset = 18;
// A hint takes at most this many lines under the title.
constexpr int kHintLines = 2;

QFrame* divider(QWidget* parent) { return makeDivider(DividerLook::hairline, parent); }

QLabel* captionLabel(const QString& text, QWidget* parent, ColorRole role = ColorRole::secondaryText) {
    auto* label = makePlainLabel(text, TextStyle::caption, role, {}, parent);
    return label;
}

}  // namespace

PasswordPromptSheet::PasswordPromptSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("passwordPrompt"));
    // The width never follows the content, so longer texts have to wrap, be cut or be elided.
    setFixedWidth(kSheetWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Header: badge, title and the one line under it.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(kInset, kInset, kInset, kInset);
    header->setSpacing(12);
    auto* badge = makeTightPlainLabel(this);
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    // A radius of 22 is half the badge's 44, which makes it a circle. HexArgb keeps the 0.12
    // opacity in the colour's name; the default format would drop it and paint a solid accent.
    badge->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 22px;")
                             .arg(withOpacity(kitColor(ColorRole::accent), 0.12).name(QColor::HexArgb)));
    badge->setPixmap(SymbolMap::pixmap(QStringLiteral("lock.shield.fill"), 24, kitColor(ColorRole::accent)));
    header->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = makePlainLabel({}, TextStyle::headline, std::nullopt, {}, this);
    texts->addWidget(m_title);
    auto* lineRow = new QHBoxLayout;
    lineRow->setSpacing(4);
    m_lineSymbol = new SymbolLabel(QStringLiteral("lightbulb.fill"), 12, ColorRole::orange, this);
    m_line = captionLabel(QString(), this);
    m_line->setObjectName(QStringLiteral("archive.promptLine"));
    m_line->setWordWrap(true);
    // A hint is cut to the lines it has room for whenever the label's width changes.
    m_line->installEventFilter(this);
    lineRow->addWidget(m_lineSymbol, 0, Qt::AlignTop);
    lineRow->addWidget(m_line, 1);
    texts->addLayout(lineRow);
    header->addLayout(texts, 1);
    stack->addLayout(header);
    stack->addWidget(divider(this));

    // Form.
    auto* form = new QVBoxLayout;
    form->setContentsMargins(kInset, kInset, kInset, kInset);
    form->setSpacing(14);
    auto* group = new QVBoxLayout;
    group->setSpacing(6);
    auto* caption = captionLabel(localized("Parola"), this);
    setTextStyle(caption, TextStyle::caption, {.bold = true});
    group->addWidget(caption);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(6);
    m_password = new SecurePasswordField(this);
    m_password->setObjectName(QStringLiteral("archive.password"));
    m_password->setPlaceholderText(localized("Parolayı girin"));
    fieldRow->addWidget(m_password, 1);
    m_eye = new QToolButton(this);
    m_eye->setObjectName(QStringLiteral("archive.showPassword"));
    m_eye->setAutoRaise(true);
    fieldRow->addWidget(m_eye);
    group->addLayout(fieldRow);
    form->addLayout(group);

    auto* note = new QHBoxLayout;
    note->setSpacing(4);
    note->addWidget(new SymbolLabel(QStringLiteral("wand.and.stars"), 12, ColorRole::secondaryText, this), 0,
                    Qt::AlignTop);
    auto* noteText = captionLabel(localized("Parolanızı girin, kalanını uygulama sizin için halletsin."), this);
    noteText->setWordWrap(true);
    note->addWidget(noteText, 1);
    form->addLayout(note);

    m_keyfileRow = new QWidget(this);
    m_keyfileRow->setObjectName(QStringLiteral("archive.keyfileRow"));
    m_keyfileRow->setAttribute(Qt::WA_StyledBackground);
    // The object name holds a dot, which a style sheet would read as the start of a class
    // selector, hence the escape. Selecting by name keeps the background off the row's child
    // widgets.
    m_keyfileRow->setStyleSheet(QStringLiteral("#archive\\.keyfileRow { background-color: %1; border-radius: 8px; }")
                                    .arg(withOpacity(kitColor(ColorRole::orange), 0.08).name(QColor::HexArgb)));
    auto* keyRow = new QHBoxLayout(m_keyfileRow);
    keyRow->setContentsMargins(8, 8, 8, 8);
    keyRow->setSpacing(6);
    keyRow->addWidget(new SymbolLabel(QStringLiteral("key.fill"), 12, ColorRole::orange, m_keyfileRow));
    // One line, cut in the middle so that the name's end shows: the sheet keeps its width.
    m_keyfileName = new ElidedLabel(QString(), Qt::ElideMiddle, m_keyfileRow);
    m_keyfileName->setObjectName(QStringLiteral("archive.keyfileName"));
    m_keyfileName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextStyle(m_keyfileName, TextStyle::caption);
    keyRow->addWidget(m_keyfileName, 1);
    form->addWidget(m_keyfileRow);

    auto* chooseKeyfile = new PaddedButton(localized("Anahtar Dosya Seç"), this);
    chooseKeyfile->setObjectName(QStringLiteral("archive.chooseKeyfile"));
    // Push buttons in a dialog are auto-default unless told otherwise: with the focus, this one
    // would take Return as its own click instead of leaving it to keyPressEvent.
    chooseKeyfile->setAutoDefault(false);
    setTextStyle(chooseKeyfile, TextStyle::caption);
    form->addWidget(chooseKeyfile, 0, Qt::AlignLeft);
    stack->addLayout(form);
    stack->addWidget(divider(this));

    // Footer.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(kInset, kInset, kInset, kInset);
    auto* cancel = new PaddedButton(localized("İptal"), this);
    cancel->setObjectName(QStringLiteral("archive.cancel"));
    cancel->setAutoDefault(false);
    footer->addWidget(cancel);
    footer->addStretch(1);
    m_unlock = new PaddedButton(QString(), this);
    m_unlock->setObjectName(QStringLiteral("archive.unlock"));
    m_unlock->setDefault(true);
    footer->addWidget(m_unlock);
    stack->addLayout(footer);

    // Each edit can turn canUnlock on or off, and refresh carries that to the unlock button.
    connect(m_password, &QLineEdit::textChanged, this, &PasswordPromptSheet::refresh);
    connect(m_password, &QLineEdit::returnPressed, this, &PasswordPromptSheet::submit);
    connect(m_eye, &QToolButton::clicked, this, &PasswordPromptSheet::toggleShowPassword);
    // Only passed on: the caller runs the file dialog and reports the pick through setContent.
    connect(chooseKeyfile, &QPushButton::clicked, this, &PasswordPromptSheet::selectKeyfileRequested);
    connect(cancel, &QPushButton::clicked, this, &PasswordPromptSheet::cancelRequested);
    connect(m_unlock, &QPushButton::clicked, this, &PasswordPromptSheet::submit);
    m_password->setFocus();
    // Needs all the widgets above. With the content still empty and nothing typed, it hides the
    // key file row, shows the placeholder line and disables the unlock button.
    refresh();
}

// Replaces the whole content, so a field left out is cleared rather than kept. The typed password
// is not touched, which lets the caller update the key file while the user is typing.
void PasswordPromptSheet::setContent(const PasswordPromptContent& content) {
    m_content = content;
    refresh();
}

// The namespace is spelled out because this member hides the free function of the same name. Three
// spaces without a key file give false; an empty field with a key file gives true.
bool PasswordPromptSheet::canUnlock() const { return nuvra::canUnlock(m_password->text(), m_content.keyfileName); }

// Revealing changes no text, so textChanged does not fire and the icon and its label need their
// own refresh.
void PasswordPromptSheet::toggleShowPassword() {
    m_password->setRevealed(!m_password->isRevealed());
    refresh();
}

// Ends with done() and not reject(), which is overridden below to ask for a cancel and would leave
// the sheet open. The field is wiped and hidden again first, so neither the password nor the clear
// view outlasts the closing.
void PasswordPromptSheet::dismiss() {
    m_password->wipe();
    m_password->setRevealed(false);
    done(QDialog::Rejected);
}

// QDialog calls this for Escape. The base version is not called, since it would close the sheet
// before the caller had dropped what it holds for the prompt.
void PasswordPromptSheet::reject() { emit cancelRequested(); }

void PasswordPromptSheet::keyPressEvent(QKeyEvent* event) {
    // Return outside the field: the default button would click even when disabled on some styles.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        submit();
        return;
    }
    // Other keys keep QDialog's handling; Escape comes back from there through reject().
    QDialog::keyPressEvent(event);
}

void PasswordPromptSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown over another sheet of the window (the wizard), it would leave the keys with that sheet, which
    // it blocks: they would go nowhere. Shown or brought back, it takes them, in its password field.
    activateWindow();
    m_password->setFocus(Qt::ActiveWindowFocusReason);
}

// The check belongs here as well as on the button: Return reaches this method even while the
// button is disabled.
void PasswordPromptSheet::submit() {
    if (canUnlock()) emit unlockRequested();
}

// A widget already has its new size when its resize event is sent, so fitLine measures the right
// width. The event is still passed on, so the label handles it too.
bool PasswordPromptSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_line && event->type() == QEvent::Resize) fitLine();
    return QDialog::eventFilter(watched, event);
}

// Cuts from the full m_lineText each time, not from what the label shows, so a wider label gets
// its words back. Without a width yet, the text goes in whole. With a line spacing of 15 a hint's
// height limit is 30, or 34 if heightForWidth asks for 34. The other kinds of line lift any limit
// an earlier hint left.
void PasswordPromptSheet::fitLine() {
    const int width = m_line->contentsRect().width();
    showPlainText(m_line,
                  m_lineIsHint && width > 0 ? cutToLines(m_lineText, m_line->font(), width, kHintLines) : m_lineText);
    // A hint keeps its lines' room and no more; its cut lines stand whole in it, edge room included.
    m_line->setMaximumHeight(m_lineIsHint ? std::max(m_line->fontMetrics().lineSpacing() * kHintLines,
                                                     m_line->heightForWidth(m_line->width()))
                                          : QWIDGETSIZE_MAX);
}

void PasswordPromptSheet::refresh() {
    // The title is a string-table key and is looked up here, unlike the other texts, which arrive
    // ready to show. The UTF-8 bytes live only until this statement ends, so the pointer must not
    // be kept.
    showPlainText(m_title, localized(m_content.titleText.toUtf8().constData()));
    const PromptLine line = promptLine(m_content);
    // Both members are set before fitLine, which reads them, and are kept because a later resize
    // calls it without any content at hand.
    m_lineText = line.text;
    m_lineIsHint = line.kind == PromptLineKind::hint;
    fitLine();

    setTextColorRole(m_line, line.kind == PromptLineKind::hint ? ColorRole::orange : ColorRole::secondaryText);
    m_lineSymbol->setVisible(line.kind == PromptLineKind::hint);
    const bool shown = m_password->isRevealed();
    // Icon and label tell what the next click does, not the present state: a revealed password
    // gets the slashed eye and the label for hiding it.
    m_eye->setIcon(SymbolMap::icon(shown ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
                                   kitColor(ColorRole::secondaryText)));
    const QString eyeLabel = shown ? localized("Parolayı gizle") : localized("Parolayı göster");
    setPlainToolTip(m_eye, eyeLabel);
    // The button has no text, so a screen reader needs the name given here.
    m_eye->setAccessibleName(eyeLabel);
    // Without a key file the row is hidden and its name emptied, so no earlier pick lingers in it.
    m_keyfileRow->setVisible(m_content.keyfileName.has_value());
    m_keyfileName->setText(m_content.keyfileName.value_or(QString()));
    m_unlock->setText(plainControlText(m_content.actionTitle));
    m_unlock->setEnabled(canUnlock());
}

}  // namespace nuvra
