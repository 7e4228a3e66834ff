#pragma once

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QString>
#include <optional>
#include <string>

#include "support/EnglishStringTable.h"

namespace nuvra::testing {

// The base font and language a window is drawn in. 10 pt is the suite's own base; 9 pt is what Qt gives
// DejaVu Sans where no desktop settings name a font, the window most plain Linux sessions show.
struct WindowLook {
    int basePoints;
    bool english;
};

inline constexpr WindowLook kWindowLooks[] = {{10, false}, {9, false}, {10, true}, {9, true}};

// "Area/what" for the suite's own base in Turkish, with "_9pt" and "_en" where the look differs.
inline QString goldenNameFor(const char* name, WindowLook look) {
    QString full = QString::fromUtf8(name);
    if (look.basePoints != 10) full += QStringLiteral("_%1pt").arg(look.basePoints);
    if (look.english) full += QStringLiteral("_en");
    return full;
}

inline std::string lookName(WindowLook look) {
    return std::string(look.english ? "English" : "Turkish") + std::to_string(look.basePoints) + "pt";
}

// Applies a look for the guard's lifetime: the application's font, and where asked the English string table
// with the English locale's dates and numbers, as an English session starts. Make it before the windows it
// is to apply to.
class ScopedWindowLook {
public:
    explicit ScopedWindowLook(WindowLook look) : m_previous(QApplication::font()) {
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), look.basePoints));
        if (look.english) {
            m_english.emplace();
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        }
    }
    ~ScopedWindowLook() {
        QApplication::setFont(m_previous);
        QLocale::setDefault(m_locale);
    }
    ScopedWindowLook(const ScopedWindowLook&) = delete;
    ScopedWindowLook& operator=(const ScopedWindowLook&) = delete;

private:
    QFont m_previous;
    QLocale m_locale;
    std::optional<EnglishStringTable> m_english;
};

}  // namespace nuvra::testing
