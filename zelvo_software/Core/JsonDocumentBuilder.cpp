#include "Core/JsonDocumentBuilder.h"

#include <algorithm>

#include "Core/JsonLimits.h"

namespace nuvra::json {

namespace {

// A key is looked for among this many members before it is added; past them a scan per key would make the
// parse quadratic, so the rest are added at once and repeats merged when the object closes.
constexpr std::size_t kScannedMembers = 32;
// Cancellation is tested once per this many values.
constexpr std::size_t kValuesPerCancellationTest = 4096;

// The ordered object's own list of members, appended to without the scan of its insert.
using Members = Json::object_t::Container;

// Merges the members of a repeated key as the ordered object's own insert would have: the first place is
// kept, with the last value.
void mergeRepeatedKeys(Members& members) {
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return members[a].first < members[b].first; });
    std::vector<bool> dropped(members.size(), false);
    bool repeated = false;
    for (std::size_t k = 0; k < order.size();) {
        std::size_t end = k + 1;
        while (end < order.size() && members[order[end]].first == members[order[k]].first) ++end;
        if (end - k > 1) {
            repeated = true;
            members[order[k]].second = std::move(members[order[end - 1]].second);
            for (std::size_t d = k + 1; d < end; ++d) dropped[order[d]] = true;
        }
        k = end;
    }
    if (!repeated) return;
    Members kept;
    kept.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        if (!dropped[i]) kept.emplace_back(members[i].first, std::move(members[i].second));
    members.swap(kept);
}

}  // namespace

JsonDocumentBuilder::JsonDocumentBuilder(Json& result, std::size_t maximumValues)
    : m_root(result), m_token(CancellationToken::current()), m_maximumValues(maximumValues) {}

void JsonDocumentBuilder::tick() {
    if (++m_events % kValuesPerCancellationTest == 0) m_token.throwIfCancelled();
}

Json* JsonDocumentBuilder::place(Json&& value) {
    tick();
    m_tooLarge = m_events > m_maximumValues;
    if (m_tooLarge) return nullptr;
    if (m_open.empty()) {
        m_root = std::move(value);
        return &m_root;
    }
    Json& parent = *m_open.back();
    if (parent.is_array()) {
        Json::array_t& array = parent.get_ref<Json::array_t&>();
        array.push_back(std::move(value));
        return &array.back();
    }
    *m_member = std::move(value);
    return m_member;
}

bool JsonDocumentBuilder::enter(Json&& container) {
    m_tooDeep = m_open.size() >= std::size_t(kMaximumDepth);
    if (m_tooDeep) return false;
    Json* slot = place(std::move(container));
    if (!slot) return false;
    m_open.push_back(slot);
    return true;
}

void JsonDocumentBuilder::leave() { m_open.pop_back(); }

bool JsonDocumentBuilder::null() { return place(nullptr) != nullptr; }

bool JsonDocumentBuilder::boolean(bool value) { return place(value) != nullptr; }

bool JsonDocumentBuilder::number_integer(Json::number_integer_t value) { return place(value) != nullptr; }

bool JsonDocumentBuilder::number_unsigned(Json::number_unsigned_t value) { return place(value) != nullptr; }

bool JsonDocumentBuilder::number_float(Json::number_float_t value, const std::string&) {
    return place(value) != nullptr;
}

bool JsonDocumentBuilder::string(std::string& value) { return place(Json(value)) != nullptr; }

bool JsonDocumentBuilder::binary(Json::binary_t& value) { return place(Json::binary(value)) != nullptr; }

bool JsonDocumentBuilder::start_object(std::size_t) { return enter(Json::object()); }
bool JsonDocumentBuilder::start_array(std::size_t) { return enter(Json::array()); }

bool JsonDocumentBuilder::end_object() {
    Members& members = m_open.back()->get_ref<Json::object_t&>();
    if (members.size() > kScannedMembers) mergeRepeatedKeys(members);
    leave();
    return true;
}

bool JsonDocumentBuilder::end_array() {
    leave();
    return true;
}

bool JsonDocumentBuilder::key(std::string& name) {
    Members& members = m_open.back()->get_ref<Json::object_t&>();
    if (members.size() < kScannedMembers) {
        for (auto& member : members) {
            if (member.first == name) {
                m_member = &member.second;
                return true;
            }
        }
    }
    members.emplace_back(name, nullptr);
    m_member = &members.back().second;
    return true;
}

}  // namespace nuvra::json
