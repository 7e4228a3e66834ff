#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace nuvra {

// The one way names and texts are ordered and searched for a person: the user's current locale, case
// ignored, accents significant, digits compared as text (so "b10" sorts before "b2"). Every list the
// browser shows, the folder tree and the item filter and text index go through here.
class LocalizedText {
public:
    explicit LocalizedText(const QLocale& locale = QLocale());

    // <0, 0 or >0; names that differ only in case compare equal.
    int compare(const QString& a, const QString& b) const { return m_collator.compare(a, b); }
    // The key that compares as `compare` does, for sorting many names.
    QCollatorSortKey sortKey(const QString& text) const { return m_collator.sortKey(text); }

    // The text prepared for containment tests: composed, lower-cased by the locale's rules.
    QString folded(QStringView text) const;
    // Whether `text` contains `query`, case-insensitively under the locale, accents significant; a hit
    // never begins or ends inside a user-perceived character.
    bool contains(QStringView text, QStringView query) const { return containsFolded(folded(text), folded(query)); }
    // The same with both sides already folded.
    static bool containsFolded(const QString& foldedText, const QString& foldedQuery);

    // Unicode white space and line breaks removed at both ends.
    static QString trimmed(const QString& text) { return text.trimmed(); }

private:
    QCollator m_collator;
    bool m_dotlessI = false;  // the locale lower-cases I to dotless i, and dotted I to i
};

}  // namespace nuvra
