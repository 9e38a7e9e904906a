#include "app/filetypes.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QString installedFile(const char *name)
{
    return QDir(QStringLiteral(NUVARI_TEST_DATA "/../../resources/desktop")).filePath(QString::fromLatin1(name));
}

// One <mime-type> of the registration: its name, its aliases and its globs.
struct Registered {
    QString type;
    QStringList aliases;
    QSet<QString> globs;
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
        const QString element = xml.name().toString();
        const QString attribute = element == QLatin1String("glob") ? QStringLiteral("pattern")
                                                                  : QStringLiteral("type");
        const QString value = xml.attributes().value(attribute).toString();
        if (element == QLatin1String("mime-type"))
            types.append({value, {}, {}});
        else if (element == QLatin1String("alias") && !types.isEmpty())
            types.last().aliases << value;
        else if (element == QLatin1String("glob") && !types.isEmpty())
            types.last().globs << value;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return types;
}

} // namespace

TEST(DesktopRegistration, offersTheProgramOnlyTheDocumentsItOpens)
{
    // Handed any other type, the program would do nothing and say nothing.
    QFile file(installedFile("nuvari.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList declared;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("MimeType="))
            declared = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    EXPECT_EQ(declared.join(QLatin1Char(';')).toStdString(), "text/plain");
}

TEST(DesktopRegistration, namesEachTypeWithItsExtensionsUnderTheDesktopsOwnName)
{
    FileTypes::Initialize();
    const QList<Registered> types = registration();
    const QMimeDatabase desktop;
    for (const Registered &r : types) {
        SCOPED_TRACE(r.type.toStdString());
        // A type the desktop knows by another name would stand beside it as a rival.
        const QMimeType known = desktop.mimeTypeForName(r.type);
        if (known.isValid())
            EXPECT_EQ(known.name().toStdString(), r.type.toStdString());
    }
    for (const FileType &program : FileTypes::all()) {
        SCOPED_TRACE(program.name.toStdString());
        const auto it = std::find_if(types.cbegin(), types.cend(), [&](const Registered &r) {
            return r.type == program.name || r.aliases.contains(program.name);
        });
        ASSERT_NE(it, types.cend());
        for (const QString &extension : program.extensionList())
            EXPECT_TRUE(it->globs.contains(QLatin1Char('*') + extension.toLower())) << extension.toStdString();
    }
}
