#pragma once

#include "blog/document.h"

// The large blog the benchmarks measure: 10,000 entries with bodies of about
// 2 KB (a file of about 20 MB), mostly ASCII, with the accents and punctuation
// a writer uses, all of which Mac OS Roman can represent; paragraphs end in
// carriage returns.
inline constexpr int kSampleEntries = 10'000;

inline QString sampleBody()
{
    const QString paragraph
        = QStringLiteral("Caf\u00e9 notes \u2014 the r\u00e9sum\u00e9 of a long day\u2019s walk along the river, "
                         "with <a href=\"http://example.com/photos\">photos</a> and a few thoughts on the weather, "
                         "the bridges and the \u00fcber-crowded market.\r");
    QString body;
    while (body.size() < 2000)
        body += paragraph;
    return body;
}

inline BlogDocument sampleBlog()
{
    const QString body = sampleBody();
    BlogDocument blog;
    blog.blogmasthead = QStringLiteral("/home/writer/Pictures/masthead.jpg");
    blog.rows.reserve(kSampleEntries);
    for (int i = 0; i < kSampleEntries; ++i) {
        blog.rows.append({QStringLiteral("Entry number %1").arg(i), QStringLiteral("12/14/2025"),
                          QStringLiteral("/home/writer/Pictures/entry%1.jpg").arg(i), body, QString(),
                          i % 10 == 0 ? QStringLiteral("/home/writer/Movies/clip%1.m4v").arg(i) : QString()});
    }
    blog.domainpath = QStringLiteral("www.example.com/blog");
    blog.domainuser = QStringLiteral("writer");
    blog.articleLength = 300;
    blog.articleCount = 5;
    blog.timeZone = QStringLiteral("GMT");
    blog.thebgColor = {255, 255, 255};
    blog.linkString = {QStringLiteral("Home,http://example.com"), QStringLiteral("About,http://example.com/about")};
    return blog;
}
