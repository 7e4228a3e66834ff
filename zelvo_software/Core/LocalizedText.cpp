#include "Core/LocalizedText.h"

#include "Core/TextUtilities.h"

namespace nuvra {

namespace {

// The C (POSIX) locale compares code points, case-sensitively; a person under it still gets the
// language-neutral order, which English shares.
QLocale collationLocale(const QLocale& locale) {
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

}  // namespace

LocalizedText::LocalizedText(const QLocale& locale) : m_collator(collationLocale(locale)) {
    // Case-insensitive collation keeps accents significant (secondary strength).
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
    m_dotlessI = locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
}

QString LocalizedText::folded(QStringView text) const {
    // The locale changes lower-casing only for the dotted and dotless I of Turkish and Azerbaijani; those
    // are mapped first, and the rest goes through the table-driven lower-casing, which is far quicker on
    // megabytes of text than the locale's own.
    QString lowered = nfc(text);
    if (m_dotlessI) {
        for (QChar& c : lowered) {
            if (c == u'I')
                c = QChar(0x0131);
            else if (c == QChar(0x0130))
                c = u'i';
        }
    }
    lowered = std::move(lowered).toLower();
    // Lower-casing may leave a sequence that composes again; ASCII text skips the normaliser.
    return nfc(lowered);
}

bool LocalizedText::containsFolded(const QString& foldedText, const QString& foldedQuery) {
    if (foldedQuery.isEmpty()) return true;
    for (qsizetype from = 0;;) {
        const qsizetype start = foldedText.indexOf(foldedQuery, from, Qt::CaseSensitive);
        if (start < 0) return false;
        if (isGraphemeBoundary(foldedText, start) && isGraphemeBoundary(foldedText, start + foldedQuery.size()))
            return true;
        from = start + 1;
    }
}

}  // namespace nuvra
