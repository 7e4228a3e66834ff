#pragma once

#include <QString>

namespace nuvra {

// The helper programs that read files from outside in processes of their own: pictures and documents, and
// movies (the only one that loads FFmpeg's libraries), and the gallery's documents and pictures.
struct ReadingChildProgram {
    // The one built beside this program when it runs from its build tree, else the installed one
    // (<prefix>/libexec/nuvra/nuvra-scrub-worker, nuvra-movie-worker, nuvra-preview-worker).
    static QString path();
    static QString moviePath();
    static QString previewPath();
};

}  // namespace nuvra
