#pragma once

#include "platform/ui/picture.h"

#include <QString>
#include <QStringList>

// The program's fixed artwork, loaded from the resources folder on first use
// and shared by every window for the rest of the run. A picture that cannot be
// loaded gives null and is tried again on the next call.
namespace ResourcePicture {

platform::Picture missingpict();
platform::Picture emptyimage();
platform::Picture inspector();
platform::Picture saved();
platform::Picture saveme();
platform::Picture inspectortools();
platform::Picture linkHilited();
platform::Picture pageHilited();
platform::Picture textHilited();
platform::Picture serverHilited();
platform::Picture rssHilited();
platform::Picture blogicon64();
platform::Picture bigimagewell();
platform::Picture littleimagewell();

// The resources folder: resources/ beside the program, or the installed
// share/nuvari/resources; "" when neither exists.
QString resourcesFolder();
// Points the accessors at another folder ("" restores the default).
void setResourcesFolder(const QString &folder);
// Forgets every loaded picture.
void clearCache();
// Starts decoding these pictures (file names in the resources folder) on a
// thread of their own, so that a window can be built meanwhile; the next
// accessor call takes them in, waiting for them if need be.
void loadAhead(const QStringList &fileNames);

} // namespace ResourcePicture
