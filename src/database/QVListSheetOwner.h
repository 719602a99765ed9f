#pragma once

class QVListSheetController;

// The object that opened a list sheet (the inspector or a key); it keeps an unowned link to the
// controller while the sheet is up and clears it itself when the sheet ends.
class QVListSheetOwner
{
public:
    virtual ~QVListSheetOwner() = default;
    virtual void setQVListSheetController(QVListSheetController *controller) = 0;
};
