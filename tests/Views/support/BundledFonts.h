#pragma once

#include <QString>

namespace nuvra::testing {

// Points fontconfig at the fonts bundled with the tests (DejaVu Sans and DejaVu Sans Mono) and nothing
// else, the generic families included, so that every screenshot is drawn with the same glyphs whatever
// the machine has installed or chose as its default. Call before the application object exists; the
// configuration file is written into `scratchFolder`.
bool useBundledFontsOnly(const QString& scratchFolder);

}  // namespace nuvra::testing
