/*
 * Holds the parts of the strict JSON codec that need no template, and the step between bytes and
 * JSON values. Bytes run through JsonDocumentBuilder into a tree, from which the decoders and
 * ObjectReader take typed values. A value that doesn't fit raises DecodeError, and ObjectReader
 * adds the record and member name on the way out.
 */
#include "Core/JsonCodec.h"

#include <cmath>
#include <string>

#include "Core/JsonBoundedDocument.h"
#include "Core/JsonDocumentBuilder.h"
#include "Core/JsonLimits.h"

namespace nuvra::json {

void typeMismatch(const char* expected, const Json& found) {
    throw DecodeError(std::string("expected ") + expected + ", found " + found.type_name());
}

std::int64_t decodeInteger(const Json& j, std::int64_t min, std::int64_t max) {
    if (j.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so they are compared with `max`
        // before the cast; a value above the signed range would otherwise turn negative. `min`
        // goes unchecked here, which holds as long as it is not above zero.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > std::uint64_t(max)) throw DecodeError("integer out of range");
            return std::int64_t(u);
        }
        const auto n = j.get<std::int64_t>();
        if (n < min || n > max) throw DecodeError("integer out of range");
        return n;
    }
    if (j.is_number_float()) {
        // The 9.0e15 bound stays below 2^53, where each whole number has its own double. It also
        // guards the cast: double(max) rounds up to 2^63 for a 64-bit `max`, and converting 2^63
        // would overflow.
        const double d = j.get<double>();
        // Whole numbers written with a fraction part ("3.0") are still integers.
        if (std::isfinite(d) && d == std::trunc(d) && d >= double(min) && d <= double(max) && std::fabs(d) < 9.0e15)
            return std::int64_t(d);
        throw DecodeError("number is not a whole number in range");
    }
    typeMismatch("integer", j);
}

std::uint64_t decodeUnsigned(const Json& j, std::uint64_t max) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > max) throw DecodeError("integer out of range");
        return u;
    }
    // is_number_integer also holds for unsigned values, so this test has to follow the unsigned
    // branch.
    if (j.is_number_integer()) throw DecodeError("negative value for an unsigned integer");
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= 0 && d <= double(max) && d < 9.0e15)
            return std::uint64_t(d);
        throw DecodeError("number is not a whole number in range");
    }
    typeMismatch("integer", j);
}

QByteArray Codec<QByteArray>::decode(const Json& j) {
    const QString text = Codec<QString>::decode(j);
    const QByteArray ascii = text.toLatin1();
    // The Qt decoder accepts text without padding, so the length is tested first: "QQ==" passes
    // and "QQ" does not. Empty text gives an empty array.
    if (ascii.size() % 4 != 0) throw DecodeError("Base64 text is not padded");
    auto result = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) throw DecodeError("invalid Base64 text");
    return *result;
}

QUuid Codec<QUuid>::decode(const Json& j) {
    const QString text = Codec<QString>::decode(j);
    // Canonical 36-character form only (no braces).
    const QUuid uuid = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    // fromString gives the null UUID for bad text too, so only the written-out null UUID may
    // produce it.
    if (uuid.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        throw DecodeError("invalid UUID text");
    return uuid;
}

// Only a reference to `j` is kept, so the value must outlive the reader.
ObjectReader::ObjectReader(const Json& j, const char* typeName) : m_object(j), m_typeName(typeName) {
    if (!j.is_object()) throw DecodeError(std::string(typeName) + ": expected object, found " + j.type_name());
}

const Json* ObjectReader::find(const char* key) const {
    const auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null()) return nullptr;
    return &*it;
}

void ObjectReader::missing(const char* key) const {
    throw DecodeError(std::string(m_typeName) + ": missing required member \"" + key + "\"");
}

// Each enclosing record adds its own prefix as the error passes up, so the text reads as a path
// from the outermost record to the bad member.
void ObjectReader::rethrowAt(const char* key, const DecodeError& e) const {
    throw DecodeError(std::string(m_typeName) + "." + key + ": " + e.what());
}

Json encodeSingleValueCase(const char* caseName, Json value) {
    Json inner = Json::object();
    inner["_0"] = std::move(value);
    Json outer = Json::object();
    outer[caseName] = std::move(inner);
    return outer;
}

// The returned pointer leads into `j`, which must outlive the result.
SingleValueCase decodeSingleValueCase(const Json& j) {
    if (!j.is_object()) typeMismatch("object", j);
    if (j.size() != 1) throw DecodeError("expected exactly one case member");
    const auto it = j.begin();
    if (!it->is_object()) typeMismatch("object", *it);
    const auto value = it->find("_0");
    // A null "_0" is refused just like an absent one.
    if (value == it->end() || value->is_null()) throw DecodeError("case member lacks \"_0\"");
    return {it.key(), &*value};
}

Json parse(const QByteArray& bytes) { return parseBounded(bytes, SIZE_MAX); }

Json parseBounded(const QByteArray& bytes, std::size_t maximumValues) {
    Json j;
    JsonDocumentBuilder builder(j, maximumValues);
    const bool parsed = Json::sax_parse(bytes.begin(), bytes.end(), &builder);
    // A limit stops the parse by returning false, just as bad syntax does, so the limits are
    // tested first to keep their own messages.
    if (builder.tooDeep()) throw DecodeError("JSON nested deeper than " + std::to_string(kMaximumDepth) + " levels");
    if (builder.tooLarge()) throw DecodeError("JSON holds more than " + std::to_string(maximumValues) + " values");
    if (!parsed || builder.errored() || j.is_discarded()) throw DecodeError("malformed JSON");
    return j;
}

QByteArray serialize(const Json& j) {
    // Indent -1 writes one line without spaces. The strict handler throws on a string that is not
    // valid UTF-8 instead of replacing or dropping bytes.
    const std::string text = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
    return QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace nuvra::json
