#include "blog/ui/main.h"

// Loading the blog's state into the inspector palette.

void Main::speaktoinspector() {}
void Main::loadLinks() {}
