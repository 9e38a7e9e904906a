/*
 * Names the dialog and builds its question in the removal wording, which callers replace before
 * each showing.
 */
#include "blog/ui/removemsg.h"

RemoveMsg::RemoveMsg()
{
    setObjectName(QStringLiteral("RemoveMsg"));
}

void RemoveMsg::CreateControls0()
{
    createQuestion(QStringLiteral("Remove this blog entry?"), 336,
                   QStringLiteral("The selected blog entry will be removed from the list."));
}
