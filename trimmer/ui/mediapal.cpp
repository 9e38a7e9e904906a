#include "trimmer/ui/mediapal.h"

#include "platform/ui/dialogparts.h"
#include "blog/ui/menubar1.h"
#include "platform/ui/resourcepicture.h"
#include "blog/ui/main.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "trimmer/trimming.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>

namespace {

const QSize kDesignSize(720, 397);
const QString kJpeg = QStringLiteral("image/jpeg");

QString quoted(const QString &text)
{
    return QStringLiteral("\u201c%1\u201d").arg(text);
}

// A picture file read for a well; null, with the reason, when it cannot be.
platform::Picture readPicture(const QString &path, QString *why)
{
    // A pipe or a device is never waited on: it is told as what it is.
    platform::PlainFileReading reading(path);
    QFile file;
    if (!reading.handTo(file)) {
        *why = reading.isPlain() ? reading.reason() : QStringLiteral("it is not a plain file, so it holds no picture.");
        return nullptr;
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // Refused before any of it is decoded: a picture beyond the reader's
    // memory limit would only fail later, with a less helpful reason.
    const QSize size = reader.size();
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit) {
        *why = QStringLiteral("at %1 by %2 pixels it is larger than Nuvari will load.")
                   .arg(size.width())
                   .arg(size.height());
        return nullptr;
    }
    QImage image = reader.read();
    if (!image.isNull())
        return std::make_shared<QImage>(std::move(image));
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        *why = QStringLiteral("it is not a picture.");
        break;
    case QImageReader::InvalidDataError:
        *why = QStringLiteral("the picture in it is damaged.");
        break;
    default:
        *why = reader.errorString();
        break;
    }
    return nullptr;
}

// Radio buttons turn each other off; turning the checked one off takes
// lifting that for the moment, or Qt keeps it on.
void turnOff(QRadioButton *radio)
{
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

// What a well shows: its background cleared, then its picture at its own size.
void drawWell(QPainter &g, QSize size, const QColor &background, const QImage *picture, QPoint at)
{
    g.fillRect(QRect(QPoint(0, 0), size), background);
    if (picture && !picture->isNull())
        g.drawImage(at, *picture);
}

} // namespace

mediapal::mediapal()
{
    setObjectName(QStringLiteral("mediapal"));
}

void mediapal::Layout()
{
    MenuBar1::instance()->attachTo(this);
    setWindowTitle(QStringLiteral("Graphics Trimmer"));
    m_content = new platform::AnchorArea(kDesignSize, this);
    setCentralWidget(m_content);
    // The designed sizes are those of the content area below the menu bar.
    const QSize bar(0, menuBar()->sizeHint().height());
    resize(kDesignSize + bar);
    setMinimumSize(QSize(64, 64) + bar);
    setMaximumSize(QSize(32000, 32000));
}

void mediapal::CreateControls()
{
    CreateControls0();
}

void mediapal::CreateControls0()
{
    using namespace dialogparts;
    using platform::bind;
    platform::AnchorArea *area = m_content;
    const QFont captions = platform::systemFont(12);

    area->place(Canvas4 = canvas("Canvas4", ResourcePicture::bigimagewell()), {-1, 97, 720, 130});
    // The wells lie above their frames: placed later, drawn later.
    area->place(Canvas1 = canvas("Canvas1", nullptr), {3, 102, 710, 120});
    Canvas1->Paint = [this](QPainter &g) { Canvas1_Paint(g); };
    Canvas1->DropObject = [this](const QString &file) { Canvas1_DropObject(file); };
    Canvas1->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
    Canvas1->MouseDrag = [this](int x, int y) { Canvas1_MouseDrag(x, y); };
    Canvas1->MouseUp = [this](int x, int y) { Canvas1_MouseUp(x, y); };

    area->place(PushButton3 = button("PushButton3", QStringLiteral("Open..."), captions), {250, 317, 69, 20});
    bind(PushButton3, &QPushButton::clicked, "PushButton3_Action", [this](bool) { PushButton3_Action(); });
    area->place(PushButton2 = button("PushButton2", QStringLiteral("Close"), captions), {559, 349, 69, 20});
    PushButton2->setDefault(true);
    bind(PushButton2, &QPushButton::clicked, "PushButton2_Action", [this](bool) { PushButton2_Action(); });
    area->place(PushButton1 = button("PushButton1", QStringLiteral("Export..."), captions), {559, 317, 69, 20});
    bind(PushButton1, &QPushButton::clicked, "PushButton1_Action", [this](bool) { PushButton1_Action(); });

    // The texts stand at the top of their places, the second one in two lines.
    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
    StaticText1 = label("StaticText1", QStringLiteral("Crop and export images for mastheads and blog entries."),
                        platform::systemFont(), top);
    area->place(colored(StaticText1, Qt::black), {96, 18, 508, 20});
    area->place(Canvas3 = canvas("Canvas3", ResourcePicture::blogicon64()), {20, 14, 64, 64});
    StaticText2 = label("StaticText2",
                        QStringLiteral("Drop images for mastheads and blog entries to the wells.  To crop large "
                                       "images, drag the image to scroll to a desired position.  Click Export... "
                                       "to save the cropped images and transfer them to the blog page."),
                        platform::smallSystemFont(), top);
    StaticText2->setWordWrap(true);
    area->place(colored(StaticText2, Qt::black), {96, 50, 604, 35});

    area->place(RadioButton1 = named(new QRadioButton(QStringLiteral("Masthead")), "RadioButton1", captions),
                {250, 241, 95, 20});
    RadioButton1->setChecked(true);
    area->place(RadioButton2 = named(new QRadioButton(QStringLiteral("Entry Image")), "RadioButton2", captions),
                {250, 273, 95, 20});
    RadioButton2->setEnabled(false);

    area->place(Canvas5 = canvas("Canvas5", ResourcePicture::littleimagewell()), {92, 233, 146, 147});
    Canvas5->setEnabled(false);
    area->place(Canvas2 = canvas("Canvas2", nullptr), {101, 242, 128, 128});
    Canvas2->setEnabled(false);
    Canvas2->Paint = [this](QPainter &g) { Canvas2_Paint(g); };
    Canvas2->DropObject = [this](const QString &file) { Canvas2_DropObject(file); };
    Canvas2->MouseDown = [this](int x, int y) { return Canvas2_MouseDown(x, y); };
    Canvas2->MouseDrag = [this](int x, int y) { Canvas2_MouseDrag(x, y); };
    Canvas2->MouseUp = [this](int x, int y) { Canvas2_MouseUp(x, y); };

    platform::guard("Canvas1_Open", [this] { Canvas1_Open(); });
    platform::guard("Canvas2_Open", [this] { Canvas2_Open(); });
}

void mediapal::AddMenuHandlers()
{
    menuHandlers().add(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

// ---- the wells ----

mediapal::Well mediapal::masthead()
{
    return {Canvas1, RadioButton1, themast, mastLeft, mastTop};
}

mediapal::Well mediapal::entryImage()
{
    return {Canvas2, RadioButton2, thepic, theLeft, theTop};
}

void mediapal::Canvas1_Open()
{
    // Each well is a direct child of the window above its frame, so the well
    // and not the frame takes the drops and the mouse.
    Canvas1->acceptFileDrop(kJpeg);
}

void mediapal::Canvas2_Open()
{
    // A new trimmer's entry-image well is disabled: Tools > Graphics... makes
    // it take drops once an entry is there to take its picture.
    if (Canvas2->isEnabled())
        Canvas2->acceptFileDrop(kJpeg);
}

void mediapal::readyForEntryPicture()
{
    Canvas5->setEnabled(true);
    Canvas2->setEnabled(true);
    Canvas2->acceptFileDrop(kJpeg);
    RadioButton2->setEnabled(true);
    turnOff(RadioButton1);
}

void mediapal::Canvas1_DropObject(const QString &file)
{
    loadInto(masthead(), file);
}
void mediapal::Canvas2_DropObject(const QString &file)
{
    loadInto(entryImage(), file);
}
bool mediapal::Canvas1_MouseDown(int x, int y)
{
    return press(masthead(), x, y);
}
bool mediapal::Canvas2_MouseDown(int x, int y)
{
    return press(entryImage(), x, y);
}
void mediapal::Canvas1_MouseDrag(int x, int y)
{
    drag(masthead(), x, y);
}
void mediapal::Canvas2_MouseDrag(int x, int y)
{
    drag(entryImage(), x, y);
}
void mediapal::Canvas1_MouseUp(int x, int y)
{
    release(masthead(), x, y);
}
void mediapal::Canvas2_MouseUp(int x, int y)
{
    release(entryImage(), x, y);
}
void mediapal::Canvas1_Paint(QPainter &g)
{
    paintWell(Canvas1, g);
}
void mediapal::Canvas2_Paint(QPainter &g)
{
    paintWell(Canvas2, g);
}

void mediapal::loadInto(Well well, const QString &file)
{
    // A file gone by the time it is chosen or dropped changes nothing.
    if (!platform::fileExists(file))
        return;
    QString why;
    platform::Picture picture = readPicture(file, &why);
    if (!picture) {
        platform::dialogs().message(QStringLiteral("The file %1 could not be loaded into the well: %2")
                                        .arg(quoted(platform::fileName(file)), why));
        return;
    }
    well.picture = std::move(picture);
    well.left = 0;
    well.top = 0;
    if (m_dragged == well.canvas)
        m_dragged = nullptr;
    well.radio->setChecked(true);
    well.canvas->update();
}

void mediapal::openInto(Well well)
{
    const QString file = platform::dialogs().openFile(kJpeg);
    if (!file.isEmpty())
        loadInto(well, file);
}

void mediapal::PushButton3_Action()
{
    if (RadioButton1->isChecked())
        openInto(masthead());
    if (RadioButton2->isChecked())
        openInto(entryImage());
}

bool mediapal::press(Well well, int x, int y)
{
    well.radio->setChecked(true);
    lastX = x;
    lastY = y;
    m_dragged = well.canvas;
    m_dragX = x;
    m_dragY = y;
    return true;
}

void mediapal::drag(Well well, int x, int y)
{
    m_dragged = well.canvas;
    m_dragX = x;
    m_dragY = y;
    well.canvas->repaint();
}

void mediapal::release(Well well, int x, int y)
{
    well.left = trimmer::panned(well.left, lastX, x);
    well.top = trimmer::panned(well.top, lastY, y);
    m_dragged = nullptr;
    well.canvas->update();
}

QImage mediapal::wellContent(const platform::Canvas *canvas) const
{
    QImage content(canvas->size(), QImage::Format_RGB32);
    QPainter g(&content);
    paintWell(canvas, g);
    return content;
}

void mediapal::paintWell(const platform::Canvas *canvas, QPainter &g) const
{
    const bool isMasthead = canvas == Canvas1;
    const platform::Picture &picture = isMasthead ? themast : thepic;
    qint32 left = isMasthead ? mastLeft : theLeft;
    qint32 top = isMasthead ? mastTop : theTop;
    if (m_dragged == canvas) {
        left = trimmer::panned(left, lastX, m_dragX);
        top = trimmer::panned(top, lastY, m_dragY);
    }
    drawWell(g, canvas->size(), canvas->palette().color(QPalette::Active, QPalette::Window), picture.get(),
             QPoint(left, top));
}

// ---- export ----

void mediapal::PushButton1_Action()
{
    if (RadioButton1->isChecked())
        exportWell(masthead());
    if (RadioButton2->isChecked())
        exportWell(entryImage());
}

void mediapal::exportWell(Well well)
{
    Main *main = Main::instance();
    const bool isEntryImage = well.canvas == Canvas2;
    if (isEntryImage && !main->hasSelectedEntry()) {
        platform::dialogs().message(
            QStringLiteral("No entry is selected in the blog, so there is nothing to give this entry image to. "
                           "Select an entry in the main window, then export again."));
        return;
    }
    // Taken in one step before anything else can happen: what is saved is
    // what the well shows the moment Export... is pressed.
    const QImage crop = wellContent(well.canvas);

    const QString chosen = platform::dialogs().saveFile(kJpeg, QStringLiteral("untitled"));
    if (chosen.isEmpty())
        return;
    const QString file = trimmer::jpegFileName(chosen);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    QString reason;
    bool written = writer.write(crop);
    if (!written)
        reason = writer.errorString();
    else
        written = platform::replaceFile(file, bytes, &reason);
    if (!written) {
        // Nothing in the blog changes for a picture that is not there.
        platform::dialogs().message(
            QStringLiteral("The picture could not be saved as %1.\n\n%2").arg(quoted(file), reason));
        return;
    }

    QString &path = isEntryImage ? main->imagepath : main->mastheadPath;
    platform::Canvas *shown = isEntryImage ? main->Canvas1 : main->Canvas2;
    path = file;
    shown->setBackdrop(platform::loadPicture(file));
    main->setToSave();
    main->updateEntry();
}

// ---- closing ----

void mediapal::PushButton2_Action()
{
    Close();
}

bool mediapal::FileClose_Action()
{
    Close();
    return false;
}

void mediapal::keyPressEvent(QKeyEvent *event)
{
    // Return presses the default button wherever the focus is; Escape does
    // nothing: the trimmer is a window, not a dialog.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        if (PushButton2->isVisible() && PushButton2->isEnabled())
            PushButton2->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
