// What the information outline's double action and contextual menu ask of the inspector, each
// for the property of the selected row (none for a category row).
#pragma once

#include <memory>

class QVSelectionInfoProperty;

class QVInfoOutlineCommands
{
public:
    virtual ~QVInfoOutlineCommands() = default;

    using Property = std::shared_ptr<QVSelectionInfoProperty>;
    // The double action and "Edit Value...".
    virtual void doInfoDoubleClick(const Property &property) = 0;
    // "Paste Field Location", "Reset Field Location", "Select", "Select All".
    virtual void doPasteInfoLocationForRow(const Property &property) = 0;
    virtual void doSetDefaultInfoLocationForRow(const Property &property) = 0;
    virtual void doSelectInfoFieldsForRow(const Property &property) = 0;
    virtual void doSelectAllInfoFieldsForRow(const Property &property) = 0;
};
