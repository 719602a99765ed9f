// QVSelectionInfoProperty: a property of the selection's information fields ("color", "gobo",
// ...), which also tells whether the field is drawn as a label on the plot.
#pragma once

#include "inspector/QVSelectionProperty.h"

class QVSelectionInfoProperty : public QVSelectionProperty
{
public:
    // Label states: not reported yet, drawn by no object, by every object, by some.
    enum TextFieldStatus { Unset = -2, Mixed = -1, Hidden = 0, Shown = 1 };

    static std::shared_ptr<QVSelectionInfoProperty> propertyWith(const QVariant &value, const QString &key,
                                                                 bool hasField);

    // Unset reads as Hidden.
    int textFieldStatus() const { return _status == Unset ? Hidden : _status; }
    // Merges one object's report (0 or 1): reports that differ make the status mixed.
    void setHasTextField(int status);
    void setHasTextFieldWithBool(bool hasField) { setHasTextField(hasField ? Shown : Hidden); }
    // Value, key, flags and the label state, an unset state copied as Hidden.
    std::shared_ptr<QVShapeSelectionProperty> copyProperty() const override;
    // Also merges the other's label state.
    bool canAbsorbProperty(const QVShapeSelectionProperty &other) override;

protected:
    // Value, key and the one object's label state, for the makers of each kind.
    void fill(const QVariant &value, const QString &key, bool hasField);
    // copyProperty for each kind.
    template <class Kind> std::shared_ptr<QVShapeSelectionProperty> copyAs() const
    {
        auto copy = std::make_shared<Kind>(static_cast<const Kind &>(*this));
        static_cast<QVSelectionInfoProperty &>(*copy)._status = textFieldStatus();
        return copy;
    }

private:
    int _status = Unset;
};
