#include "inspector/ui/inspection.h"

// The links pane: the blog's navigation links.

void Inspection::theLink_LostFocus() {}
bool Inspection::theLink_KeyDown(const QString &)
{
    return false;
}
void Inspection::theURL_LostFocus() {}
bool Inspection::theURL_KeyDown(const QString &)
{
    return false;
}
bool Inspection::theLinks_DragReorderRows(int, int)
{
    return false;
}
void Inspection::theLinks_Change() {}
void Inspection::theLinks_Open() {}
void Inspection::addLink_Action() {}
void Inspection::removeLink_Action() {}
void Inspection::updateTheLinks() {}
