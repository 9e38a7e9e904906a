/*
 * Keeps a registry of six document types, each with a name, extensions and two codes. It answers
 * which type a file's extension matches, whether a file passes a filter of type names joined by
 * ";", and which name patterns a file dialog should offer. Initialize() fills the registry and the
 * static pointers into it once. Before it runs, byName finds nothing, so a filter matches only
 * through "TEXT" and the GIF and PNG names. Lookups walk the registry in its fixed order, so the
 * first type listing an extension wins.
 */
#include "platform/filetypes.h"

#include <QFileInfo>

const FileType *FileTypes::pVideoQuicktime = nullptr;
const FileType *FileTypes::pImageJpeg = nullptr;
const FileType *FileTypes::pAudioMp3 = nullptr;
const FileType *FileTypes::pVideoM4a = nullptr;
const FileType *FileTypes::pTextPlain = nullptr;
const FileType *FileTypes::pVideoM4v = nullptr;

namespace {

// Image names that only a filter mentions: the image tag takes GIF and PNG files too.
const QStringList kUnregisteredImageExtensions
    = {QStringLiteral(".gif"), QStringLiteral(".GIF"), QStringLiteral(".png"), QStringLiteral(".PNG")};

std::vector<FileType> &registry()
{
    // Built on first use, whatever the order of static initialisation; the static pointers and
    // byName's results point into it.
    static std::vector<FileType> types;
    return types;
}

QString suffixOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Empty when there is no dot, or a dot only in first place: "notes" and ".profile" give "",
    // "a.tar.gz" gives ".gz". Folders are dropped first, so "/x.d/readme" gives "".
    return dot <= 0 ? QString() : name.mid(dot);
}

} // namespace

QStringList FileType::extensionList() const
{
    return extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool FileType::matches(const QString &path) const
{
    // Extensions compare without regard to letter case, as file names on the
    // desktop's usual media do; ".JPG" and ".jpg" are both listed anyway.
    const QString suffix = suffixOf(path);
    if (suffix.isEmpty())
        return false;
    for (const QString &ext : extensionList()) {
        if (ext.compare(suffix, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void FileTypes::Initialize()
{
    auto &types = registry();
    if (!types.empty())
        return;
    // The six pointers taken from back() stay valid only because the vector never grows past this
    // reservation; a seventh type needs a larger one.
    types.reserve(6);
    auto add = [&](const char *name, const char *extensions, const char *type, const char *creator) {
        types.push_back({QString::fromLatin1(name), QString::fromLatin1(extensions), QString::fromLatin1(type),
                         QString::fromLatin1(creator)});
        return &types.back();
    };
    pVideoQuicktime = add("video/quicktime", ".moov;.mov;.qt;.mov;.qt;.mqv", "MooV", "TVOD");
    pImageJpeg = add("image/jpeg", ".jfif;.jpe;.jpeg;.jpg;.JPG", "JPEG", "????");
    pAudioMp3 = add("audio/mp3", ".mp3;.swa", "MPG3", "hook");
    pVideoM4a = add("video/m4a", ".m4a", "M4A", "????");
    pTextPlain = add("text/plain", ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt",
                     "TEXT", "????");
    pVideoM4v = add("video/m4v", ".m4v", "M4V", "????");
}

const std::vector<FileType> &FileTypes::all()
{
    return registry();
}

const FileType *FileTypes::byName(const QString &name)
{
    for (const FileType &type : registry()) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

QString FileTypes::typeNameOf(const QString &path)
{
    for (const FileType &type : registry()) {
        if (type.matches(path))
            return type.name;
    }
    return {};
}

bool FileTypes::accepts(const QString &filter, const QString &path)
{
    const QStringList names = filter.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (name == QLatin1String("TEXT"))
            return true;
        if (const FileType *type = byName(name); type && type->matches(path))
            return true;
        if (name == QLatin1String("image/gif") || name == QLatin1String("image/png")) {
            // "image/gif".mid(6) is "gif", so the suffix wanted is ".gif", in any letter case.
            const QString wanted = QLatin1Char('.') + name.mid(6);
            if (suffixOf(path).compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QStringList FileTypes::namePatterns(const QString &filter)
{
    QStringList patterns;
    auto addExtension = [&](const QString &ext) {
        const QString pattern = QLatin1Char('*') + ext;
        if (!patterns.contains(pattern))
            patterns << pattern;
    };
    for (const QString &name : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Any file is wanted, so names before or after "TEXT" add nothing.
        if (name == QLatin1String("TEXT"))
            return {QStringLiteral("*")};
        if (const FileType *type = byName(name)) {
            for (const QString &ext : type->extensionList()) {
                addExtension(ext);
                // Each extension and its capitals, once: ".jpg" gives "*.jpg" and "*.JPG", and the
                // listed ".JPG" then adds nothing more.
                addExtension(ext.toUpper());
            }
        } else if (name == QLatin1String("image/gif") || name == QLatin1String("image/png")) {
            for (const QString &ext : kUnregisteredImageExtensions) {
                if (ext.compare(QLatin1Char('.') + name.mid(6), Qt::CaseInsensitive) == 0)
                    addExtension(ext);
            }
        }
    }
    return patterns;
}

QString FileTypes::dialogFilter(const QString &filter)
{
    const QStringList patterns = namePatterns(filter);
    if (patterns == QStringList {QStringLiteral("*")})
        return QStringLiteral("All files (*)");
    // "image/gif" gives "image/gif (*.gif *.GIF)"; a filter of unknown names only gives empty
    // parentheses.
    return QStringLiteral("%1 (%2)").arg(filter, patterns.join(QLatin1Char(' ')));
}
