#include "blog/ui/main.h"

// The entry list and the entry editor.

bool Main::Blog_DragReorderRows(int, int) { return false; }
void Main::Blog_Open() {}
void Main::Blog_Change() {}
void Main::Blog_CellAction(int, int) {}
bool Main::Blog_CellClick(int, int, int, int) { return false; }
void Main::BlogEntry_TextChange() {}
void Main::BlogEntry_SelChange() {}
void Main::AddEntry_Action() {}
void Main::RemoveEntry_Action() {}
void Main::updateEntry() {}
