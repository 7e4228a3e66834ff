#pragma once

#include <QLocale>
#include <QString>
#include <map>
#include <memory>
#include <mutex>

namespace nuvra {

// The one `T` made from each default locale that has been in effect, made on its first use there. The
// application sets its locale once at start; a test may draw one window in Turkish and the next in English.
// Each lives on for the references handed out.
template <typename T>
const T& perDefaultLocale() {
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<const T>> made;
    const QLocale locale;
    const std::lock_guard lock(guard);
    std::unique_ptr<const T>& one = made[locale.name()];
    if (!one) one = std::make_unique<const T>(locale);
    return *one;
}

}  // namespace nuvra
