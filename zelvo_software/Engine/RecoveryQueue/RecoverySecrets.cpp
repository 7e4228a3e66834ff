#include "Engine/RecoveryQueue/RecoverySecrets.h"

#include <array>
#include <cstring>
#include <utility>

#include "Core/Utf8.h"

namespace nuvra {

namespace {

// The escape of one byte inside a JSON string, or empty when the byte stands for itself. Control
// characters without a short form become \u00XX in lower-case hexadecimal, as the codec writes them.
QByteArrayView escapeOf(std::uint8_t byte, std::array<char, 6>& scratch) {
    switch (byte) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    if (byte >= 0x20) return {};
    constexpr char hex[] = "0123456789abcdef";
    scratch = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0x0F]};
    return {scratch.data(), 6};
}

// Writes `{"name":"value",...}` into `out` when it is given, and answers the length either way, so the
// document is sized first and written once, never reallocated with an unwiped copy left behind.
qsizetype writeDocument(const std::array<std::pair<const char*, const std::optional<SecureBytes>*>, 4>& members,
                        std::uint8_t* out) {
    qsizetype length = 0;
    const auto put = [&](QByteArrayView bytes) {
        if (out) std::memcpy(out + length, bytes.data(), size_t(bytes.size()));
        length += bytes.size();
    };
    put("{");
    bool first = true;
    for (const auto& [name, value] : members) {
        if (!value->has_value()) continue;
        if (!first) put(",");
        first = false;
        put("\"");
        put(name);
        put("\":\"");
        std::array<char, 6> scratch{};
        for (const std::uint8_t byte : (*value)->view()) {
            const QByteArrayView escape = escapeOf(byte, scratch);
            if (escape.isEmpty()) {
                const char plain = char(byte);
                put(QByteArrayView(&plain, 1));
            } else {
                put(escape);
            }
        }
        put("\"");
    }
    put("}");
    return length;
}

}  // namespace

std::optional<SecureBytes> RecoverySecrets::encoded() const {
    const std::array<std::pair<const char*, const std::optional<SecureBytes>*>, 4> members{{
        {"primaryPassword", &primaryPassword},
        {"secondaryPassword", &secondaryPassword},
        {"secureNotes", &secureNotes},
        {"reportMarkdown", &reportMarkdown},
    }};
    for (const auto& member : members) {
        if (member.second->has_value() && !isValidUtf8((*member.second)->view())) return std::nullopt;
    }
    SecureBytes document(writeDocument(members, nullptr));
    writeDocument(members, document.data());
    return document;
}

}  // namespace nuvra
