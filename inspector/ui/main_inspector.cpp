#include "blog/ui/main.h"

#include "app/ui/app.h"
#include "inspector/ui/inspection.h"

// Loading the blog's state into the inspector palette.

void Main::speaktoinspector()
{
    // The first use opens the palette; an open one is filled where it stands.
    Inspection::instance()->loadFrom(*this);
}

void Main::reloadOpenPalette()
{
    if (App::instance() && App::instance()->inspectorIsOpen)
        speaktoinspector();
}
