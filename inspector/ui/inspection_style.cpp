#include "inspector/ui/inspection.h"

#include "blog/ui/upperlayers.h"
#include "blog/elementstyle.h"
#include "blog/ui/main.h"
#include "platform/ui/controls.h"

#include <QFont>
#include <QPalette>

// The style pane: the look of one page element, and its fill colour. Each
// change goes straight to the element's preview control in the main window,
// then into the element's style string.

namespace {

const QColor kWhite(255, 255, 255);

// An element's preview control in the main window and the string that styles it.
struct ElementPlace {
    QWidget *control;
    QString *styleString;
};

ElementPlace placeOf(Main &main, PageElement element)
{
    switch (element) {
    case PageElement::Masthead:
        return {main.mastheadtext, &main.mastStyleString};
    case PageElement::Body:
        return {main.BlogEntry, &main.bodyStyleString};
    case PageElement::Title:
        return {main.Headline, &main.titleStyleString};
    case PageElement::Date:
        return {main.EntryDate, &main.dateStyleString};
    case PageElement::Small:
        return {main.smalltext, &main.smallStyleString};
    case PageElement::Link:
        return {main.linktext, &main.linkStyleString};
    case PageElement::Sidebar:
        break;
    }
    return {main.sidebartext, &main.sidebarStyleString};
}

QWidget *previewControl(Main &main, PageElement element)
{
    return placeOf(main, element).control;
}

RgbColor rgb(const QColor &color)
{
    return {color.red(), color.green(), color.blue()};
}

QColor textColor(const QWidget *control)
{
    return control->palette().color(qobject_cast<const QLabel *>(control) ? QPalette::WindowText : QPalette::Text);
}

// The fill slot of the main window an element name has, if any.
QString *fillOf(Main &main, const QString &element)
{
    const std::optional<PageElement> e = elementNamed(element);
    const std::optional<int> slot = e ? fillSlot(*e) : std::nullopt;
    if (!slot || *slot >= main.fontBgColor.size())
        return nullptr;
    return &main.fontBgColor[*slot];
}

// The element being edited and its preview control; null for a name outside the seven.
QWidget *editedControl(const Inspection &palette)
{
    const std::optional<PageElement> element = elementNamed(palette.selectElement->currentText());
    return element ? previewControl(*Main::instance(), *element) : nullptr;
}

// A size commit: a size the field refuses puts the element's own size back and stores nothing.
void commitFontSize(Inspection &palette)
{
    const std::optional<FontSize> size = readFontSize(palette.fontSize->text());
    if (!size) {
        if (QWidget *control = editedControl(palette))
            palette.fontSize->setText(QString::number(Main::previewTextSize(control)));
        return;
    }
    if (size->text != palette.fontSize->text())
        palette.fontSize->setText(size->text);
    palette.setAfontSize(size->points);
}

// Steps the size from the field's size, or the element's own while the field holds none.
void stepFontSize(Inspection &palette, int step)
{
    const std::optional<FontSize> size = readFontSize(palette.fontSize->text());
    QWidget *control = editedControl(palette);
    const int from = size ? size->points : control ? Main::previewTextSize(control) : 0;
    const int to = steppedFontSize(from, step);
    palette.fontSize->setText(QString::number(to));
    palette.setAfontSize(to);
}

} // namespace

void Inspection::getTypeElement(const QString &element)
{
    editOff = true;
    const std::optional<PageElement> e = elementNamed(element);
    if (e) {
        Main &main = *Main::instance();
        const QWidget *control = previewControl(main, *e);
        const QFont font = control->font();
        // A font outside the five families keeps the family shown before.
        const int family = familyIndexForFont(font.family());
        if (family >= 0)
            fontFamily->setCurrentIndex(family);
        fontStyle->setCurrentIndex(styleIndex(font.bold(), font.italic()));
        const int alignment = main.previewAlignment(control);
        fontAlignment->setCurrentIndex(control == main.BlogEntry ? alignment - 1 : alignment);
        fontSize->setText(QString::number(Main::previewTextSize(control)));
        theFontColor = textColor(control);
        // Body and sidebar have no fill to set.
        fontBgColorOn->setEnabled(fillSlot(*e).has_value());
        fontBgColorOn->setChecked(getFontBgColor(element));
    }
    editOff = false;
}

void Inspection::makeStyleString()
{
    Main &main = *Main::instance();
    const std::optional<PageElement> element = elementNamed(selectElement->currentText());
    // The size field holds a size by now: a refused text was put back on commit.
    const std::optional<FontSize> size = readFontSize(fontSize->text());
    if (!size && element)
        fontSize->setText(QString::number(Main::previewTextSize(previewControl(main, *element))));
    const QString written = ::makeStyleString({fontStyle->currentText(), fontSize->text(), fontFamily->currentText(),
                                               rgb(theFontColor), fontAlignment->currentText()});
    if (element) {
        *placeOf(main, *element).styleString = written;
        if (*element == PageElement::Link)
            main.linkColorString = linkColorString(rgb(theFontColor));
    }
    main.setToSave();
}

void Inspection::setAfontSize(int size)
{
    if (QWidget *control = editedControl(*this))
        Main::setPreviewTextSize(control, size);
    makeStyleString();
}

void Inspection::selectElement_Change()
{
    getTypeElement(selectElement->currentText());
    Refresh();
}

void Inspection::fontFamily_Change()
{
    if (editOff)
        return;
    if (QWidget *control = editedControl(*this)) {
        QFont font = control->font();
        font.setFamily(fontForFamily(fontFamily->currentText()));
        control->setFont(font);
    }
    makeStyleString();
}

void Inspection::fontStyle_Change()
{
    if (editOff)
        return;
    if (QWidget *control = editedControl(*this)) {
        QFont font = control->font();
        font.setBold(fontStyle->currentIndex() == 1);
        font.setItalic(fontStyle->currentIndex() == 2);
        control->setFont(font);
    }
    makeStyleString();
}

void Inspection::fontAlignment_Change()
{
    if (editOff)
        return;
    Main &main = *Main::instance();
    if (QWidget *control = editedControl(*this))
        main.setPreviewAlignment(control, fontAlignment->currentIndex() + (control == main.BlogEntry ? 1 : 0));
    makeStyleString();
}

void Inspection::fontColor_MouseUp(int, int)
{
    if (!fontColor->pickColor(theFontColor))
        return;
    if (QWidget *control = editedControl(*this))
        platform::setTextColor(control, theFontColor);
    makeStyleString();
}

bool Inspection::fontSize_KeyDown(const QString &key)
{
    if (isCommitKey(key))
        commitFontSize(*this);
    return false;
}

void Inspection::fontSize_LostFocus()
{
    // Qt takes the focus from the field while the palette closes; that must not reach the blog.
    if (upperLayers().inspectorIsOpen && openInstance() == this)
        commitFontSize(*this);
}

void Inspection::fontSizeArrows_Up()
{
    stepFontSize(*this, 1);
}

void Inspection::fontSizeArrows_Down()
{
    stepFontSize(*this, -1);
}

// ---- fill colour ----

void Inspection::setFontBgColor(const QString &element)
{
    fontBgColor->update();
    Main &main = *Main::instance();
    QString *fill = fillOf(main, element);
    if (!fill)
        return;
    const QString value = colorText(rgb(theFontBgColor));
    if (*fill == value)
        return;
    *fill = value;
    main.setToSave();
}

bool Inspection::getFontBgColor(const QString &element)
{
    const QString *stored = fillOf(*Main::instance(), element);
    const std::optional<RgbColor> fill = stored ? readFillColor(*stored) : std::nullopt;
    theFontBgColor = fill ? QColor(fill->red, fill->green, fill->blue) : kWhite;
    fontBgColor->update();
    fontBgColor->setEnabled(fill.has_value());
    return fill.has_value();
}

void Inspection::fontBgColorOn_Action()
{
    if (editOff)
        return;
    const bool on = fontBgColorOn->isChecked();
    fontBgColor->setEnabled(on);
    theFontBgColor = kWhite;
    if (on) {
        setFontBgColor(selectElement->currentText());
        return;
    }
    Main &main = *Main::instance();
    QString *fill = fillOf(main, selectElement->currentText());
    if (fill && !fill->isEmpty()) {
        fill->clear();
        main.setToSave();
    }
    fontBgColor->update();
}

void Inspection::fontBgColor_MouseUp(int, int)
{
    if (!fontBgColor->pickColor(theFontBgColor))
        return;
    setFontBgColor(selectElement->currentText());
}
