/*
 * Supplies the installed version texts, with fallbacks, and orders version texts. Ordering first
 * compares the numbers found in both texts and turns to the text itself only when those tie. The
 * feed parser relies on that order to decide which entries are newer.
 */
#include "App/AppVersion.h"

#include <unicode/uchar.h>

#include <QCollator>
#include <QLocale>

#include "App/ApplicationInfo.h"
#include "Core/Localization.h"

namespace nuvra::AppVersion {

namespace {

// Covers more than decimal digits: characters such as ½ also have a numeric type, so they extend a
// run instead of splitting it.
bool isNumberCharacter(char32_t c) { return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

qint64 readRun(const QList<char32_t>& run) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (char32_t c : run) {
        if (c < U'0' || c > U'9') return 0;
        const qint64 digit = c - U'0';
        // Tests before multiplying, so the signed value cannot overflow. After 922337203685477580
        // a digit 7 still fits, while an 8 makes the run read 0.
        if (value > (kMax - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

// A recorded empty text is returned as it is; the fallback is not used for it.
QString installedValue(const QVariant& recorded, const char* fallback) {
    if (recorded.isValid() && recorded.typeId() == QMetaType::QString) return recorded.toString();
    return QString::fromUtf8(fallback);
}

QString shortVersion() { return installedValue(applicationInfo().value(kShortVersionKey), kFallbackShortVersion); }

QString buildNumber() { return installedValue(applicationInfo().value(kBuildNumberKey), kFallbackBuildNumber); }

QString fullVersionString(const QString& shortVersion, const std::optional<QString>& build) {
    QString version = shortVersion.trimmed();
    if (version.isEmpty()) version = QString::fromUtf8(kFallbackShortVersion);
    const QString trimmedBuild = build ? build->trimmed() : QString();
    if (trimmedBuild.isEmpty()) return QStringLiteral("v") + version;
    // The two-argument form fills both places in one pass, so a "%2" inside the version text is
    // not replaced.
    return QStringLiteral("v%1 (%2)").arg(version, trimmedBuild);
}

QString installedFullVersionString() { return fullVersionString(shortVersion(), buildNumber()); }

QString displayString() { return localizedFormat("Sürüm %@ (Derleme %@)", shortVersion(), buildNumber()); }

// "2.10b3" gives 2, 10, 3, and a text without number characters gives an empty list.
QList<qint64> numericComponents(const QString& version) {
    QList<qint64> components;
    QList<char32_t> run;
    for (char32_t c : version.toUcs4()) {
        if (isNumberCharacter(c)) {
            run.append(c);
        } else if (!run.isEmpty()) {
            components.append(readRun(run));
            run.clear();
        }
    }
    if (!run.isEmpty()) components.append(readRun(run));
    return components;
}

// "2.10" is newer than "2.9" because 10 is compared with 9 as a number. The result is 0 only when
// the trimmed, normalized texts are identical.
int compare(const QString& left, const QString& right) {
    const QList<qint64> a = numericComponents(left);
    const QList<qint64> b = numericComponents(right);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = a.value(i, 0);
        const qint64 y = b.value(i, 0);
        if (x != y) return x < y ? -1 : 1;
    }
    const QString l = left.trimmed().normalized(QString::NormalizationForm_C);
    const QString r = right.trimmed().normalized(QString::NormalizationForm_C);
    if (l == r) return 0;
    // Uses the default locale, so the order of texts whose numbers tie can depend on the user's
    // settings.
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    int order = collator.compare(l, r);
    // The collator may call distinct texts equal; they still get a fixed order.
    if (order == 0) order = QString::compare(l, r);
    return order < 0 ? -1 : 1;
}

}  // namespace nuvra::AppVersion
