#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/picture.h"
#include "platform/ui/window.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtGlobal>

// The image trimmer: two wells the size of a blog's masthead (710 by 120) and
// entry picture (128 by 128). A JPEG dropped on a well or opened into it is
// dragged until the wanted part shows; Export... saves what the well shows as
// a JPEG file and gives it to the blog in the main window.
class mediapal : public platform::WindowOf<QMainWindow, mediapal> {
public:
    mediapal();

    // ---- the wells' pictures and where they stand ----
    // An offset is the picture's top-left corner in its well: (0, 0) on the
    // well's corner, negative to show parts further right or down.
    platform::Picture thepic; // the entry-image well's picture
    qint32 theTop = 0;
    qint32 theLeft = 0;
    platform::Picture themast; // the masthead well's picture
    qint32 mastLeft = 0;
    qint32 mastTop = 0;
    // Where the latest press in either well was, in that well's coordinates.
    qint32 lastX = 0;
    qint32 lastY = 0;

    // ---- controls, in creation order ----
    platform::Canvas *Canvas4 = nullptr; // the masthead well's frame
    platform::Canvas *Canvas1 = nullptr; // the masthead well
    QPushButton *PushButton3 = nullptr; // Open...
    QPushButton *PushButton2 = nullptr; // Close
    QPushButton *PushButton1 = nullptr; // Export...
    QLabel *StaticText1 = nullptr;
    platform::Canvas *Canvas3 = nullptr; // the program's icon
    QLabel *StaticText2 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // Masthead
    QRadioButton *RadioButton2 = nullptr; // Entry Image
    platform::Canvas *Canvas5 = nullptr; // the entry-image well's frame
    platform::Canvas *Canvas2 = nullptr; // the entry-image well

    platform::AnchorArea *content() const { return m_content; }

    // ---- building ----
    void Layout() override;
    void CreateControls() override;
    void CreateControls0();
    void AddMenuHandlers() override;

    // ---- the masthead well ----
    void Canvas1_Open();
    void Canvas1_DropObject(const QString &file);
    bool Canvas1_MouseDown(int x, int y);
    void Canvas1_MouseDrag(int x, int y);
    void Canvas1_MouseUp(int x, int y);
    void Canvas1_Paint(QPainter &g);

    // ---- the entry-image well ----
    void Canvas2_Open();
    void Canvas2_DropObject(const QString &file);
    bool Canvas2_MouseDown(int x, int y);
    void Canvas2_MouseDrag(int x, int y);
    void Canvas2_MouseUp(int x, int y);
    void Canvas2_Paint(QPainter &g);

    // ---- buttons and menu ----
    void PushButton3_Action();
    void PushButton2_Action();
    void PushButton1_Action();
    bool FileClose_Action();

    // What Tools > Graphics... does when an entry is selected: the entry-image
    // well, its frame and "Entry Image" become usable, and neither radio
    // button is on until the user picks a well.
    void readyForEntryPicture();

    // What a well shows right now, pixel for pixel: its picture where it
    // stands (following a drag in progress) over the cleared background.
    QImage wellContent(const platform::Canvas *well) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // One well's controls and the properties that hold its picture.
    struct Well {
        platform::Canvas *canvas;
        QRadioButton *radio;
        platform::Picture &picture;
        qint32 &left;
        qint32 &top;
    };
    Well masthead();
    Well entryImage();

    void loadInto(Well well, const QString &file);
    void openInto(Well well);
    bool press(Well well, int x, int y);
    void drag(Well well, int x, int y);
    void release(Well well, int x, int y);
    void paintWell(const platform::Canvas *well, QPainter &g) const;
    void exportWell(Well well);

    platform::AnchorArea *m_content = nullptr;
    // The well whose picture is being dragged, and where the pointer is now.
    const platform::Canvas *m_dragged = nullptr;
    qint32 m_dragX = 0;
    qint32 m_dragY = 0;
};
