// Whatever is typed as the domain, the upload's address is refused with a
// reason, or it is read by the transfers (libcurl's own URL parser, in the
// transfer module) as the server the domain names and nothing more, and its
// site is the folder the domain's path leads to once "." and ".." are
// followed, as the server is asked for it.

#include "publish/ftpupload.h"
#include "publish/site.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const QString &domain, const char *what, const QString &seen)
{
    // The domain as escapes, as it may hold NUL and other control characters.
    std::fprintf(stderr, "property broken: %s: %s (domain \"%s\")\n", what, seen.toUtf8().constData(),
                 domain.toUtf8().toPercentEncoding().constData());
    std::abort();
}

// The site a domain that makes an address must be, worked out apart from the
// transfers: the host in its ASCII form in lower case without a final dot,
// the port or 21, and the folders with "." and ".." followed.
QString expectedSite(const QString &domain)
{
    const DomainPlace place = domainPlace(domain);
    QString host = QString::fromLatin1(QUrl::toAce(QStringLiteral("ftp.") + place.host)).toLower();
    if (host.endsWith(u'.'))
        host.chop(1);
    const int port = place.port.isEmpty() ? 21 : place.port.mid(1).toInt();
    QStringList folders;
    for (const QString &folder : place.folders) {
        if (folder == QStringLiteral(".."))
            folders.isEmpty() ? void() : folders.removeLast();
        else if (folder != QStringLiteral("."))
            folders << folder;
    }
    return QStringLiteral("ftp://%1:%2/%3")
        .arg(host)
        .arg(port)
        .arg(folders.isEmpty() ? QString() : folders.join(u'/') + u'/');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString domain = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const QString url = ftpUploadUrl(domain, &why);
    if (url.isEmpty() == why.isEmpty())
        fail(domain, "an address and a reason, or neither", url + u'|' + why);
    if (url.isEmpty()) {
        if (!why.endsWith(QStringLiteral("Nothing was uploaded.")))
            fail(domain, "a refusal that does not say nothing was uploaded", why);
        return 0;
    }
    QString unread;
    const QString site = ftpSiteKey(url, &unread);
    if (site.isEmpty())
        fail(domain, "an address the transfers do not read", url + u'|' + unread);
    const QString expected = expectedSite(domain);
    if (site != expected)
        fail(domain, "a site other than the domain's", site + QStringLiteral(" instead of ") + expected);
    return 0;
}
