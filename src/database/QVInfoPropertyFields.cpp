/*
 * Finds and edits information fields by key or by table row, narrowing what the base collection
 * holds to QVInfoPropertyField. The look-ups return null for an unknown key, a row out of range or
 * a field of another type, and the methods built on them then give a neutral answer or do nothing.
 * A table edit passes through tableViewSetObjectValue, which may ask the user first and then
 * leaves the storing to the base class. The font panel handler is shared by all instances.
 */
#include "database/QVInfoPropertyFields.h"

#include "platform/Dialogs.h"
#include "platform/Strings.h"

namespace
{
// The handler lives in a function-local static, so it is constructed on first use and can be
// installed during static initialization. The reference lets the setter and the caller work on the
// same object.
QVInfoPropertyFields::FontPanelHandler &fontPanelHandler()
{
    static QVInfoPropertyFields::FontPanelHandler handler;
    return handler;
}
} // namespace

void QVInfoPropertyFields::setFontPanelHandler(FontPanelHandler handler)
{
    fontPanelHandler() = std::move(handler);
}

QVPropertyFieldPtr QVInfoPropertyFields::newField() const
{
    return std::make_shared<QVInfoPropertyField>();
}

std::shared_ptr<QVInfoPropertyField> QVInfoPropertyFields::infoFieldForKey(const QString &key) const
{
    return std::dynamic_pointer_cast<QVInfoPropertyField>(fieldForKey(key));
}

std::shared_ptr<QVInfoPropertyField> QVInfoPropertyFields::infoFieldAtIndex(qint64 index) const
{
    if (index < 0 || index >= fields().size())
        return nullptr;
    return std::dynamic_pointer_cast<QVInfoPropertyField>(fields().at(index));
}

// The pointer is borrowed from the dictionary's share of the field, so use it at once and do not
// keep it across a change to the fields.
const QVInfoPropertyField *QVInfoPropertyFields::infoFieldPointerForKey(const QString &key) const
{
    const auto found = fieldDictionary().constFind(key);
    return found == fieldDictionary().cend() ? nullptr
                                             : dynamic_cast<const QVInfoPropertyField *>(found->get());
}

qint64 QVInfoPropertyFields::categoryForKey(const QString &key) const
{
    const auto *field = infoFieldPointerForKey(key);
    return field ? field->categoryIntValue() : NotFound;
}

bool QVInfoPropertyFields::singleForKey(const QString &key) const
{
    const auto *field = infoFieldPointerForKey(key);
    return field && field->singleBoolValue();
}

bool QVInfoPropertyFields::numericForKey(const QString &key) const
{
    const auto *field = infoFieldPointerForKey(key);
    return field && field->numericBoolValue();
}

bool QVInfoPropertyFields::hiddenForKey(const QString &key) const
{
    const auto *field = infoFieldPointerForKey(key);
    return field && field->hidden();
}

void QVInfoPropertyFields::setFieldDefaultsWithString(const QString &text, const QString &key)
{
    if (const auto field = infoFieldForKey(key))
        field->setFieldDefaultsWithString(text);
}

void QVInfoPropertyFields::addFieldsToString(QString &text) const
{
    for (const auto &f : fields())
        if (const auto field = std::dynamic_pointer_cast<QVInfoPropertyField>(f))
            text += field->defaultsLine() + QLatin1Char('\n');
}

void QVInfoPropertyFields::changeFont(const QVInfoPropertyField::FontConverter &converter, qint64 index)
{
    if (const auto field = infoFieldAtIndex(index))
        field->changeFont(converter);
}

void QVInfoPropertyFields::updateFontPanelForIndex(qint64 index) const
{
    const auto field = infoFieldAtIndex(index);
    // A decoded field may have no font, and calling an empty std::function throws, so both are
    // tested before the call.
    if (field && field->font() && fontPanelHandler())
        fontPanelHandler()(*field->font(), false);
}

void QVInfoPropertyFields::tableViewSelectionDidChange(qint64 selectedRow) const
{
    if (selectedRow >= 0 && selectedRow < fields().size())
        updateFontPanelForIndex(selectedRow);
}

bool QVInfoPropertyFields::tableViewEditAsksFirst(const QVariant &value, const QString &identifier,
                                                  int row) const
{
    // Hiding an optional user field: any "user" field but "user1" set to category 0.
    const auto field = infoFieldAtIndex(row);
    // toLongLong also gives 0 for text that is not a number, so such a value counts as hiding
    // here.
    if (!field || identifier != QLatin1String("category") || value.toLongLong() != 0)
        return false;
    const QString &key = field->key();
    // The whole key is compared with "user1": "user2" and "user10" ask first, "user1" does not.
    return key.startsWith(QLatin1String("user")) && key != QLatin1String("user1");
}

bool QVInfoPropertyFields::tableViewSetObjectValue(const QVariant &value, const QString &identifier, int row)
{
    if (identifier.isEmpty() || !infoFieldAtIndex(row))
        return false;
    if (tableViewEditAsksFirst(value, identifier, row)) {
        Alert alert;
        alert.messageText = Strings::localized(QStringLiteral("Data loss warning!"));
        alert.informativeText = Strings::localized(QStringLiteral(
            "Values entered for an optional info field are removed when the field is hidden."));
        alert.buttons = {Strings::localized(QStringLiteral("OK")),
                         Strings::localized(QStringLiteral("Cancel"))};
        // Buttons are numbered by their place in the list, so 0 is OK. Another answer returns
        // before the base class stores anything.
        if (Dialogs::shared().runAlert(alert).button != 0)
            return false;
    }
    return QVSubindexFields::tableViewSetObjectValue(value, identifier, row);
}
