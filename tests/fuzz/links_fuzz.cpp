// Navigation links and element style strings as the palette makes them, written
// into a document and read back: each comes back as it was made, or the
// palette refuses it before it is stored.

#include "blog/document.h"
#include "blog/elementstyle.h"
#include "blog/navigationlink.h"

#include <QString>
#include <QStringList>

#include <array>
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

// The input as texts cut at the byte 0xFF, which no UTF-8 text holds.
QList<QString> textsOf(const uint8_t *data, size_t size)
{
    QList<QString> texts;
    const char *begin = reinterpret_cast<const char *>(data);
    const char *start = begin;
    for (const char *p = begin; p != begin + size; ++p) {
        if (uint8_t(*p) == 0xFF) {
            texts.append(QString::fromUtf8(start, p - start));
            start = p + 1;
        }
    }
    texts.append(QString::fromUtf8(start, begin + size - start));
    return texts;
}

BlogDocument readBack(const BlogDocument &blog)
{
    BlogDocument again;
    require(readBlogDocument(writeBlogDocument(blog), again).prefsRecord, "a written blog is a document");
    return again;
}

void linksRoundTrip(const QList<QString> &texts)
{
    // Texts in pairs: a label and an address typed, each stored as the palette stores a link.
    QStringList links(1, QString());
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2) {
        const QString &label = texts.at(i);
        const QString &typed = texts.at(i + 1);
        if (label.isEmpty() || !refusedInLabel(label).isNull() || !refusedInAddress(typed).isNull())
            continue;
        const QString address = storedAddress(typed);
        const QString link = composeLink(label, address);
        const NavigationLink split = splitLink(link);
        require(split.label == label, "a link's label reads back as typed");
        require(split.address == address, "a link's address reads back as stored");
        require(linkLabel(link) == label, "the navigation bar shows the label typed");
        storeLink(links, hasLinks(links) ? int(links.size()) : 0, link);
    }
    BlogDocument blog;
    blog.linkString = links;
    require(readBack(blog).linkString == blog.linkString, "the links read back from the document as stored");
}

void styleRoundTrip(const QList<QString> &texts, const uint8_t *data, size_t size)
{
    static const std::array<const char *, 3> styles {"normal", "bold", "italic"};
    static const std::array<const char *, 5> families {"sans-serif", "serif", "cursive", "fantasy", "monospace"};
    static const std::array<const char *, 3> alignments {"left", "center", "right"};
    if (size < 6)
        return;
    // The size is typed text: the last text, or what follows the six bytes that choose the rest.
    const QString sizeText = texts.size() > 1
        ? texts.last()
        : QString::fromUtf8(reinterpret_cast<const char *>(data) + 6, qsizetype(size) - 6);
    const std::optional<FontSize> size_ = readFontSize(sizeText);
    if (!size_)
        return;
    StyleWords words;
    words.style = QString::fromLatin1(styles[data[0] % styles.size()]);
    words.size = size_->text;
    words.family = QString::fromLatin1(families[data[1] % families.size()]);
    words.color = {data[2], data[3], data[4]};
    words.alignment = QString::fromLatin1(alignments[data[5] % alignments.size()]);
    const QString styleString = makeStyleString(words);

    const ElementStyle style = readElementStyle(styleString);
    require(style.bold == (words.style == u"bold"), "the weight reads back");
    require(style.italic == (words.style == u"italic"), "the slant reads back");
    require(style.size == size_->points, "the size reads back");
    require(style.fontName == fontForFamily(words.family) && !style.fontName.isEmpty(), "the family reads back");
    require(style.color == words.color, "the colour reads back");
    require(style.alignment == int(data[5] % alignments.size()), "the alignment reads back");

    BlogDocument blog;
    blog.titleStyleString = styleString;
    blog.linkStyleString = styleString;
    const BlogDocument again = readBack(blog);
    require(again.titleStyleString == styleString && again.linkStyleString == styleString,
            "a style string reads back from the document as made");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QString> texts = textsOf(data, size);
    linksRoundTrip(texts);
    styleRoundTrip(texts, data, size);
    return 0;
}
