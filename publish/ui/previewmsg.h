#pragma once

#include "platform/ui/dialogparts.h"

// Offers to open the front page just published in the web browser: "OK" or "Cancel".
class PreviewMsg : public OkCancelDialog<PreviewMsg> {
public:
    PreviewMsg();

    void CreateControls0();
};
