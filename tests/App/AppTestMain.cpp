#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

// The shell's tests build windows and menus: a widget application on the offscreen platform, with a
// private temporary base as every test program has.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir base;
    if (!base.isValid()) return 2;
    if (qEnvironmentVariableIsEmpty("NUVRA_TEMP_BASE")) qputenv("NUVRA_TEMP_BASE", base.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
