#pragma once

#include <QString>

namespace nuvra {

// The vault file a typed save path names: without a carrier image the extension is made ".nv"
// (a doubled ".nv.nv" loses one, any letter case); with a carrier the path stays as typed.
QString normalizedVaultPath(const QString& chosenPath, bool hasCarrierImage);

// The save panel's proposed name: "Kasa.nv", or "GizliArsiv.<ext>" for a carrier image.
QString proposedVaultFileName(const QString& carrierImagePath);

}  // namespace nuvra
