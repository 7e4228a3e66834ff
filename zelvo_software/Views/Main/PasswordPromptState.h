#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// What the password prompt shows, for unlocking or for the second vault of a comparison.
struct PasswordPromptContent {
    QString titleText;                    // string-table key
    std::optional<QString> subtitleText;  // shown as given (localised, the vault's name filled in)
    QString actionTitle;                  // shown as given
    std::optional<QString> hint;          // the vault's clear-text hint
    std::optional<QString> keyfileName;   // the chosen key file's name
};

// The line under the title: the subtitle, else the hint, else "Parolanızı girin".
enum class PromptLineKind { subtitle, hint, placeholder };
struct PromptLine {
    PromptLineKind kind;
    QString text;  // localised, the hint already filled into its format
};

PromptLine promptLine(const PasswordPromptContent& content);
// A password that is not blank once trimmed, or any chosen key file.
bool canUnlock(const QString& password, const std::optional<QString>& keyfileName);

// The unlock prompt and the comparison prompt; `keyfilePath` is the key file chosen in that prompt. The
// comparison prompt names the vault it asks for (`vaultPath`): several may be asked for one after another.
PasswordPromptContent unlockPromptContent(const std::optional<QString>& hint, const std::optional<QString>& keyfilePath);
PasswordPromptContent comparisonPromptContent(const QString& vaultPath, const std::optional<QString>& hint,
                                              const std::optional<QString>& keyfilePath);

}  // namespace nuvra
