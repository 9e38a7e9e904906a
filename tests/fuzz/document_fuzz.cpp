// The document reader on any text: it never fails, reading the text in two
// pieces gives what reading it whole gives, and a blog it reads is written
// and read back the same.

#include "blog/document.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);

    BlogDocument whole;
    const BlogDocumentReading reading = readBlogDocument(text, whole);

    // The first byte says where the text arrives cut in two; a file's pieces
    // are cut after a record's terminator.
    const qsizetype cut = text.left(data[0] % (text.size() + 1)).lastIndexOf(QChar(15)) + 1;
    BlogDocumentReader reader;
    reader.read(QStringView(text).left(cut));
    reader.read(QStringView(text).mid(cut));
    BlogDocument pieces;
    reader.putInto(pieces);
    require(reader.reading().prefsRecord == reading.prefsRecord, "pieces see the settings record as the whole does");
    require(reader.reading().masthead == reading.masthead, "pieces read the masthead record as the whole does");
    require(pieces == whole, "pieces read the blog the whole text gives");

    if (!reading.prefsRecord)
        return 0;
    BlogDocument again;
    const BlogDocumentReading second = readBlogDocument(writeBlogDocument(whole), again);
    require(second.prefsRecord, "a written blog is a document");
    require(again == whole, "a blog written and read back is the same blog");
    return 0;
}
