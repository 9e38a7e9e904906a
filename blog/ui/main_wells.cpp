#include "blog/ui/main.h"

#include "platform/ui/resourcepicture.h"
#include "platform/files.h"

// The two picture wells: the entry picture and the masthead.

namespace {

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

platform::Picture Main::wellPicture(const QString &path, FolderShows folder)
{
    if (path.isEmpty())
        return ResourcePicture::emptyimage();
    // A path that gives no file reference names a folder.
    if (platform::fileFromPath(path).isEmpty()) {
        if (folder == FolderShows::Nothing)
            return nullptr;
        if (folder == FolderShows::EmptyImage)
            return ResourcePicture::emptyimage();
    }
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
        Canvas2->setBackdrop(wellPicture(mastheadPath, FolderShows::Nothing));
        return;
    }
    Canvas2->setBackdrop(wellPicture(mastheadPath, FolderShows::EmptyImage));
    Canvas1->setBackdrop(wellPicture(imagepath, FolderShows::EmptyImage));
}
