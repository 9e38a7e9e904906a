/*
 * Checks that moduleFunction gives null for a module that is not installed, and for a function a
 * module lacks. In both cases the reason text it fills names which one is missing. It gives a
 * pointer for a function that exists.
 */
#include "platform/modules.h"

#include <gtest/gtest.h>

// A module or function that is not there gives nothing and says which, never a crash.
TEST(Modules, aMissingModuleOrFunctionGivesNothingAndTellsWhich)
{
    const struct {
        const char *module;
        const char *function;
        const char *why;
    } cases[] = {
        {"nuvari_gone", "nuvariMovieSize", "The module \u201cnuvari_gone\u201d is not installed"},
        {"nuvari_movies", "nuvariGone", "The module \u201cnuvari_movies\u201d has no function nuvariGone."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QString why;
        EXPECT_EQ(platform::moduleFunction(QString::fromLatin1(c.module), c.function, &why), nullptr);
        EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.why))) << why.toStdString();
    }
    // Called without the reason pointer, so that argument may be left out.
    EXPECT_NE(platform::moduleFunction(QStringLiteral("nuvari_movies"), "nuvariMovieSize"), nullptr);
}
