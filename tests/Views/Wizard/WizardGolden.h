#pragma once

// Golden comparison for the wizard's and the workspace's pictures. A picture that was never recorded
// (NUVRA_UPDATE_GOLDENS=1 records it) is reported and not compared; a recorded one must match.

#include <QFileInfo>
#include <cstdio>

#include "Views/support/GoldenImage.h"

#define WIZARD_EXPECT_GOLDEN(widget, name)                                                                \
    do {                                                                                                  \
        const QString wizardGoldenName = (name);                                                          \
        if (qEnvironmentVariableIsEmpty("NUVRA_UPDATE_GOLDENS") &&                                        \
            !QFileInfo::exists(QStringLiteral(NUVRA_FIXTURES_DIR "/goldens/%1.png").arg(wizardGoldenName))) \
            std::printf("[golden] not recorded yet: %s\n", qPrintable(wizardGoldenName));                 \
        else                                                                                              \
            EXPECT_TRUE(::nuvra::testing::matchesGolden((widget), wizardGoldenName));                     \
    } while (false)
