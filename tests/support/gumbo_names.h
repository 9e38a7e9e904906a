#pragma once

// Tag names as browsers read them, for the pages gumbo parses in the tests.
// gumbo 0.10 itself ends elements by name otherwise than browsers in three
// steps of building the tree; the test programs link it with those steps
// done the browsers' way (gumbo_names.cpp, linked as tests/CMakeLists.txt says).

#include <gumbo.h>

#include <string>

namespace gumbonames {

// The name of the tag whose text is `tag` ("<name ...>" or "</name ...>") as
// the HTML tokenizer reads it, in UTF-8: up to a tab, line feed, form feed,
// carriage return (a line feed to the tokenizer), space, "/" or ">"; ASCII
// letters in lower case, a NUL as U+FFFD, any other character as it is.
std::string tagName(GumboStringPiece tag);

// An element's name as a browser holds it, for a name gumbo does not know
// too; an SVG or MathML element's prefixed with "svg " or "math ".
std::string elementName(const GumboElement &element);

} // namespace gumbonames
