#include "blog/ui/main.h"

#include "platform/ui/resourcepicture.h"
#include "platform/files.h"

#include <QFileInfo>

// The two picture wells: the entry picture and the masthead.

namespace {

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// With an entry selected, the redraw shows emptyimage for "" and for a folder alike.
platform::Picture redrawnPicture(const QString &path)
{
    if (path.isEmpty() || isFolder(path))
        return ResourcePicture::emptyimage();
    return platform::fileExists(path) ? platform::loadPicture(path) : ResourcePicture::missingpict();
}

// A dropped picture becomes the well's path and picture, and goes into the blog.
void takeDrop(Main *main, platform::Canvas *well, QString &path, const QString &file)
{
    // A dragged file that is gone by the time it lands changes nothing.
    if (!platform::fileExists(file))
        return;
    path = platform::fileFromPath(file);
    well->setBackdrop(platform::loadPicture(path));
    main->setToSave();
    main->updateEntry();
}

} // namespace

platform::Picture Main::listedPicture(const QString &path)
{
    if (path.isEmpty())
        return ResourcePicture::emptyimage();
    if (isFolder(path))
        return nullptr;
    // A file that opens as no picture leaves the well blank.
    return platform::fileExists(path) ? platform::loadPicture(path) : ResourcePicture::missingpict();
}

void Main::Canvas1_Open()
{
    Canvas1->acceptFileDrop(QStringLiteral("image/jpeg"));
    // A picture dropped with no entry selected could be stored nowhere.
    Canvas1->DropAllowed = [this] { return hasSelectedEntry(); };
}

void Main::Canvas1_DropObject(const QString &file)
{
    takeDrop(this, Canvas1, imagepath, file);
}

void Main::Canvas2_Open()
{
    Canvas2->acceptFileDrop(QStringLiteral("image/jpeg"));
}

void Main::Canvas2_DropObject(const QString &file)
{
    // With no entry selected, updateEntry makes it the blog's masthead.
    takeDrop(this, Canvas2, mastheadPath, file);
}

void Main::drawMasthead()
{
    if (!hasSelectedEntry()) {
        if (blogmasthead.isEmpty()) {
            Canvas2->setBackdrop(ResourcePicture::emptyimage());
            return;
        }
        mastheadPath = blogmasthead;
        Canvas2->setBackdrop(listedPicture(mastheadPath));
        return;
    }
    Canvas2->setBackdrop(redrawnPicture(mastheadPath));
    Canvas1->setBackdrop(redrawnPicture(imagepath));
}
