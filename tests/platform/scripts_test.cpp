/*
 * Checks the table of numbered scripts. storeScript puts a function under a number, and runScript
 * calls it with the given parameters, answering an empty text when no script is stored.
 */
#include "platform/scripts.h"

#include <gtest/gtest.h>

using platform::runScript;
using platform::storeScript;

namespace {
// A script that tells what it was given: each parameter's kind and text.
QString describe(const QVariantList &parameters, QString *)
{
    QStringList seen;
    for (const QVariant &p : parameters)
        seen << QString::fromLatin1(p.typeName()) + u':' + p.toString();
    return seen.join(u' ');
}
} // namespace

TEST(Scripts, parametersArriveInOrderAsIntegersOrTexts)
{
    storeScript(7001, describe);
    EXPECT_EQ(runScript(7001, {}), QString());
    // An integer arrives as int, while a double and a bool arrive already turned into texts.
    EXPECT_EQ(runScript(7001, {QStringLiteral("a"), 5, 2.5, true}),
              QStringLiteral("QString:a int:5 QString:2.5 QString:true"));
    // An empty script is stored over 7001, so describe does not stay there after this test.
    storeScript(7001, {});
}

TEST(Scripts, aNumberWithoutAScriptAnswersNothingAndSaysWhy)
{
    QString reason;
    // The reason pointer is filled only when asked for; here it must not stay empty.
    EXPECT_EQ(runScript(7002, {QStringLiteral("a")}, &reason), QString());
    EXPECT_FALSE(reason.isEmpty());
}
