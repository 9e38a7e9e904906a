#include "blog/ui/main.h"

#include "blog/elementstyle.h"
#include "blog/openedblog.h"
#include "blog/navigationlink.h"
#include "platform/background.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

// Element style previews, the navigation preview and the sidebar setting.

namespace {

const char *const kTextSize = "textSize";
// A size beyond any screen's is drawn at this one; the control keeps the size it was given.
constexpr int kLargestDrawnSize = 1000;

// Brings one preview control into line with its element's style string.
void applyElementStyle(Main &window, const QString &styleString, QWidget *control)
{
    const ElementStyle style = readElementStyle(styleString);
    QFont font = control->font();
    if (style.bold)
        font.setBold(*style.bold);
    if (style.italic)
        font.setItalic(*style.italic);
    if (!style.fontName.isEmpty())
        font.setFamily(style.fontName);
    control->setFont(font);
    Main::setPreviewTextSize(control, style.size);
    platform::setTextColor(control, QColor(style.color.red, style.color.green, style.color.blue));
    if (style.alignment)
        window.setPreviewAlignment(control, *style.alignment + (control == window.BlogEntry ? 1 : 0));
}

} // namespace

void Main::applyStyles()
{
    // An empty style takes its element's default, and the link colour follows the link style.
    settleStyles(settings);
    applyElementStyle(*this, mastStyleString, mastheadtext);
    useSidebar->setChecked(sidebarSetting == u"on");
    applyElementStyle(*this, bodyStyleString, BlogEntry);
    applyElementStyle(*this, titleStyleString, Headline);
    applyElementStyle(*this, dateStyleString, EntryDate);
    applyElementStyle(*this, smallStyleString, smalltext);
    applyElementStyle(*this, linkStyleString, linktext);
    applyElementStyle(*this, sidebarStyleString, sidebartext);
}

int Main::previewAlignment(const QWidget *control) const
{
    if (control == BlogEntry) {
        const Qt::Alignment a = BlogEntry->document()->defaultTextOption().alignment();
        return a & Qt::AlignHCenter ? 2 : a & Qt::AlignRight ? 3 : 1;
    }
    const auto *label = qobject_cast<const QLabel *>(control);
    const Qt::Alignment a = label ? label->alignment() : Qt::AlignLeft;
    return a & Qt::AlignHCenter ? 1 : a & Qt::AlignRight ? 2 : 0;
}

void Main::setPreviewAlignment(QWidget *control, int alignment)
{
    if (control == BlogEntry) {
        QTextOption option = BlogEntry->document()->defaultTextOption();
        option.setAlignment(alignment == 2 ? Qt::AlignHCenter : alignment == 3 ? Qt::AlignRight : Qt::AlignLeft);
        BlogEntry->document()->setDefaultTextOption(option);
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        const Qt::Alignment h = alignment == 1 ? Qt::AlignHCenter : alignment == 2 ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment(h | (label->alignment() & Qt::AlignVertical_Mask));
    }
}

int Main::previewTextSize(const QWidget *control)
{
    const QVariant size = control->property(kTextSize);
    return size.isValid() ? size.toInt() : control->font().pixelSize();
}

void Main::setPreviewTextSize(QWidget *control, int size)
{
    control->setProperty(kTextSize, size);
    QFont font = control->font();
    // Qt refuses a size of 0: such a control shows the application's own size.
    if (size > 0)
        font.setPixelSize(std::min(size, kLargestDrawnSize));
    else if (QApplication::font().pointSizeF() > 0)
        font.setPointSizeF(QApplication::font().pointSizeF());
    control->setFont(font);
}

void Main::updateNavigation()
{
    // Link labels and file names are shown as they are, never as markup.
    linktext->setTextFormat(Qt::PlainText);
    if (!hasLinks(linkString)) {
        linktext->setText(selectedBlog);
        return;
    }
    QString bar;
    for (const QString &link : std::as_const(linkString)) {
        platform::backgroundTask();
        bar += linkLabel(link);
        bar += u"  ";
    }
    linktext->setText(bar);
}

bool Main::useSidebar_MouseDown(int, int)
{
    // Claims the click: the box never ticks itself, MouseUp decides.
    return true;
}

bool Main::useSidebar_MouseUp(int, int)
{
    const bool ticked = useSidebar->isChecked();
    sidebarSetting = ticked ? QStringLiteral("off") : QStringLiteral("on");
    useSidebar->setChecked(!ticked);
    setToSave();
    return false;
}
