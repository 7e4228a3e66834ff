#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// The decisions of the vault page: picker options (raw values, shown through the string table), the
// selected option of a stored value, the detail texts of the two mode rows and the one enable rule.
namespace ArchivePage {

QStringList compressionOptions();
QStringList browserDisplayModeOptions();
QStringList protectionModeOptions();
QStringList verificationModeOptions();

// The index of the stored raw value among the options; none for a value that matches no option.
std::optional<int> selectedIndex(const QStringList& options, const QString& stored);

// "Kapalı" and "Maksimum" give their own texts; anything else the standard one.
QString protectionModeDetail(const QString& stored);
// "İşlem içinde" and "Akıllı" give their own texts; anything else the background one.
QString verificationModeDetail(const QString& stored);

// Only the verification-mode picker depends on anything: automatic verification.
bool verificationPickerEnabled(bool autoVerifyAfterPackaging);

}  // namespace ArchivePage

}  // namespace nuvra
