#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Each test program gets its own private temporary base, so parallel runs never share a root
    // and nothing is left in the user's cache folder.
    QTemporaryDir base;
    if (!base.isValid()) return 2;
    if (qEnvironmentVariableIsEmpty("NUVRA_TEMP_BASE")) qputenv("NUVRA_TEMP_BASE", base.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
