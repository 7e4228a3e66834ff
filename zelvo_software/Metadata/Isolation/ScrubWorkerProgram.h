#pragma once

#include <QString>

namespace nuvra {

// The helper program that reads files from outside in a process of its own.
struct ScrubWorkerProgram {
    // The one built beside this program when it runs from its build tree, else the installed one
    // (<prefix>/libexec/nuvra/nuvra-scrub-worker).
    static QString path();
};

}  // namespace nuvra
