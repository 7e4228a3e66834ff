/*
 * Sorts incoming locations by suffix, and by what a header probe found, into ordinary files and
 * vaults to open.
 */
#include "Views/Main/IncomingLocationRouting.h"

#include <QFileInfo>
#include <QStringList>

namespace nuvra {

namespace {

QString lowerSuffix(const QString& path) { return QFileInfo(path).suffix().toLower(); }

}  // namespace

bool mayHoldVault(const QString& path) {
    static const QStringList extensions = {QStringLiteral("nv"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                           QStringLiteral("png")};
    return extensions.contains(lowerSuffix(path));
}

ProbedLocationRoute routeProbedLocation(const QString& path, bool isEncrypted, const std::optional<QString>& hint) {
    // An unencrypted "a.png" without a hint is staged; with a hint it opens as a vault. The suffix
    // is compared in lower case, so "A.NV" is never staged.
    if (!isEncrypted && !hint && lowerSuffix(path) != QLatin1String("nv")) return ProbedLocationRoute::stage;
    return isEncrypted ? ProbedLocationRoute::askForPassword : ProbedLocationRoute::openWithoutPassword;
}

}  // namespace nuvra
