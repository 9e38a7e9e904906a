/*
 * Checks how FtpPasswordKeeper keeps FTP passwords in the platform password store, using an
 * in-memory store that the fixture installs before each test and removes after it. Each test
 * drives keep and find, then looks at the store's entries directly to see what a later run would
 * find. It also switches the store's reachability off to see what the current keeper remembers on
 * its own. The keeper is expected to key entries by user and domain, and to delete only passwords
 * it has read. It should hold a password the store refuses for this run only, and report an
 * unreachable store just once.
 */
#include "blog/ftppassword.h"

#include "platform/passwordstore.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using Result = platform::PasswordStore::Result;

// A store in memory that can be made unreachable.
class MemoryStore : public platform::PasswordStore {
public:
    // Public so that tests can seed or inspect the store directly, as another run of the program
    // would see it.
    QHash<QString, QString> entries;
    bool reachable = true;
    int calls = 0;

    Result read(const QString &key, QString *password) override
    {
        ++calls;
        // An unreachable store fails every call before touching entries, so a failed write leaves
        // the stored passwords exactly as they were.
        if (!reachable)
            return Result::Unreachable;
        if (!entries.contains(key))
            return Result::NotFound;
        *password = entries.value(key);
        return Result::Done;
    }
    Result write(const QString &key, const QString &password) override
    {
        ++calls;
        if (!reachable)
            return Result::Unreachable;
        entries.insert(key, password);
        return Result::Done;
    }
    Result remove(const QString &key) override
    {
        ++calls;
        if (!reachable)
            return Result::Unreachable;
        entries.remove(key);
        return Result::Done;
    }
};

class FtpPassword : public ::testing::Test {
protected:
    // The keeper is given no store of its own, so the tests depend on this global hookup; it is
    // cleared in TearDown while store still exists.
    void SetUp() override { platform::setPasswordStore(&store); }
    void TearDown() override { platform::setPasswordStore(nullptr); }
    MemoryStore store;
    FtpPasswordKeeper keeper;
    const QString user = QStringLiteral("writer");
    const QString domain = QStringLiteral("example.com");
};

} // namespace

TEST_F(FtpPassword, isKeptUnderTheUserNameAndDomainAndFoundAgain)
{
    EXPECT_TRUE(keeper.keep(user, domain, QStringLiteral("s3cret")));
    EXPECT_EQ(store.entries.value(QStringLiteral("writer@example.com")), QStringLiteral("s3cret"));

    // A second keeper stands for a later run: it has seen nothing, so anything it finds must come
    // from the store.
    FtpPasswordKeeper nextRun;
    QString found;
    EXPECT_TRUE(nextRun.find(user, domain, &found));
    EXPECT_EQ(found, QStringLiteral("s3cret"));
    // A user with no stored password still counts as found, with an empty password; only an
    // unreachable store makes find fail.
    EXPECT_TRUE(nextRun.find(QStringLiteral("other"), domain, &found));
    EXPECT_EQ(found, QString());
}

TEST_F(FtpPassword, anEmptiedPasswordRemovesOnlyOneThisRunKnows)
{
    store.entries.insert(FtpPasswordKeeper::key(user, domain), QStringLiteral("unseen"));
    // The store holds a password this keeper never read, so keeping an empty one must not delete
    // that entry.
    EXPECT_TRUE(keeper.keep(user, domain, QString()));
    EXPECT_TRUE(store.entries.contains(FtpPasswordKeeper::key(user, domain)))
        << "a password this run never saw (a store locked at opening) stays";

    QString found;
    ASSERT_TRUE(keeper.find(user, domain, &found));
    // Once find has read the password, keeping an empty one removes it from the store.
    EXPECT_TRUE(keeper.keep(user, domain, QString()));
    EXPECT_FALSE(store.entries.contains(FtpPasswordKeeper::key(user, domain)));
}

TEST_F(FtpPassword, anUnreachableStoreIsToldOnce)
{
    store.reachable = false;
    QString found = QStringLiteral("typed this run");
    // With the store unreachable, keep and find both fail, and find leaves its output untouched.
    EXPECT_FALSE(keeper.keep(user, domain, found));
    EXPECT_FALSE(keeper.find(QStringLiteral("another"), domain, &found));
    EXPECT_EQ(found, QStringLiteral("typed this run"));
    // tellUnreachable answers true only the first time, so the user is told once per keeper.
    EXPECT_TRUE(keeper.tellUnreachable());
    EXPECT_FALSE(keeper.tellUnreachable());
}

TEST_F(FtpPassword, onlyThisRunKeepsAPasswordTheStoreCannotTake)
{
    store.reachable = false;
    // A password the store refused is held by this keeper alone, and a new keeper cannot find it.
    EXPECT_FALSE(keeper.keep(user, domain, QStringLiteral("typed")));
    QString found;
    EXPECT_TRUE(keeper.find(user, domain, &found)) << "the blog opened again later in this run";
    EXPECT_EQ(found, QStringLiteral("typed"));
    FtpPasswordKeeper nextRun;
    EXPECT_FALSE(nextRun.find(user, domain, &found));

    // Emptied by the user, it is forgotten.
    EXPECT_TRUE(keeper.keep(user, domain, QString()));
    EXPECT_FALSE(keeper.find(user, domain, &found));

    // Once the store takes it, the store has the only copy.
    EXPECT_FALSE(keeper.keep(user, domain, QStringLiteral("typed")));
    store.reachable = true;
    // After the store has taken the password, find reads the store rather than a copy, so a change
    // made elsewhere wins.
    EXPECT_TRUE(keeper.keep(user, domain, QStringLiteral("stored")));
    store.entries.insert(FtpPasswordKeeper::key(user, domain), QStringLiteral("changed elsewhere"));
    ASSERT_TRUE(keeper.find(user, domain, &found));
    EXPECT_EQ(found, QStringLiteral("changed elsewhere"));
}
