#pragma once

#include "platform/textencoding.h"

#include <QString>

#include <functional>

class Main;

// The main window lives in the blog layer, below the palette, the image
// trimmer, publishing and the application object, so it cannot call them by
// name. What it needs of them is held here: the application's shared state,
// which the layers above set and the window reads, and the commands the
// window's buttons and menu items hand on, which the application connects when
// it starts (NewAppInstance). A command left unconnected does nothing.
struct UpperLayers {
    // Whether the palette is open (App::inspectorIsOpen): the palette sets it.
    bool inspectorIsOpen = false;
    // The encodings documents are read and written in (App's preferences).
    TextEncoding openTextEncoding;
    TextEncoding saveTextEncoding;

    // The palette: loads the blog into it, opening it on first use (speaktoinspector).
    std::function<void(Main &)> loadPalette;
    // The open palette's values go into the blog (inspectorspeaks).
    std::function<void()> commitPalette;
    // Whether a palette field holds text typed and not yet committed (Inspection::fieldBeingTyped).
    std::function<bool()> paletteHoldsTyping;
    // The palette field being typed in is committed as leaving it would commit it (Inspection::finishTyping).
    std::function<void()> finishPaletteTyping;
    // Shows the image trimmer, made ready first for the selected entry's picture when one is.
    std::function<void(bool forEntryPicture)> showImageTrimmer;
    // Publishes the blog as a site (publishBlog).
    std::function<void(Main &)> publish;
    // Uploads a front page and the folder published beside it (uploadBlog).
    std::function<void(Main &, const QString &frontPage)> upload;
};

UpperLayers &upperLayers();
