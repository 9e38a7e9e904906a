#include "platform/passwordstore.h"
#include "tests/support/mapped_libraries.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

using Result = platform::PasswordStore::Result;

// Runs against the throwaway secret service that scripts/test starts; tests
// running side by side keep apart by using keys of their own.
TEST(PasswordStore, keepsFindsReplacesAndRemovesAPassword)
{
    // Each test runs in a process of its own (ctest), so none asked for a password before.
    EXPECT_FALSE(libraryMapped("libqt6keychain")) << "the program starts without it";
    platform::PasswordStore &store = platform::passwordStore();
    const QString key = QStringLiteral("writer@") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString password = QStringLiteral("unchanged");

    ASSERT_EQ(store.read(key, &password), Result::NotFound) << "is the throwaway secret service running?";
    EXPECT_TRUE(libraryMapped("libqt6keychain"));
    EXPECT_EQ(password, QStringLiteral("unchanged"));

    ASSERT_EQ(store.write(key, QStringLiteral("s\u00e9same;\t1")), Result::Done);
    ASSERT_EQ(store.read(key, &password), Result::Done);
    EXPECT_EQ(password, QStringLiteral("s\u00e9same;\t1"));

    ASSERT_EQ(store.write(key, QStringLiteral("second")), Result::Done);
    ASSERT_EQ(store.read(key, &password), Result::Done);
    EXPECT_EQ(password, QStringLiteral("second"));

    EXPECT_EQ(store.remove(key), Result::Done);
    EXPECT_EQ(store.read(key, &password), Result::NotFound);
    EXPECT_EQ(store.remove(key), Result::Done) << "removing what is not there is no failure";
}
