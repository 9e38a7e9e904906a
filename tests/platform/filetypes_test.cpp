/*
 * Checks the table that FileTypes::Initialize builds and the lookups that read it. The first test
 * pins the six entries in order, each with its exact extension string, type code and creator code.
 * The second maps paths to type names by extension and checks filters. A filter is a
 * semicolon-separated list of type names that decides which paths it accepts and which name
 * patterns it gives. Both tests call Initialize before any lookup.
 */
#include "platform/filetypes.h"

#include <gtest/gtest.h>

TEST(FileTypes, registersTheSixTypesExactlyAsListed)
{
    FileTypes::Initialize();
    struct Row {
        const FileType *member;
        const char *name, *extensions, *type, *creator;
    };
    // The rows are in the order all() holds the types, so index i names both the row and the
    // entry.
    const Row rows[] = {
        {FileTypes::pVideoQuicktime, "video/quicktime", ".moov;.mov;.qt;.mov;.qt;.mqv", "MooV", "TVOD"},
        {FileTypes::pImageJpeg, "image/jpeg", ".jfif;.jpe;.jpeg;.jpg;.JPG", "JPEG", "????"},
        {FileTypes::pAudioMp3, "audio/mp3", ".mp3;.swa", "MPG3", "hook"},
        {FileTypes::pVideoM4a, "video/m4a", ".m4a", "M4A", "????"},
        {FileTypes::pTextPlain, "text/plain",
         ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt", "TEXT", "????"},
        {FileTypes::pVideoM4v, "video/m4v", ".m4v", "M4V", "????"},
    };
    ASSERT_EQ(FileTypes::all().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.member, nullptr);
        // The static member must point into all()'s own storage, and byName must give that same
        // pointer, so there is one object for each type.
        EXPECT_EQ(&FileTypes::all()[i], row.member);
        EXPECT_EQ(FileTypes::byName(QString::fromLatin1(row.name)), row.member);
        EXPECT_EQ(row.member->extensions, QString::fromLatin1(row.extensions));
        EXPECT_EQ(row.member->typeCode, QString::fromLatin1(row.type));
        EXPECT_EQ(row.member->creatorCode, QString::fromLatin1(row.creator));
    }
}

TEST(FileTypes, matchesFilesToTypesAndFilters)
{
    FileTypes::Initialize();
    struct Case {
        const char *path;
        const char *typeName;
    };
    // An extension matches in the case it is listed: ".java" matches "X.java" because the
    // extension is lowercase. A name that is only an extension, such as ".txt", and a name with no
    // dot both give an empty type name.
    const Case cases[] = {
        {"/b/notes.txt", "text/plain"},
        {"/b/notes.text", "text/plain"},
        {"/b/x.c", "text/plain"},
        {"/b/X.java", "text/plain"},
        {"/b/build.mak", "text/plain"},
        {"/p/a.jpg", "image/jpeg"},
        {"/p/a.JPG", "image/jpeg"},
        {"/p/a.jpeg", "image/jpeg"},
        {"/p/a.jpe", "image/jpeg"},
        {"/p/a.jfif", "image/jpeg"},
        {"/p/a.png", ""},
        {"/p/a.gif", ""},
        {"/m/a.mov", "video/quicktime"},
        {"/m/a.qt", "video/quicktime"},
        {"/m/a.moov", "video/quicktime"},
        {"/m/a.mqv", "video/quicktime"},
        {"/m/a.m4a", "video/m4a"},
        {"/m/a.mp3", "audio/mp3"},
        {"/m/a.swa", "audio/mp3"},
        {"/m/a.m4v", "video/m4v"},
        {"/b/myblog", ""},
        {"/b/.txt", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileTypes::typeNameOf(QString::fromLatin1(c.path)), QString::fromLatin1(c.typeName));
    }

    // The filter lists four type names; a path is accepted when its extension belongs to any of
    // them.
    const QString movies = QStringLiteral("video/quicktime;video/m4a;audio/mp3;video/m4v");
    for (const char *path : {"a.mov", "a.qt", "a.moov", "a.mqv", "a.m4a", "a.mp3", "a.swa", "a.m4v"})
        EXPECT_TRUE(FileTypes::accepts(movies, QString::fromLatin1(path))) << path;
    EXPECT_FALSE(FileTypes::accepts(QStringLiteral("video/quicktime"), QStringLiteral("a.m4v")));
    EXPECT_FALSE(FileTypes::accepts(QStringLiteral("image/jpeg"), QStringLiteral("a.png")));
    // a.png is accepted once image/png is in the list, though no entry in the table claims ".png".
    EXPECT_TRUE(FileTypes::accepts(QStringLiteral("image/jpeg;image/gif;image/png"), QStringLiteral("a.png")));
    // The type code "TEXT" accepts any name, even one with no extension, and its only pattern is
    // "*".
    EXPECT_TRUE(FileTypes::accepts(QStringLiteral("TEXT"), QStringLiteral("my blog")));
    EXPECT_EQ(FileTypes::namePatterns(QStringLiteral("TEXT")), QStringList {QStringLiteral("*")});
    // The patterns come from the extension list, one "*" plus extension each.
    EXPECT_TRUE(FileTypes::namePatterns(QStringLiteral("video/quicktime")).contains(QStringLiteral("*.mqv")));
}
