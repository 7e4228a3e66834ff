#pragma once

#include <QString>

namespace nuvra {

// Where one of our helper programs is: the one built beside the running program when it runs from its
// build tree, else the installed one (<prefix>/libexec/nuvra/).
struct HelperProgram {
    static QString path(const QString& built, const QString& installed);
};

}  // namespace nuvra
