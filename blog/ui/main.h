#pragma once

#include "blog/document.h"
#include "blog/ftppassword.h"
#include "platform/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTextEdit>

#include <optional>

struct BlogDocument;

namespace platform {
class MenuItem;
}

// The main window: the blog editor and the home of the blog in memory. The
// entries are the rows of the Blog list; everything else about the blog is a
// property of the window.
class Main : public platform::WindowOf<QMainWindow, Main> {
public:
    Main();

    // ---- the blog (file references are absolute path texts; "" = none) ----
    QString imagepath;
    QString mastheadPath;
    QString selectedEntry;
    QString openedBlog;
    QString selectedBlog;
    bool dataHasChanged = false;
    QString publishedBlog;
    bool editEntry = false;
    QString prevEntryName;

    // The blog's settings as one value, copied whole by open, save and publish
    // (blogSettings, setBlogSettings). Its rows stay empty: the entries are
    // the Blog list's. It holds a sixth fill colour, which no document does,
    // and leaves the page colour to thebgColor.
    BlogDocument settings = windowSettings();
    // The settings by the names the windows use.
    QString &blogmasthead = settings.blogmasthead;
    QString &domainpath = settings.domainpath;
    int &articleLength = settings.articleLength;
    QString &mastStyleString = settings.mastStyleString;
    QString &bodyStyleString = settings.bodyStyleString;
    QString &titleStyleString = settings.titleStyleString;
    QString &dateStyleString = settings.dateStyleString;
    QString &smallStyleString = settings.smallStyleString;
    QString &linkStyleString = settings.linkStyleString;
    QStringList &fontBgColor = settings.fontBgColor;
    QString &linkColorString = settings.linkColorString;
    QStringList &linkString = settings.linkString;
    QString &domainuser = settings.domainuser;
    QString &domainpass = settings.domainpass;
    int &articleCount = settings.articleCount;
    QString &timeZone = settings.timeZone;
    QString &sidebarStyleString = settings.sidebarStyleString;
    QString &sidebarSetting = settings.sidebarSetting;
    // The page colour, a QColor as the palette's swatch takes it.
    QColor thebgColor = QColor(0, 0, 0);

    // ---- controls, in creation order ----
    platform::ListBox *Blog = nullptr;
    QTextEdit *BlogEntry = nullptr;
    QPushButton *AddEntry = nullptr;
    QPushButton *RemoveEntry = nullptr;
    QLabel *Headline = nullptr;
    QLabel *EntryDate = nullptr;
    platform::Canvas *Canvas3 = nullptr;
    platform::Canvas *Canvas1 = nullptr;
    platform::Canvas *Canvas4 = nullptr;
    platform::Canvas *Canvas2 = nullptr;
    platform::Canvas *savedBtn = nullptr;
    platform::Canvas *savemeBtn = nullptr;
    platform::Canvas *inspectorBtn = nullptr;
    QPushButton *PublishBtn = nullptr;
    QLabel *mastheadtext = nullptr;
    QLabel *smalltext = nullptr;
    QLabel *linktext = nullptr;
    QFrame *Separator1 = nullptr;
    platform::CheckBox *PodcastBtn = nullptr;
    QLabel *moviename = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    platform::CheckBox *useSidebar = nullptr;
    QLabel *warningText = nullptr;
    QLabel *sidebartext = nullptr;

    platform::AnchorArea *content() const { return m_content; }

    // ---- building and the window's own events ----
    void Layout() override;
    void CreateControls() override;
    void CreateControls0();
    void AddMenuHandlers() override;
    void Event_Open() override;
    void Event_EnableMenuItems() override;
    bool Event_CancelClose() override;
    void Event_Close() override;

    // The File > Save item of the window's menu bar.
    platform::MenuItem *FileSave() const;

    // ---- entry list and editor ----
    bool Blog_DragReorderRows(int oldPosition, int newPosition);
    void Blog_Open();
    void Blog_Change();
    void Blog_CellAction(int row, int column);
    bool Blog_CellClick(int row, int column, int x, int y);
    void BlogEntry_TextChange();
    void BlogEntry_SelChange();
    // warningText shows while the body's first tag falls inside the front page's excerpt.
    void updateExcerptWarning();
    void AddEntry_Action();
    void RemoveEntry_Action();
    void updateEntry();
    // Whether an entry is selected: the list has a selected row.
    bool hasSelectedEntry() const;
    // EntryDate shows the long date a date text names, or nothing.
    void showEntryDate(const QString &dateText);
    // How the EntryDate label takes a date text that names no day.
    enum class NoDay { Clears, KeepsLastDay };
    // A new title or date text of the selected entry at row goes into its
    // cell, a title into selectedEntry and the Headline, a date into EntryDate
    // as its long date. An edit in the list ends as selecting the row again
    // would show it, so a date that names no day clears the label; the palette
    // shows the date as typed beside it, so there the label keeps the last day.
    void changeEntryText(int row, EntryCell cell, const QString &text, NoDay noDay);
    // Puts a stored body text (lines ended by carriage returns) into BlogEntry.
    void setBodyText(const QString &stored);
    // The body takes typing only while an entry is selected, and looks it.
    void setBodyEditable(bool editable);

    // ---- picture wells ----
    void Canvas1_Open();
    void Canvas1_DropObject(const QString &file);
    void Canvas2_Open();
    void Canvas2_DropObject(const QString &file);
    void drawMasthead();
    // What a well shows for a picture path: emptyimage for "", the picture of
    // an existing file (nothing when it opens as no picture), missingpict for a
    // missing file. A folder shows nothing when the selection fills the wells,
    // emptyimage when a well is redrawn or the palette stores a path, and
    // missingpict as the masthead of an opened blog.
    enum class FolderShows { Nothing, EmptyImage, MissingPicture };
    static platform::Picture wellPicture(const QString &path, FolderShows folder);

    // ---- document commands ----
    void savedBtn_MouseUp(int x, int y);
    bool savedBtn_MouseDown(int x, int y);
    void savemeBtn_Open();
    bool savemeBtn_MouseDown(int x, int y);
    void savemeBtn_MouseUp(int x, int y);
    void inspectorBtn_MouseUp(int x, int y);
    bool inspectorBtn_MouseDown(int x, int y);
    void PublishBtn_Action();
    bool FileSave_Action();
    bool FilePublish_Action();
    bool FileOpen_Action();
    bool FileNew_Action();
    bool FileClose_Action();
    bool ToolsInspector_Action();
    bool ToolsGraphics_Action();
    bool FileUpload_Action();
    // The save question, asked only while the blog has unsaved changes. The
    // command that asks goes on unless the answer is Cancel; a "Save" that
    // wrote nothing answers Cancel too.
    enum class SaveAnswer { NoChanges, Saved, DontSave, Cancel };
    SaveAnswer askToSave();
    // What is still being typed, a title or date in the list or a field of
    // the palette, is part of the blog: it goes in as leaving it would put it
    // there before the blog is saved, asked about, published or uploaded.
    void finishTyping();
    // Replaces the blog with the one in a blog document. Any other file, or
    // one that cannot be read, is refused with a message and the blog kept;
    // a file that holds a zero byte in its first 4 KB is refused unread.
    void openDocument(const QString &file);

    // ---- media attachment and tags ----
    bool PodcastBtn_MouseUp(int x, int y);
    bool PodcastBtn_MouseDown(int x, int y);
    bool ToolsMovie_Action();
    bool ToolsImage_Action();
    bool ToolsLink_Action();
    void makeMovie(const QString &file);

    // ---- styles, navigation, sidebar ----
    void applyStyles();
    // A preview control's alignment (a label 0 left, 1 centre, 2 right; BlogEntry
    // 1 left, 2 centre, 3 right) and text size (0 shows the control's default
    // size), as applyStyles sets them and the palette reads them back.
    int previewAlignment(const QWidget *control) const;
    void setPreviewAlignment(QWidget *control, int alignment);
    static int previewTextSize(const QWidget *control);
    static void setPreviewTextSize(QWidget *control, int size);
    void updateNavigation();
    bool useSidebar_MouseDown(int x, int y);
    bool useSidebar_MouseUp(int x, int y);

    // ---- the document file ----
    // Each answers whether the blog was written or read.
    bool saveBlog(const QString &file);
    bool openBlog(const QString &file);
    // What the user is told about a file that is no blog document.
    static QString notABlogDocument(const QString &file);
    // A blog document as read from its file, once for the check and the opening that follows it.
    struct ReadDocument {
        BlogDocumentReader records;
        bool exact = true; // every byte read as a character of the open encoding
        QByteArray digest; // the fingerprint of the bytes read
    };
    // The blog document in a file; nothing, with why telling the user, for a
    // file that cannot be read or is no blog document. A file that holds a
    // zero byte near its start is refused unread.
    static std::optional<ReadDocument> readDocument(const QString &file, QString *why);
    // Takes a document already read into the window.
    bool openBlog(const QString &file, ReadDocument &document);
    // Replaces the blog with a document already read (openDocument without the read).
    void openDocument(const QString &file, ReadDocument &document);
    // The blog's settings as its document holds them, without its rows.
    BlogDocument blogSettings() const;
    // The blog as a document or a site is written from it: the settings
    // without the password, and the rows of the Blog list.
    BlogDocument blogToWrite() const;
    // Takes a blog's settings, without its rows, as the window's own; the
    // window's sixth fill colour stays.
    void setBlogSettings(const BlogDocument &blog);

    // The blog's FTP password, kept in the credential store under its user
    // name and domain (for this run only when no store answers), never in its
    // document: a new one leaves nothing to save.
    void keepPassword(const QString &password);

    // ---- blog state ----
    void setToSave();
    void clearBlog();

    // ---- the inspector palette (publishing and upload: publish/ui/publishing.h) ----
    // Loads the blog into the palette, opening it on first use.
    void speaktoinspector();
    // After the blog changed: an open palette loads it again; a closed one stays closed.
    void reloadOpenPalette();

private:
    // The settings of a window before its Open event: a document's empty ones
    // with six fill colours.
    static BlogDocument windowSettings();

    platform::AnchorArea *m_content = nullptr;
    // The user changed the body since its entry was selected: only then is it
    // written back, so a body read from a document keeps its own line ends.
    bool m_bodyEdited = false;
    FtpPasswordKeeper m_passwords;
    // The document file as this window read or last wrote it: a save asks
    // before replacing a file that another program has written since.
    QByteArray m_documentDigest;
    bool mayReplaceDocument(const QString &file);
};
