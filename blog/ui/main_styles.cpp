#include "blog/ui/main.h"

// Element style previews, the navigation preview and the sidebar setting.

void Main::applyStyles() {}
void Main::updateNavigation() {}
bool Main::useSidebar_MouseDown(int, int) { return true; }
bool Main::useSidebar_MouseUp(int, int) { return false; }
