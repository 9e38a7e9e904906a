#pragma once

#include "inspector/ui/colorswatch.h"
#include "platform/ui/controls.h"
#include "platform/ui/textfield.h"
#include "platform/ui/updownarrows.h"
#include "platform/ui/window.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <optional>

class Main;

// The inspector palette: a floating window beside the main window that shows
// the blog's server, entry, front-page, style and link settings on five panes
// and writes each committed change back into the main window's blog.
//
// Reach it through Inspection::instance() only to open it (the inspector
// button and Tools > Inspector); code that works on the palette only while it
// is open asks Inspection::openInstance(), which is null while it is closed
// and never makes one.
class Inspection : public platform::WindowOf<QWidget, Inspection> {
public:
    Inspection();

    // The panes, in page order of PagePanel1.
    enum Pane { ServerPane = 0, EntryPane = 1, FrontPagePane = 2, StylePane = 3, LinksPane = 4 };
    // The columns of theLinks: a link's label and its address.
    enum LinkColumn { LabelColumn = 0, AddressColumn = 1 };
    // Heights and titles of the panes, in page order.
    static int paneHeight(int pane);
    static QString paneTitle(int pane);
    // The pane a release on the tool strip at x chooses; -1 to the right of it.
    static int paneAt(int x);

    // ---- properties: what the palette holds until it commits ----
    QString domainpath;
    QString domainuser;
    QString domainpass;
    QString blogmasthead;
    QString imagepath;
    QString mastheadpath;
    QColor theBgColor = QColor(0, 0, 0);
    QColor theFontColor = QColor(0, 0, 0);
    QColor theFontBgColor = QColor(0, 0, 0);
    // True while the palette's own code fills its popups and check boxes.
    bool editOff = false;

    // ---- controls, in creation order ----
    // The tool strip and the page panel.
    platform::Canvas *Canvas1 = nullptr;
    platform::Canvas *Canvas3 = nullptr;
    platform::Canvas *Canvas4 = nullptr;
    platform::Canvas *Canvas5 = nullptr;
    platform::Canvas *Canvas6 = nullptr;
    platform::Canvas *Canvas7 = nullptr;
    QFrame *Line1 = nullptr;
    QStackedWidget *PagePanel1 = nullptr;
    // Page 0: server.
    QLabel *StaticText1 = nullptr;
    platform::TextField *TheDomainpath = nullptr;
    QLabel *StaticText2 = nullptr;
    platform::TextField *TheUsername = nullptr;
    QLabel *StaticText3 = nullptr;
    platform::TextField *ThePassword = nullptr;
    // Page 1: the selected entry.
    QLabel *StaticText4 = nullptr;
    platform::TextField *EntryName = nullptr;
    QLabel *StaticText16 = nullptr;
    platform::TextField *EntryDate = nullptr;
    QLabel *StaticText17 = nullptr;
    platform::TextField *EntryImage = nullptr;
    QFrame *Separator3 = nullptr;
    QPushButton *PushButton2 = nullptr;
    QLabel *StaticText18 = nullptr;
    platform::TextField *EntryMasthead = nullptr;
    QPushButton *PushButton3 = nullptr;
    // Page 2: the front page.
    QLabel *StaticText6 = nullptr;
    QLabel *StaticText7 = nullptr;
    platform::TextField *ArticleCount = nullptr;
    QLabel *StaticText8 = nullptr;
    platform::TextField *ArticleLength = nullptr;
    platform::TextField *TheMasthead = nullptr;
    QLabel *StaticText15 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QFrame *Separator2 = nullptr;
    ColorSwatch *bgColor = nullptr;
    QLabel *StaticText5 = nullptr;
    QCheckBox *bgColorOn = nullptr;
    QFrame *Separator4 = nullptr;
    platform::UpDownArrows *UpDownArrows1 = nullptr;
    platform::UpDownArrows *UpDownArrows2 = nullptr;
    QComboBox *TimeZonePopup = nullptr;
    QLabel *StaticText23 = nullptr;
    // Page 3: the style of one page element.
    QLabel *StaticText9 = nullptr;
    ColorSwatch *fontColor = nullptr;
    QComboBox *fontAlignment = nullptr;
    QCheckBox *fontBgColorOn = nullptr;
    QFrame *Separator1 = nullptr;
    QLabel *StaticText10 = nullptr;
    QLabel *StaticText11 = nullptr;
    QComboBox *fontFamily = nullptr;
    QLabel *StaticText19 = nullptr;
    QLabel *StaticText20 = nullptr;
    QComboBox *selectElement = nullptr;
    QFrame *Separator5 = nullptr;
    QLabel *StaticText21 = nullptr;
    QComboBox *fontStyle = nullptr;
    QLabel *StaticText12 = nullptr;
    platform::TextField *fontSize = nullptr;
    ColorSwatch *fontBgColor = nullptr;
    platform::UpDownArrows *fontSizeArrows = nullptr;
    // Page 4: the navigation links.
    QLabel *StaticText13 = nullptr;
    QLabel *StaticText22 = nullptr;
    platform::TextField *theLink = nullptr;
    QLabel *StaticText14 = nullptr;
    platform::TextField *theURL = nullptr;
    platform::ListBox *theLinks = nullptr;
    QPushButton *addLink = nullptr;
    QPushButton *removeLink = nullptr;

    // ---- building and the window's own events ----
    void Layout() override;
    void CreateControls() override;
    void CreateControls0();
    void CreateControls1();
    void Event_Open() override;
    void Event_Close() override;
    bool isPalette() const override { return true; }

    // The palette's height; its width stays 230.
    void setPaletteHeight(int height);

    // ---- tool strip ----
    void Canvas1_MouseUp(int x, int y);
    bool Canvas1_MouseDown(int x, int y);
    void PagePanel1_Change();

    // ---- server, entry and front-page inputs ----
    bool TheDomainpath_KeyDown(const QString &key);
    void TheDomainpath_LostFocus();
    bool TheUsername_KeyDown(const QString &key);
    void TheUsername_LostFocus();
    bool ThePassword_KeyDown(const QString &key);
    void ThePassword_LostFocus();
    bool EntryName_KeyDown(const QString &key);
    void EntryName_LostFocus();
    void ArticleCount_LostFocus();
    bool ArticleCount_KeyDown(const QString &key);
    void ArticleLength_LostFocus();
    bool ArticleLength_KeyDown(const QString &key);
    void PushButton1_Action();
    bool EntryDate_KeyDown(const QString &key);
    void EntryDate_LostFocus();
    bool EntryImage_KeyDown(const QString &key);
    void EntryImage_LostFocus();
    void PushButton2_Action();
    void bgColor_MouseUp(int x, int y);
    void bgColorOn_Action();
    bool EntryMasthead_KeyDown(const QString &key);
    void EntryMasthead_LostFocus();
    void PushButton3_Action();
    void UpDownArrows1_Down();
    void UpDownArrows1_Up();
    void UpDownArrows2_Down();
    void UpDownArrows2_Up();
    void TimeZonePopup_Change();

    // ---- colour swatches ----
    bool fontColor_MouseDown(int x, int y);
    void fontColor_Open();
    void fontColor_Paint(QPainter &g);
    bool bgColor_MouseDown(int x, int y);
    void bgColor_Open();
    void bgColor_Paint(QPainter &g);
    bool fontBgColor_MouseDown(int x, int y);
    void fontBgColor_Open();
    void fontBgColor_Paint(QPainter &g);

    // ---- style pane (inspection_style.cpp) ----
    void fontColor_MouseUp(int x, int y);
    void fontAlignment_Change();
    void fontBgColorOn_Action();
    void fontFamily_Change();
    void selectElement_Change();
    void fontStyle_Change();
    void fontSize_LostFocus();
    bool fontSize_KeyDown(const QString &key);
    void fontBgColor_MouseUp(int x, int y);
    void fontSizeArrows_Down();
    void fontSizeArrows_Up();
    void getTypeElement(const QString &element);
    void makeStyleString();
    void setAfontSize(int size);
    void setFontBgColor(const QString &element);
    bool getFontBgColor(const QString &element);

    // ---- links pane (inspection_links.cpp) ----
    void theLink_LostFocus();
    bool theLink_KeyDown(const QString &key);
    void theURL_LostFocus();
    bool theURL_KeyDown(const QString &key);
    bool theLinks_DragReorderRows(int oldPosition, int newPosition);
    void theLinks_Change();
    void theLinks_Open();
    void addLink_Action();
    void removeLink_Action();
    void updateTheLinks();
    // Fills the links list from the blog's navigation links, and redraws the
    // main window's navigation preview.
    void loadLinks(Main &main);

    // ---- loading and committing ----
    // Fills the palette from the blog in the main window; writes nothing back.
    void loadFrom(Main &main);
    // Writes every value of the server, entry and front-page panes that
    // differs from the blog back into it, and marks the blog changed once
    // when anything was written.
    void inspectorspeaks();
    void getTimeZone(const QString &zone);

    // Whether a key is one of the two that commit a text field (Enter, Return).
    static bool isCommitKey(const QString &key);

    // The text field being typed in: the one holding the keyboard focus,
    // with text the user changed. A field the user has left was committed
    // then, so no other can hold text the blog lacks. Null when none.
    platform::TextField *fieldBeingTyped() const;
    // That field is committed as leaving it would commit it, with the same
    // checks and messages, and keeps the focus.
    void finishTyping();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A text field's KeyDown: Enter and Return run its commit; no key is withheld.
    bool commitOnKey(const QString &key, void (Inspection::*commit)());
    // Whether a commit may still reach the blog: not once the palette is closing.
    bool mayCommit() const;
    // Steps a number field; a text that is no whole number is put back to the blog's value.
    void stepNumber(platform::TextField *field, int step, std::optional<int> floor, int blogValue);
    // Places a control on a page of PagePanel1 at its designed place in window coordinates.
    void putOnPage(int page, QWidget *control, QRect designed);
    // The open-file dialog for a JPEG picture; "" when cancelled.
    static QString chooseJpeg();

    platform::AnchorArea *m_content = nullptr;
};
