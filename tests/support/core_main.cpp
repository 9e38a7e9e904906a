/*
 * Test entry point: calls useOwnLockFolder before creating the QCoreApplication, then runs the
 * tests the command line selects.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "tests/support/own_lock_folder.h"

int main(int argc, char **argv)
{
    useOwnLockFolder();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
