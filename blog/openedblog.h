#pragma once

#include "blog/document.h"

// Which blog the program holds before, across a reset and after opening a
// document: the one rule the main window and every other reader of documents
// (the publishing benchmark) follow, so that a document publishes the same
// whichever of them opened it.

// The blog a new main window starts with: 5 entries on the front page, the
// rest as a reset leaves it.
BlogDocument firstBlog();

// The empty untitled blog a reset leaves after `before`: 65-character
// excerpts, "GMT", a white page, no links, no fill colours, every element's
// default style and the link colour that style gives. Only the number of
// entries on the front page and the sidebar's style and setting stay as
// `before` has them.
BlogDocument resetBlog(const BlogDocument &before);

// Gives each empty style string its element's default.
void fillDefaultStyles(BlogDocument &blog);

// Fills the default styles and takes the link colour the link style names; a
// link colour the document holds is never read.
void settleStyles(BlogDocument &blog);

// The blog a document opens into after `before`: the records read over the
// reset of `before`, then the styles settled. The rows move over.
BlogDocument blogFromDocument(BlogDocumentReader &records, const BlogDocument &before = firstBlog());
