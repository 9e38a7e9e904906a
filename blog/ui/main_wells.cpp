#include "blog/ui/main.h"

// The two picture wells: the entry picture and the masthead.

void Main::Canvas1_Open() {}
void Main::Canvas1_DropObject(const QString &) {}
void Main::Canvas2_Open() {}
void Main::Canvas2_DropObject(const QString &) {}
void Main::drawMasthead() {}
