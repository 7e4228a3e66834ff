/*
 * Gets back the path that throwAboutItem nested in an error, by rethrowing the nested exception
 * and catching it by type.
 */
#include "Core/FailedItem.h"

namespace nuvra {

std::optional<QString> failedItemPath(const std::exception& error) {
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    // rethrow_nested calls std::terminate when nothing is nested, hence the pointer test.
    if (!nested || !nested->nested_ptr()) return std::nullopt;
    try {
        nested->rethrow_nested();
    } catch (const FailedItem& item) {
        return item.path;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace nuvra
