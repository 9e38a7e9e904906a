#include "blog/ui/main.h"

// Writing and reading the blog document.

void Main::saveBlog(const QString &) {}
void Main::openBlog(const QString &) {}
