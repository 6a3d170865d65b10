// The main of every test program: Qt runs headless, the embedded engine gets its configuration.
#include "support/test_database.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // German output must not depend on it
    ::testing::InitGoogleTest(&argc, argv);
    kovaro::test::prepareTestEnvironment();
    return RUN_ALL_TESTS();
}
