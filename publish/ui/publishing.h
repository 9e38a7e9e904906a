#pragma once

#include <QString>

class Main;

// Publishing the blog the main window holds as a site, the offer to view it,
// and its upload. The window's Publish and Upload commands reach these through
// upperLayers().

// Asks for a folder (and a domain while the blog has none), writes the site
// there, tells what could not be written or copied, then offers to view it.
void publishBlog(Main &main);
// Offers to open a published front page in the web browser.
void previewBlog(const QString &frontPage);
// Sends the folder publishing wrote beside the chosen page, then the page, to
// the blog's FTP server over one login, and shows each step in ProgressWindow
// while the upload runs. The window closes when the upload ends; what failed
// is then told in one message that names each item and the reason.
void uploadBlog(Main &main, const QString &frontPage);
