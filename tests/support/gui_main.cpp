#include <QApplication>

#include <gtest/gtest.h>

#include "tests/support/fresh_process.h"
#include "tests/support/own_lock_folder.h"

int main(int argc, char **argv)
{
    useOwnLockFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests type into the dialogs they drive: Qt's own, whatever the desktop offers.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return testProgramStatus(RUN_ALL_TESTS());
}
