#include "support/fresh_process.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

// A part ends its process with no tidying up, or is stopped: the test that ran
// it is left with no folder of the part's, and with the part's words.

namespace {

struct TestParts : ::testing::Test {
    void SetUp() override
    {
        if (testPart() == QStringLiteral("set-up fails"))
            FAIL() << "the part's set-up failed here";
    }
};

} // namespace

TEST_F(TestParts, whatAPartMadeInItsTemporaryFolderGoesHoweverItEnds)
{
    // Each part makes a folder as a fixture does and notes where, then ends.
    if (!testPart().isEmpty()) {
        QTemporaryDir made;
        QFile note(qEnvironmentVariable("NUVARI_TEST_NOTE"));
        if (!made.isValid() || !note.open(QIODevice::WriteOnly) || note.write(QFile::encodeName(made.path())) < 0)
            endTestPart(1);
        note.close();
        if (testPart() == QStringLiteral("ends"))
            endTestPart(7);
        if (testPart() == QStringLiteral("is killed"))
            ::raise(SIGKILL);
        for (;;)
            ::pause();
    }
    struct Case {
        const char *part;
        int seconds;
        int status;
    };
    // Long enough for the part to start and note its folder before it is stopped,
    // also under the address checks on a busy computer.
    const Case cases[] = {{"ends", 60, 7}, {"is killed", 60, kPartCrashed}, {"waits", 15, kPartWaited}};
    QTemporaryDir notes;
    ASSERT_TRUE(notes.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        const QString note = notes.filePath(QString::fromUtf8(c.part));
        EXPECT_EQ(runTestPart(QString::fromUtf8(c.part), c.seconds, {QStringLiteral("NUVARI_TEST_NOTE=") + note}),
                  c.status);
        QFile noted(note);
        ASSERT_TRUE(noted.open(QIODevice::ReadOnly)) << "the part never noted its folder";
        const QFileInfo made(QFile::decodeName(noted.readAll()));
        EXPECT_TRUE(made.isAbsolute());
        EXPECT_FALSE(made.exists()) << made.filePath().toStdString();
        EXPECT_FALSE(QFileInfo::exists(made.path())) << made.path().toStdString();
    }
}

TEST_F(TestParts, aPartWhoseSetUpFailsSaysWhyInTheTestsOutput)
{
    ::testing::internal::CaptureStdout();
    const int status = runTestPart(QStringLiteral("set-up fails"), 60);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, kPartNotPlayed);
    EXPECT_NE(output.find("the part's set-up failed here"), std::string::npos) << output;
}
