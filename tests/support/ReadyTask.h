#pragma once

#include <QCoroTask>
#include <utility>

namespace nuvra::testing {

// A task that has already finished with `value`: a fake panel's answer given at once.
template <typename T>
QCoro::Task<T> readyTask(T value) {
    co_return std::move(value);
}

}  // namespace nuvra::testing
