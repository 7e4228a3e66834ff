#pragma once

#include <QString>
#include <QStringList>
#include <type_traits>

namespace nuvra {

// The string table's one context. Turkish literals are the keys; a missing entry shows the key.
inline constexpr const char* kStringContext = "Nuvra";

// Looks a Turkish literal up in the installed string table.
QString localized(const char* key);

// Looks a key up in the entry set apart for one use, where the same Turkish text needs another English one
// (the copy confirmation's "Vazgeç" refuses the copy; elsewhere it cancels). Without such an entry the
// key's plain one serves.
QString localizedAs(const char* key, const char* disambiguation);
inline constexpr const char* kCopyRefusal = "copy refusal";
// The search scope's "Tümü" is every place a search looks ("Everywhere"); a filter's is every kind ("All").
inline constexpr const char* kSearchScope = "search scope";
// One item's kind ("Dosya" is "File"), where a heading over a count of them reads "Files".
inline constexpr const char* kItemKind = "item kind";

// Marks a literal as a string-table key without translating it (for tables of texts).
#define NUVRA_TEXT(key) key

// Fills "%@" (text), "%d" (integer) and "%%" placeholders in order. Missing arguments leave the
// placeholder as it stands; surplus arguments are ignored.
QString formatText(const QString& format, const QStringList& arguments);

inline QString toFormatArgument(const QString& s) { return s; }
inline QString toFormatArgument(const char* s) { return QString::fromUtf8(s); }
template <typename T>
    requires std::is_integral_v<T>
QString toFormatArgument(T n) {
    return QString::number(n);
}

template <typename... Args>
QString formatText(const QString& format, const Args&... args) {
    QStringList list;
    (list.append(toFormatArgument(args)), ...);
    return formatText(format, list);
}

// Shorthand: localized(key) then formatText.
template <typename... Args>
QString localizedFormat(const char* key, const Args&... args) {
    return formatText(localized(key), args...);
}

// A text about a count of things: the table's form for `count` (English "1 file", "2 files"), then
// formatText with `args` (usually the count itself). Texts with such forms are read only through here.
QString localizedCountForm(const char* key, qint64 count);
template <typename... Args>
QString localizedCount(const char* key, qint64 count, const Args&... args) {
    return formatText(localizedCountForm(key, count), args...);
}

}  // namespace nuvra
