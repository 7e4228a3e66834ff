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

LocalizedText::LocalizedText(const QLocale& locale) : m_locale(locale), m_collator(collationLocale(locale)) {
    // Case-insensitive collation keeps accents significant (secondary strength).
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

QString LocalizedText::folded(QStringView text) const { return nfc(m_locale.toLower(nfc(text))); }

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
