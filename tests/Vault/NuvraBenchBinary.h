#pragma once

#include <QCoreApplication>
#include <QString>

namespace nuvra::testsupport {

// The command-line tool the vault tests drive, from the build tree beside the test program.
inline QString nuvraBenchBinary() {
    return QCoreApplication::applicationDirPath() + "/../bench/nuvra-bench/nuvra-bench";
}

}  // namespace nuvra::testsupport
