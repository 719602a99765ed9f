// The document's halves of a paste: instrument types, XML clips and delimited light data. The
// shapes of a clip go to the selection manager, which places them in the view the user works in.

#include "document/QVDocument.h"

#include "database/QVDatabaseManager.h"
#include "database/QVKey.h"
#include "database/QVKeyEntry.h"
#include "document/QVClipFormat.h"
#include "document/QVLayer.h"
#include "document/QVPlotFile.h"
#include "foundation/QVDelimitedData.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeFactory.h"
#include "shapes/QVShapeRoles.h"

#include <QMimeData>
#include <QStringDecoder>

namespace
{

using SharedComponentLookup = SharedInstance<struct ComponentLookupTag, QVDocument::ComponentPathLookup>;

// The column titles by which a row finds its instrument.
bool namesAnInstrumentColumn(const QVDelimitedData &data, const QVDatabaseManager &database)
{
    if (!data.columnKeys())
        return false;
    // Both the internal keys and the titles shown to users are accepted, so a header may read
    // "uuid" or the database's wording for it.
    const QStringList identifying = {
        QStringLiteral("uuid"), database.humanKeyForReportKey(QStringLiteral("uuid")), QVLightRole::HangKey,
        database.humanKeyForLightInfoKey(QVLightRole::HangKey)};
    // Empty titles are skipped; otherwise a blank column would match if the database had no title
    // for one of the keys.
    for (const QString &column : *data.columnKeys())
        if (!column.isEmpty() && identifying.contains(column))
            return true;
    return false;
}

} // namespace

// Adds the instrument types of a clip to the key. Data that cannot be unarchived changes nothing,
// and items that are no instrument types are dropped one by one while the rest are still taken.
void QVDocument::pasteKeyEntriesFromPasteBoard(const QMimeData *pasteboard)
{
    if (!pasteboard || !pasteboard->hasFormat(QVClipFormat::KeyEntriesType))
        return;
    const KeyedUnarchiver::Result result = KeyedUnarchiver::unarchivedObject(
        pasteboard->data(QVClipFormat::KeyEntriesType), QVKey::archiveClassNames());
    if (!result.ok())
        return;
    QVKeyEntryList entries;
    QVDatabaseManager *database = databaseManager();
    for (const QVariant &item : result.value.toList()) {
        // Any process can fill the clipboard: only instrument types are taken.
        QVKeyEntryPtr entry = archivableCast<QVKeyEntry>(item);
        if (!entry)
            continue;
        // The entry comes from another key's archive, so its kind is set from this document's
        // database before it joins the key.
        if (database)
            entry->setKindWithDatabase(*database);
        entries << entry;
    }
    // Option 1 keeps a type the key already has under the same identifier, and false leaves unused
    // types in place. Pasting therefore does not alter existing instruments.
    if (!entries.isEmpty())
        addKeyEntriesFrmArray(entries, false, 1);
}

bool QVDocument::pasteXMLStringFromPasteboard(const QMimeData *pasteboard)
{
    if (!UserDefaults::standard().boolForKey(QVClipFormat::XMLPasteboardPreference))
        return false;
    const ZQXMLObjectPtr root = ZQXMLObject::rootFromPasteboard(pasteboard);
    return root && pasteClippingFromXML(*root);
}

// True means the clip's shapes were dealt with, which includes a refusal; false means there were
// no shapes to paste. The instrument types are added first, so that pasted instruments find
// theirs. A clip with types and no shapes adds the types and still returns false.
bool QVDocument::pasteClippingFromXML(const ZQXMLObject &root, QString *refusal)
{
    if (root.ident() != QVClipFormat::ClipTag)
        return false;
    const ZQXMLObjectPtr keyElement =
        root.oneForQuery(QStringLiteral("<%1><%2>").arg(QVClipFormat::ClipTag, QVClipFormat::KeyTag));
    if (keyElement)
        if (const QVKeyPtr clipKey = QVKey::keyWithXMLObject(*keyElement)) {
            QVKeyEntryList entries = clipKey->entries();
            if (QVDatabaseManager *database = databaseManager())
                for (const QVKeyEntryPtr &entry : entries)
                    entry->setKindWithDatabase(*database);
            if (!entries.isEmpty())
                addKeyEntriesFrmArray(entries, false, 1);
        }

    // The types above may already be in the key when this finds nothing.
    const ZQXMLObjectPtr shapes =
        root.oneForQuery(QStringLiteral("<%1><%2>").arg(QVClipFormat::ClipTag, QVClipFormat::ShapesTag));
    if (!shapes)
        return false;
    QList<ZQXMLObjectPtr> elements;
    // Direct children only: a group's members come with their group.
    for (quint64 i = 0; i < shapes->numberOfChildren(); ++i)
        if (ZQXMLObjectPtr child = shapes->childAtIndex(i); child && child->ident() == QVClipFormat::ShapeTag)
            elements << child;
    if (elements.isEmpty())
        return false;

    QVLayer *layer = currentLayer();
    QList<std::shared_ptr<QVShape>> pasted;
    {
        // The budget starts from what the plot's pictures already hold, and lives just as long as
        // the shapes are being read.
        const PictureBudget pictures = pictureBudget();
        for (const ZQXMLObjectPtr &element : elements) {
            // A class no reader registered is skipped.
            std::shared_ptr<QVShape> shape = QVShapeFactory::shapeWithXMLObject(*element, layer);
            if (shape && shape->isPastable())
                pasted << shape;
        }
    }
    // One picture that cannot be shown refuses all shapes of the clip, so no partial paste
    // results. The reason goes to the caller if it passed a place for it, else to an alert. Types
    // added earlier remain.
    if (const QString reason = pictureNotShownReason(pasted); !reason.isEmpty()) {
        if (refusal)
            *refusal = reason;
        else
            ZQStatusReporter::alertUserToStatus(Strings::withReason(UnpastableClip, reason), 1);
        return true;
    }
    if (QVDocumentSelection *selection = selectionManager())
        selection->pasteShapesFromArray(pasted);
    return true;
}

// Hands plain text to the light data importer when it is valid UTF-8 and its header names a column
// that identifies instruments. The preference decides between comma and tab; the text itself is
// not examined for its delimiter.
bool QVDocument::pasteDelimitedDataStringFromPasteboard(const QMimeData *pasteboard)
{
    if (!pasteboard || !pasteboard->hasFormat(QVClipFormat::PlainTextType))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(pasteboard->data(QVClipFormat::PlainTextType));
    // The decoder knows of bad bytes only once it has converted them, so this test has to follow
    // the conversion to text.
    if (decoder.hasError())
        return false;
    const QChar delimiter = UserDefaults::standard().boolForKey(QVClipFormat::CommaDelimiterPreference)
                                ? QLatin1Char(',')
                                : QLatin1Char('\t');
    const std::shared_ptr<QVDelimitedData> data = QVDelimitedData::delimitedDataWithString(text, delimiter);
    QVDatabaseManager *database = databaseManager();
    // Text that names no instrument column (prose, a key-only clip) is no light data: the
    // importer would only report every row as unmatched.
    if (!data || !database || !namesAnInstrumentColumn(*data, *database))
        return false;
    importDelimitedData(*data);
    return false;
}

// Succeeds only if the file was read, held shapes and was not refused. A refusal has to be checked
// separately, because pasteClippingFromXML returns true for it as well.
bool QVDocument::insertComponentFromPath(const QString &path, QString *reason)
{
    QString why;
    const ZQXMLObjectPtr root = QVPlotFile::xmlRoot(path, &why);
    QString refused;
    if (root && pasteClippingFromXML(*root, &refused) && refused.isEmpty())
        return true;
    // The most specific reason wins: the refusal, then a readable file without a clip to paste,
    // then the reading error.
    if (reason)
        *reason = !refused.isEmpty() ? refused : root ? QStringLiteral("it holds no clip") : why;
    return false;
}

void QVDocument::setComponentPathLookup(ComponentPathLookup lookup)
{
    SharedComponentLookup::set(std::move(lookup));
}

void QVDocument::insertComponent(const QString &name, bool user)
{
    // The lookup turns a name and the user flag into a path. With none registered, or no path
    // found, nothing is inserted.
    const ComponentPathLookup lookup = SharedComponentLookup::get();
    if (!lookup)
        return;
    if (const std::optional<QString> path = lookup(name, user))
        insertComponentFromPath(*path);
}
