#pragma once

#include "platform/ui/dialogparts.h"

// Confirms a removal: "OK" or "Cancel". Its callers leave it hidden between
// uses and put their own question into its two labels each time.
class RemoveMsg : public OkCancelDialog<RemoveMsg> {
public:
    RemoveMsg();

    void CreateControls0();
};
