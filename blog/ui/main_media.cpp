#include "blog/ui/main.h"

// Movie attachment and the link, image and movie tags.

bool Main::PodcastBtn_MouseUp(int, int) { return false; }
bool Main::PodcastBtn_MouseDown(int, int) { return true; }
bool Main::ToolsMovie_Action() { return false; }
bool Main::ToolsImage_Action() { return false; }
bool Main::ToolsLink_Action() { return false; }
void Main::makeMovie(const QString &) {}
void Main::makeImage(const QString &) {}
