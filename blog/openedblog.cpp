/*
 * Builds the BlogDocument held at start, after a reset and after opening a document. Each path
 * goes through resetBlog and settleStyles, so it always ends with every style filled and the link
 * colour taken from the link style.
 */
#include "blog/openedblog.h"

#include "blog/elementstyle.h"

BlogDocument firstBlog()
{
    BlogDocument blog;
    blog.articleCount = 5;
    return resetBlog(blog);
}

BlogDocument resetBlog(const BlogDocument &before)
{
    BlogDocument blog;
    // Only these three fields carry over; everything else starts from BlogDocument's own defaults.
    blog.articleCount = before.articleCount;
    blog.sidebarStyleString = before.sidebarStyleString;
    blog.sidebarSetting = before.sidebarSetting;
    blog.articleLength = 65;
    blog.timeZone = QStringLiteral("GMT");
    blog.thebgColor = {255, 255, 255};
    settleStyles(blog);
    return blog;
}

void fillDefaultStyles(BlogDocument &blog)
{
    // Pointers into blog pair each style field with its element, so one loop fills all seven.
    const struct {
        QString *style;
        PageElement element;
    } styles[] = {
        {&blog.mastStyleString, PageElement::Masthead},   {&blog.bodyStyleString, PageElement::Body},
        {&blog.titleStyleString, PageElement::Title},     {&blog.dateStyleString, PageElement::Date},
        {&blog.smallStyleString, PageElement::Small},     {&blog.linkStyleString, PageElement::Link},
        {&blog.sidebarStyleString, PageElement::Sidebar},
    };
    for (const auto &s : styles) {
        if (s.style->isEmpty())
            *s.style = defaultStyleString(s.element);
    }
}

void settleStyles(BlogDocument &blog)
{
    fillDefaultStyles(blog);
    // A link style holding color:RGB(0,0,255) gives the link colour "{color:RGB(0,0,255)}".
    blog.linkColorString = linkColorString(readElementStyle(blog.linkStyleString).colorText);
}

BlogDocument blogFromDocument(BlogDocumentReader &records, const BlogDocument &before)
{
    BlogDocument blog = resetBlog(before);
    // The records overwrite the reset values. Settling afterwards fills any style the document
    // left empty and replaces the link colour.
    records.putInto(blog);
    settleStyles(blog);
    return blog;
}
