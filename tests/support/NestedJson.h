#pragma once

#include <QByteArray>

namespace nuvra::test {

// `value` inside `depth` arrays, or objects with one member "a" each: a hostile reader's input, or
// the deepest document a reader takes.
inline QByteArray nestedJson(int depth, bool objects = false, const QByteArray& value = "1") {
    const QByteArray open = objects ? QByteArray(R"({"a":)") : QByteArray("[");
    const QByteArray close = objects ? QByteArray("}") : QByteArray("]");
    return open.repeated(depth) + value + close.repeated(depth);
}

}  // namespace nuvra::test
