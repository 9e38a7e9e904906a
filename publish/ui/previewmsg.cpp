/*
 * Sets up the offer to view the published blog as an OK or Cancel question.
 */
#include "publish/ui/previewmsg.h"

PreviewMsg::PreviewMsg()
{
    setObjectName(QStringLiteral("PreviewMsg"));
}

void PreviewMsg::CreateControls0()
{
    createQuestion(QStringLiteral("View this blog?"), 125,
                   QStringLiteral("The published blog will open in your web browser."));
}
