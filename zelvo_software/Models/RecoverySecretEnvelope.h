#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "Core/JsonCodec.h"

namespace nuvra {

// The secrets a recovery job needs, stored as one JSON document in a keychain item under its
// account name and never in the settings store.
struct RecoverySecretEnvelope {
    std::optional<QString> primaryPassword;    // the vault to reopen or to create
    std::optional<QString> secondaryPassword;  // hidden-volume password of a single-vault creation
    std::optional<QString> secureNotes;        // secure notes of a single-vault creation
    std::optional<QString> reportMarkdown;     // the report of a report-export job

    // "recovery." followed by a new random upper-case UUID.
    static QString makeAccountName();

    json::Json toJson() const;
    static RecoverySecretEnvelope fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(primaryPassword, secondaryPassword, secureNotes, reportMarkdown); }
    friend bool operator==(const RecoverySecretEnvelope& a, const RecoverySecretEnvelope& b);
};

std::size_t qHash(const RecoverySecretEnvelope& envelope, std::size_t seed = 0);

}  // namespace nuvra
