#pragma once

// In every target's precompiled headers (NUVRA_COMMON_HEADERS): the JSON operations that Core/JsonCodec.h
// uses inline, which most files include. Clang instantiates them once, while making the precompiled header,
// instead of in each file that includes the codec (about a second a file).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace nuvra::json::instantiations {

inline nlohmann::ordered_json all(const char* key, std::string text, std::int64_t number, std::uint64_t count,
                                  double fraction, bool flag) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object[key] = std::move(text);
    object[key] = number;
    object[key] = count;
    object[key] = fraction;
    object[key] = flag;
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    array.push_back(std::move(object));
    for (const auto& item : array) {
        if (item.is_string()) text = item.get_ref<const std::string&>();
        if (item.is_boolean()) flag = item.get<bool>();
        if (item.is_number()) fraction = item.get<double>() + double(array.size());
    }
    return array;
}

}  // namespace nuvra::json::instantiations
