#pragma once

#include "database/QVInfoPropertyField.h"
#include "database/QVSubindexFields.h"

// The light or position information fields of a field database, and the data source and
// delegate of the field editor's information-field table with its font panel.
class QVInfoPropertyFields : public QVSubindexFields
{
public:
    // The shared font panel: shows a font as its selected one (isMultiple false here). The window
    // side installs it; without one, showing a font does nothing.
    using FontPanelHandler = std::function<void(const QFont &font, bool isMultiple)>;
    static void setFontPanelHandler(FontPanelHandler handler);

    QVPropertyFieldPtr newField() const override;
    static inline const QString ClassName = QStringLiteral("QVInfoPropertyFields");
    QString classForCoder() const override { return ClassName; }

    std::shared_ptr<QVInfoPropertyField> infoFieldForKey(const QString &key) const;
    // The same without taking a share: the flag readers run for every field of every selected
    // instrument on each selection change.
    const QVInfoPropertyField *infoFieldPointerForKey(const QString &key) const;
    std::shared_ptr<QVInfoPropertyField> infoFieldAtIndex(qint64 index) const;

    // NotFound when no field has the key, so that an unknown key never counts as hidden.
    qint64 categoryForKey(const QString &key) const;
    bool singleForKey(const QString &key) const;
    bool numericForKey(const QString &key) const;
    bool hiddenForKey(const QString &key) const;
    void setFieldDefaultsWithString(const QString &text, const QString &key);

    // The defaults listing: "!key=inner,angle,distance,font name,font size" per field.
    void addFieldsToString(QString &text) const override;

    void changeFont(const QVInfoPropertyField::FontConverter &converter, qint64 index);
    // Shows the field's font in the shared font panel.
    void updateFontPanelForIndex(qint64 index) const;
    // The table's selected row, -1 for none.
    void tableViewSelectionDidChange(qint64 selectedRow) const;

    // Hiding an optional user field destroys the values entered for it: the user is warned first
    // and may cancel, which leaves the field as it was.
    bool tableViewEditAsksFirst(const QVariant &value, const QString &identifier, int row) const override;
    bool tableViewSetObjectValue(const QVariant &value, const QString &identifier, int row) override;
};
