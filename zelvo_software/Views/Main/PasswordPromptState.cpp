/*
 * Works out the password prompt's texts and the rule for when it may confirm. The two content
 * builders reduce a key file's path to its name, and promptLine later picks one line from what
 * they filled in. Everything comes from the arguments; no state is kept.
 */
#include "Views/Main/PasswordPromptState.h"

#include "Core/Localization.h"
#include "Engine/VaultPathRules.h"

namespace nuvra {

namespace {

std::optional<QString> keyfileNameOf(const std::optional<QString>& path) {
    if (!path) return std::nullopt;
    return VaultPathRules::lastPathComponent(*path);
}

}  // namespace

// An empty subtitle or hint counts as missing, so the next choice is tried.
PromptLine promptLine(const PasswordPromptContent& content) {
    if (content.subtitleText && !content.subtitleText->isEmpty())
        return {PromptLineKind::subtitle, *content.subtitleText};
    if (content.hint && !content.hint->isEmpty())
        return {PromptLineKind::hint, localizedFormat("İpucu: %@", *content.hint)};
    return {PromptLineKind::placeholder, localized("Parolanızı girin")};
}

bool canUnlock(const QString& password, const std::optional<QString>& keyfileName) {
    return !password.trimmed().isEmpty() || keyfileName.has_value();
}

PasswordPromptContent unlockPromptContent(const std::optional<QString>& hint, const std::optional<QString>& keyfilePath) {
    return {QString::fromUtf8(NUVRA_TEXT("Korunan Dosya")), std::nullopt, localized("Kilidi Aç"), hint, keyfileNameOf(keyfilePath)};
}

PasswordPromptContent comparisonPromptContent(const QString& vaultPath, const std::optional<QString>& hint,
                                              const std::optional<QString>& keyfilePath) {
    // The title stays an untranslated key because the sheet looks it up when it shows it.
    return {QStringLiteral("Kasa Karşılaştır"),
            localizedFormat("“%@” kasasının parolasını girin.", VaultPathRules::lastPathComponent(vaultPath)),
            localized("Karşılaştır"), hint, keyfileNameOf(keyfilePath)};
}

}  // namespace nuvra
