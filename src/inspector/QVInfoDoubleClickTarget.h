// The inspector's information table as the sender of its double action: the application
// delegate, which the action reaches through the menus' chain, hands it back.
#pragma once

class QVInfoDoubleClickTarget
{
public:
    virtual ~QVInfoDoubleClickTarget() = default;
    virtual void infoDoubleClick(const void *sender) = 0;
};
