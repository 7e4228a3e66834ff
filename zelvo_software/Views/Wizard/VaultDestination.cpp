/*
 * Works out the vault's file path from the chosen one, and the name the save panel starts with.
 */
#include "Views/Wizard/VaultDestination.h"

#include <QFileInfo>

#include "Core/Localization.h"

namespace nuvra {

QString normalizedVaultPath(const QString& chosenPath, bool hasCarrierImage) {
    if (hasCarrierImage) return chosenPath;
    const QString lower = chosenPath.toLower();
    // Tested first: "a.nv.nv" already ends in the suffix "nv", so the next test alone would leave
    // it doubled.
    if (lower.endsWith(QStringLiteral(".nv.nv"))) return chosenPath.chopped(3);
    if (QFileInfo(chosenPath).suffix().toLower() != QStringLiteral("nv")) return chosenPath + QStringLiteral(".nv");
    return chosenPath;
}

QString proposedVaultFileName(const QString& carrierImagePath) {
    if (carrierImagePath.isEmpty()) return localized(NUVRA_TEXT("Kasa.nv"));
    return localizedFormat(NUVRA_TEXT("GizliArsiv.%@"), QFileInfo(carrierImagePath).suffix());
}

}  // namespace nuvra
