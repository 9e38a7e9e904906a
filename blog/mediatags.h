#pragma once

#include <QSize>
#include <QString>
#include <QStringView>

// The HTML tags the editor's Tools commands put into an entry's text.
namespace mediatags {

// An attribute value in double quotes. Its & " < > become character
// references, so no file name or URL can end the value early or add another.
QString attributeValue(const QString &value);

// The movie tag for a movie of that frame size; the height leaves room for the controller.
QString movieTag(const QString &fileName, QSize frame);

QString imageTag(const QString &fileName);

// An anchor around the text that was selected ("" gives an empty anchor pair).
QString linkTag(const QString &url, const QString &linkedText);

// Whether the body's first "<" stands before the last of the first
// excerptLength characters: the front page's excerpt would then cut into the
// body's tags, and the editor warns to lower the length.
bool tagInExcerpt(QStringView body, int excerptLength);

} // namespace mediatags
