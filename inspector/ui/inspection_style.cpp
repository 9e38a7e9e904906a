#include "inspector/ui/inspection.h"

// The style pane: the look of one page element, and its fill colour.

void Inspection::fontColor_MouseUp(int, int) {}
void Inspection::fontAlignment_Change() {}
void Inspection::fontBgColorOn_Action() {}
void Inspection::fontFamily_Change() {}
void Inspection::selectElement_Change() {}
void Inspection::fontStyle_Change() {}
void Inspection::fontSize_LostFocus() {}
bool Inspection::fontSize_KeyDown(const QString &)
{
    return false;
}
void Inspection::fontBgColor_MouseUp(int, int) {}
void Inspection::fontSizeArrows_Down() {}
void Inspection::fontSizeArrows_Up() {}
void Inspection::getTypeElement(const QString &) {}
void Inspection::makeStyleString() {}
void Inspection::setAfontSize(int) {}
void Inspection::setFontBgColor(const QString &) {}
bool Inspection::getFontBgColor(const QString &)
{
    return false;
}
