#pragma once

#include "blog/document.h"
#include "blog/ftppassword.h"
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
    QString blogmasthead;
    QString selectedBlog;
    bool dataHasChanged = false;
    QString publishedBlog;
    bool editEntry = false;
    QString domainpath;
    int articleLength = 0;
    QColor thebgColor = QColor(0, 0, 0);
    QString prevEntryName;
    QString mastStyleString;
    QString bodyStyleString;
    QString titleStyleString;
    QString dateStyleString;
    QString smallStyleString;
    QString linkStyleString;
    QStringList fontBgColor = QStringList(6, QString());
    QString linkColorString;
    QStringList linkString = QStringList(1, QString());
    QString domainuser;
    QString domainpass;
    int articleCount = 0;
    QString timeZone;
    QString sidebarStyleString;
    QString sidebarSetting;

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
    void AddEntry_Action();
    void RemoveEntry_Action();
    void updateEntry();
    // Whether an entry is selected: the list has a selected row.
    bool hasSelectedEntry() const;
    // EntryDate shows the long date a date text names, or nothing.
    void showEntryDate(const QString &dateText);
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
    // What a well shows for a path when the selection changes: emptyimage for
    // "", nothing for a folder, missingpict for a missing file.
    static platform::Picture listedPicture(const QString &path);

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
    // A title or date still being typed in the list is part of the blog: it
    // goes into its row before the blog is saved or asked about.
    void finishListEdit();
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
    };
    // The blog document in a file; nothing, with why telling the user, for a
    // file that cannot be read or is no blog document. With textOnly, a file
    // that holds a zero byte near its start is refused unread.
    static std::optional<ReadDocument> readDocument(const QString &file, QString *why, bool textOnly = false);
    // Takes a document already read into the window.
    bool openBlog(const QString &file, ReadDocument &document);
    // Replaces the blog with a document already read (openDocument without the read).
    void openDocument(const QString &file, ReadDocument &document);
    // The blog's settings as its document holds them, without its rows.
    BlogDocument blogSettings() const;
    // Takes a blog's settings, without its rows, as the window's own.
    void setBlogSettings(const BlogDocument &blog);

    // ---- blog state ----
    void setToSave();
    void clearBlog();

    // ---- publishing and upload ----
    void publishBlog();
    void previewBlog(const QString &frontPage);
    void uploadBlog(const QString &frontPage);

    // ---- the inspector palette ----
    void speaktoinspector();
    void loadLinks();

private:
    platform::AnchorArea *m_content = nullptr;
    // The user changed the body since its entry was selected: only then is it
    // written back, so a body read from a document keeps its own line ends.
    bool m_bodyEdited = false;
    FtpPasswordKeeper m_passwords;
};
