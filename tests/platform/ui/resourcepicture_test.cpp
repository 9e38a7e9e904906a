#include "platform/ui/resourcepicture.h"
#include "platform/ui/controls.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Accessor {
    const char *file;
    platform::Picture (*picture)();
    QSize size;
    bool transparent;
};

// The placeholders serve the 128 by 128 well and the 710 by 120 one, both drawn
// from the top-left corner: one picture of 710 by 128 covers both.
const Accessor kAccessors[] = {
    {"missingpict.jpg", ResourcePicture::missingpict, {710, 128}, false},
    {"emptyimage.jpg", ResourcePicture::emptyimage, {710, 128}, false},
    {"inspector.png", ResourcePicture::inspector, {34, 34}, true},
    {"saved.png", ResourcePicture::saved, {34, 34}, true},
    {"saveme.png", ResourcePicture::saveme, {34, 34}, true},
    {"inspectortools.png", ResourcePicture::inspectortools, {230, 27}, false},
    {"linkHilited.png", ResourcePicture::linkHilited, {44, 26}, false},
    {"pageHilited.png", ResourcePicture::pageHilited, {44, 26}, false},
    {"textHilited.png", ResourcePicture::textHilited, {44, 26}, false},
    {"serverHilited.png", ResourcePicture::serverHilited, {44, 26}, false},
    {"rssHilited.png", ResourcePicture::rssHilited, {44, 26}, false},
    {"blogicon64.png", ResourcePicture::blogicon64, {64, 64}, true},
    {"bigimagewell.jpg", ResourcePicture::bigimagewell, {720, 130}, false},
    {"littleimagewell.jpg", ResourcePicture::littleimagewell, {146, 146}, false},
};

const QString kResources = QStringLiteral(NUVARI_RESOURCES);

class ResourcePictures : public ::testing::Test {
protected:
    void SetUp() override { ResourcePicture::clearCache(); }
    void TearDown() override
    {
        ResourcePicture::setResourcesFolder({});
        ResourcePicture::clearCache();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ResourcePictures, eachIsAFileOfItsSizeLoadedOnceAndShared)
{
    ResourcePicture::setResourcesFolder(kResources);
    for (const Accessor &a : kAccessors) {
        SCOPED_TRACE(a.file);
        const QString path = QDir(kResources).filePath(QString::fromLatin1(a.file));
        // The ".jpg" pictures are real JPEG files, the others PNG.
        EXPECT_EQ(QImageReader(path).format(), path.endsWith(QStringLiteral(".jpg")) ? "jpeg" : "png");
        const platform::Picture first = a.picture();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->size(), a.size);
        EXPECT_EQ(a.picture(), first);
        EXPECT_EQ(a.picture(), first);
        // The icons stand on the window's own background.
        EXPECT_EQ(qAlpha(first->pixel(0, 0)), a.transparent ? 0 : 255);
    }
}

TEST_F(ResourcePictures, aMissingFileIsTriedAgainUntilItIsBack)
{
    for (const QString &name : QDir(kResources).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(kResources).filePath(name), dir.filePath(name)));
    const QString file = dir.filePath(QStringLiteral("missingpict.jpg"));
    const QString aside = dir.filePath(QStringLiteral("aside.jpg"));
    ASSERT_TRUE(QFile::rename(file, aside));

    ResourcePicture::setResourcesFolder(dir.filePath(QStringLiteral("no such folder")));
    EXPECT_FALSE(ResourcePicture::emptyimage());
    ResourcePicture::setResourcesFolder(dir.path());
    EXPECT_TRUE(ResourcePicture::emptyimage());
    EXPECT_FALSE(ResourcePicture::missingpict());
    EXPECT_FALSE(ResourcePicture::missingpict());

    // Not a picture: the same as no file.
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_FALSE(ResourcePicture::missingpict());

    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(aside, file));
    const platform::Picture back = ResourcePicture::missingpict();
    ASSERT_TRUE(back);
    const QImage loaded = *back;

    // Once loaded, a change to the file is not seen until the next run.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("littleimagewell.jpg")), file));
    EXPECT_EQ(ResourcePicture::missingpict(), back);
    EXPECT_EQ(*ResourcePicture::missingpict(), loaded);
}

TEST_F(ResourcePictures, theFourIconsShowTheWindowBackgroundWhereTheyAreWhite)
{
    // Every picture a white pixel beside a red one, kept exact as PNG whatever
    // the name says: pictures are read by their content.
    QImage sample(2, 1, QImage::Format_RGB32);
    sample.setPixel(0, 0, qRgb(255, 255, 255));
    sample.setPixel(1, 0, qRgb(255, 0, 0));
    for (const Accessor &a : kAccessors) {
        const QString path = dir.filePath(QString::fromLatin1(a.file));
        ASSERT_TRUE(sample.save(path, "PNG"));
    }
    ResourcePicture::setResourcesFolder(dir.path());

    QWidget window;
    window.resize(20, 10);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *canvas = new platform::Canvas(&window);
    canvas->setGeometry(0, 0, 2, 1);

    for (const Accessor &a : kAccessors) {
        SCOPED_TRACE(a.file);
        canvas->setBackdrop(a.picture());
        const QImage shown = window.grab().toImage();
        EXPECT_EQ(shown.pixel(0, 0), a.transparent ? qRgb(0, 128, 0) : qRgb(255, 255, 255));
        EXPECT_EQ(shown.pixel(1, 0), qRgb(255, 0, 0));
    }
}

TEST_F(ResourcePictures, picturesDecodedAheadAreTheOnesTheAccessorsGive)
{
    QStringList all;
    for (const Accessor &a : kAccessors)
        all << QString::fromLatin1(a.file);
    ResourcePicture::setResourcesFolder(kResources);
    QList<QImage> direct;
    for (const Accessor &a : kAccessors)
        direct << *a.picture();
    ResourcePicture::clearCache();

    // Decoded on their own thread, with the white of the icons made see-through
    // there too, and then shared as if loaded on first use.
    ResourcePicture::loadAhead(all);
    for (qsizetype i = 0; i < std::ssize(kAccessors); ++i) {
        SCOPED_TRACE(kAccessors[i].file);
        const platform::Picture picture = kAccessors[i].picture();
        ASSERT_TRUE(picture);
        EXPECT_EQ(*picture, direct[i]);
        EXPECT_EQ(kAccessors[i].picture(), picture);
    }

    // Pictures asked for ahead from a folder no longer in use are not kept, and
    // one missing ahead is looked for again when it is wanted.
    ResourcePicture::clearCache();
    for (const QString &name : {QStringLiteral("saved.png"), QStringLiteral("missingpict.jpg")})
        ASSERT_TRUE(QFile::copy(QDir(kResources).filePath(name), dir.filePath(name)));
    ResourcePicture::loadAhead(all);
    ResourcePicture::setResourcesFolder(dir.path());
    EXPECT_FALSE(ResourcePicture::inspector());
    ResourcePicture::loadAhead({QStringLiteral("emptyimage.jpg")});
    EXPECT_TRUE(ResourcePicture::saved());
    ASSERT_TRUE(QFile::copy(QDir(kResources).filePath(QStringLiteral("emptyimage.jpg")),
                            dir.filePath(QStringLiteral("emptyimage.jpg"))));
    const platform::Picture empty = ResourcePicture::emptyimage();
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, direct[1]);
}
