#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/CancellationToken.h"
#include "Core/JsonCodec.h"

namespace nuvra::json {

// Builds a parsed document from the library's SAX events, as its own document builder does, with four
// differences a hostile document needs: an array or object that would open past kMaximumDepth stops the
// parse before any of that depth is built; a value past `maximumValues` stops it too (a few bytes of
// "{}," cost tens in memory); a member is added in constant time (the ordered object scans
// every key it holds on each insert, so one object of a million keys took quadratic time), a repeated key
// still keeping its first place and taking the last value; and a long parse sees cancellation.
class JsonDocumentBuilder {
public:
    explicit JsonDocumentBuilder(Json& result, std::size_t maximumValues = SIZE_MAX);

    bool null();
    bool boolean(bool value);
    bool number_integer(Json::number_integer_t value);
    bool number_unsigned(Json::number_unsigned_t value);
    bool number_float(Json::number_float_t value, const std::string& text);
    bool string(std::string& value);
    bool binary(Json::binary_t& value);
    bool start_object(std::size_t elements);
    bool key(std::string& name);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        m_errored = true;
        return false;
    }

    bool tooDeep() const noexcept { return m_tooDeep; }
    bool tooLarge() const noexcept { return m_tooLarge; }
    bool errored() const noexcept { return m_errored; }

private:
    // Null when the value would pass the bound.
    Json* place(Json&& value);
    bool enter(Json&& container);
    void leave();
    void tick();

    Json& m_root;
    std::vector<Json*> m_open;  // the objects and arrays being filled, outermost first
    Json* m_member = nullptr;   // the value slot of the key just read
    CancellationToken m_token;
    std::size_t m_events = 0;
    std::size_t m_maximumValues;
    bool m_tooDeep = false;
    bool m_tooLarge = false;
    bool m_errored = false;
};

}  // namespace nuvra::json
