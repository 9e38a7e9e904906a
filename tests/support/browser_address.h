#pragma once

#include <QString>
#include <QUrl>

// An address from a page's href or src as a browser reads it against the
// page's own address. QUrl alone is no browser: a browser first drops
// controls and blanks at the ends and tabs and line ends anywhere, reads "\"
// as "/" and encodes the blanks inside. What it then takes for a scheme,
// QUrl takes for one too. An address no browser could read gives an invalid
// URL.
inline QUrl browserResolved(const QUrl &base, QString address)
{
    while (!address.isEmpty() && address.front().unicode() <= 0x20)
        address.remove(0, 1);
    while (!address.isEmpty() && address.back().unicode() <= 0x20)
        address.chop(1);
    address.remove(u'\t').remove(u'\n').remove(u'\r');
    address.replace(u'\\', u'/').replace(u' ', QStringLiteral("%20"));
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() ? base.resolved(url) : QUrl();
}
