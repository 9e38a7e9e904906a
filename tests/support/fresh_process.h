#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

// Work a window test must run as another program, or must be able to stop
// should it wait for ever, runs in the test program started afresh, running
// only the current test and playing one part of it. A test process with
// windows is never forked for it: the copy keeps only the thread that forked,
// and the first painting that hands work to Qt's threads waits for ever.
//
// The test plays its parts at its start:
//     if (testPart() == QStringLiteral("other upload"))
//         endTestPart(upload());
// and runs them where it needs them: runTestPart("other upload", 60).
//
// A part ends its process at once, its fixture's destructors never run: what
// it makes in the temporary folder (QDir::tempPath(), where QTemporaryDir
// goes) lands in a folder of the part's own, which goes once the part has
// ended, however it ended. What the part writes comes out in the test's
// output, the test framework's words only where something failed, so that a
// part that fails says why.

// What runTestPart answers where the part gave no exit status of its own.
enum : int {
    kPartWaited = -1, // it ran past its time and was stopped
    kPartCrashed = -2, // a signal ended it
    kPartNotPlayed = -3, // the test ended without playing it (its set-up failed, or no such part)
};

namespace testpart_detail {
inline const char kVariable[] = "NUVARI_TEST_PART";
// The status a test program that was to play a part ends with where it did not.
constexpr int kNotPlayedStatus = 125;
} // namespace testpart_detail

// The part of the current test this process was started to play; "" in a run of the tests.
inline QString testPart()
{
    return qEnvironmentVariable(testpart_detail::kVariable);
}

// Ends the process that played a part, its answer the exit status (0 to 124).
// Nothing is tidied up here: the part's temporary folder is removed for it.
[[noreturn]] inline void endTestPart(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}

// What the test program answers once its tests ran: a process started to
// play a part that ends here never played it.
inline int testProgramStatus(int testsStatus)
{
    return testPart().isEmpty() ? testsStatus : testpart_detail::kNotPlayedStatus;
}

// Starts this test program afresh to run the current test playing `part`,
// with `environment` (NAME=value) added to this process's own, and answers the
// part's exit status, or one of the codes above. What it writes to its output
// and its error output comes out in this process's; of the test framework's
// words, only its failures.
inline int runTestPart(const QString &part, int seconds, const QStringList &environment = {})
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Removed as this function returns, once the part's process has ended.
    QTemporaryDir temporary(QDir::tempPath() + u'/' + QCoreApplication::applicationName()
                            + QStringLiteral("-part-XXXXXX"));
    if (!temporary.isValid()) {
        ADD_FAILURE() << "no temporary folder for the part: " << temporary.errorString().toStdString();
        return kPartNotPlayed;
    }
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QString::fromLatin1(testpart_detail::kVariable), part);
    variables.insert(QStringLiteral("TMPDIR"), temporary.path());
    for (const QString &variable : environment)
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QProcess program;
    program.setProcessEnvironment(variables);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // What this process wrote before comes out before the part's words.
    std::fflush(nullptr);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2")
                       .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name())),
                   QStringLiteral("--gtest_brief=1")});
    if (!program.waitForStarted(-1))
        return kPartNotPlayed;
    if (!program.waitForFinished(seconds * 1000)) {
        program.kill();
        program.waitForFinished(-1);
        return kPartWaited;
    }
    if (program.exitStatus() == QProcess::CrashExit)
        return kPartCrashed;
    return program.exitCode() == testpart_detail::kNotPlayedStatus ? kPartNotPlayed : program.exitCode();
}
