#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QString installedFile(const char *name)
{
    return QDir(QStringLiteral(NUVARI_TEST_DATA "/../../resources/desktop")).filePath(QString::fromLatin1(name));
}

// One <mime-type> of the registration: its name, comment, parent types and globs.
struct Registered {
    QString type;
    QString comment;
    QStringList parents;
    QStringList globs;
};

QList<Registered> registration()
{
    QFile file(installedFile("nuvari-mime.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QList<Registered> types;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = xml.name();
        if (element == u"mime-type")
            types.append({xml.attributes().value(QStringLiteral("type")).toString(), {}, {}, {}});
        else if (types.isEmpty())
            continue;
        else if (element == u"comment")
            types.last().comment = xml.readElementText();
        else if (element == u"sub-class-of")
            types.last().parents << xml.attributes().value(QStringLiteral("type")).toString();
        else if (element == u"glob")
            types.last().globs << xml.attributes().value(QStringLiteral("pattern")).toString();
        else
            ADD_FAILURE() << "unexpected element " << element.toString().toStdString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return types;
}

} // namespace

// Installing the program adds one type, blog documents by their extension,
// which stay text to every program that reads text; no type the desktop
// already has is redefined, so no other file changes how the desktop sees it.
TEST(DesktopRegistration, addsOneTypeForBlogDocumentsAndRedefinesNone)
{
    const QList<Registered> types = registration();
    ASSERT_EQ(types.size(), 1);
    const Registered &blog = types.first();
    EXPECT_EQ(blog.type.toStdString(), "application/x-nuvari-blog");
    EXPECT_EQ(blog.comment.toStdString(), "Nuvari blog");
    EXPECT_EQ(blog.parents, QStringList {QStringLiteral("text/plain")});
    EXPECT_EQ(blog.globs, QStringList {QStringLiteral("*.blog")});
    EXPECT_FALSE(QMimeDatabase().mimeTypeForName(blog.type).isValid()) << "the desktop already defines it";
}

// The desktop offers the program for blog documents, and for no other file.
TEST(DesktopRegistration, offersTheProgramForBlogDocumentsOnly)
{
    QFile file(installedFile("nuvari.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList declared;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("MimeType="))
            declared = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    EXPECT_EQ(declared.join(QLatin1Char(';')).toStdString(), "application/x-nuvari-blog");
}
