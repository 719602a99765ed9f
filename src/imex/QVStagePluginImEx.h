// The stage plugin's fixture list (".stage", root <Stage>): each fixture updates the instrument
// whose UUID it carries, or makes a new one on the current layer, with its type, place,
// rotation, colour, channel and address. Every field may be an attribute or a child element.
// The writer lists every instrument of the plot in one <Layer name="Fixtures">.
#pragma once

#include "document/QVDocumentImporters.h"
#include "foundation/ZQCountMessage.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLObjectFwd.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QVDocument;
class QVLight;
class ZQXMLObject;

class QVStagePluginImEx : public QVStagePluginImporter
{
public:
    explicit QVStagePluginImEx(QVDocument &document) : _document(&document) {}

    static std::unique_ptr<QVStagePluginImEx> stagePluginImExWithDocument(QVDocument &document)
    {
        return std::make_unique<QVStagePluginImEx>(document);
    }
    QVDocument *qvdocument() const { return _document; }
    // Set once an imported instrument lies off the page; from then on every layer of the file
    // enlarges the page to the contents.
    bool importOutOfView() const { return _importOutOfView; }

    // A file that does not parse, or whose root is not <Stage>, changes nothing and is told.
    // What an import tells (fixtures and layers passed over, the counts, an import of nothing)
    // is marked for the user (TellLevel) and brings the message window forward once, at the end.
    void importStagePluginDataFromFile(const QString &path) override;
    void importStagePluginDataFromStageRoot(const ZQXMLObject &root);
    // True when the fixture's instrument type was found (and the fixture imported).
    bool importStagePluginDataFromFixtureRoot(const ZQXMLObject &fixture);

    ZQXMLObjectPtr xmlObject() const;
    // Atomically; false (with the error alert) when the file cannot be written.
    bool exportStagePluginDataToFile(const QString &path) const;

    static inline const QString FileExtension = QStringLiteral("stage");
    static inline const QString RootTag = QStringLiteral("Stage");
    static inline const QString VersionTag = QStringLiteral("version");
    static inline const QString VersionValue = QStringLiteral("1.0");
    static inline const QString LayersTag = QStringLiteral("Layers");
    static inline const QString LayerTag = QStringLiteral("Layer");
    static inline const QString NameTag = QStringLiteral("name");
    static inline const QString ExportLayerName = QStringLiteral("Fixtures");
    static inline const QString FixtureTag = QStringLiteral("Fixture");
    static inline const QString ExportMarkTag = QStringLiteral("HVX-Export");
    static inline const QString ChannelTag = QStringLiteral("channel_id");
    static inline const QString FixtureIDTag = QStringLiteral("fixture_id");
    static inline const QString UUIDTag = QStringLiteral("HVX_UUID");
    static inline const QString LibraryFixtureTag = QStringLiteral("LibraryFixture");
    static inline const QString LocationTag = QStringLiteral("Location");
    static inline const QString RotationTag = QStringLiteral("Rotation");
    static inline const QString ColorTag = QStringLiteral("HVX_COLOR");
    static inline const QString AddressTag = QStringLiteral("Address");
    static inline const QString XTag = QStringLiteral("x");
    static inline const QString YTag = QStringLiteral("y");
    static inline const QString ZTag = QStringLiteral("z");
    static inline const QString RedTag = QStringLiteral("r");
    static inline const QString GreenTag = QStringLiteral("g");
    static inline const QString BlueTag = QStringLiteral("b");
    // The instrument's information keys the fixture carries.
    static inline const QString ChannelKey = QStringLiteral("chan");
    static inline const QString AddressKey = QStringLiteral("dim");
    static inline const QString NoteKey = QStringLiteral("note");

    static inline const QString InvalidFileMessage = QStringLiteral("Invalid stage plugin xml");
    static inline const QString WrongRootMessage = QStringLiteral("Not a stage plugin file");
    static inline const QString NoFixturesMessage = QStringLiteral("No fixtures to import.");
    static inline const QString TypeNotFoundMessage = QStringLiteral("%1 not found");
    static inline const QString NothingImportedMessage = QStringLiteral("No importable fixtures found.");
    static inline const QString NoLayerMessage =
        QStringLiteral("Stage plugin: the plot has no current layer to import into.");
    static inline const ZQCountMessage OutOfRangeMessage{
        QStringLiteral("Stage plugin: %1 fixture whose location is out of range was skipped."),
        QStringLiteral("Stage plugin: %1 fixtures whose location is out of range were skipped.")};

    static inline const ZQCountMessage ChangedNothingMessage{
        QStringLiteral("Stage plugin: %1 fixture changed nothing: it has no Location, and no instrument "
                       "of the plot has its HVX_UUID."),
        QStringLiteral("Stage plugin: %1 fixtures changed nothing: they have no Location, and no instrument "
                       "of the plot has their HVX_UUID.")};
    static inline const ZQCountMessage NotesNotKeptMessage{
        QStringLiteral(
            "Stage plugin: %1 fixture name was not kept as a note: the instrument types have no note field."),
        QStringLiteral("Stage plugin: %1 fixture names were not kept as notes: the instrument types have no "
                       "note field.")};
    // Every message of an import, the error colour and marked to bring the window forward.
    static constexpr quint64 TellLevel = 1 | ZQStatusReporter::InformUser;

private:
    // The import of the root without the check that shows the window.
    void importStageRoot(const ZQXMLObject &root);
    bool importFixture(const ZQXMLObject &fixture);
    // The instrument type of that name: the document key's, else a key library's, added to the
    // key with undo. None when neither has it, or the library's type ID is taken.
    std::optional<QString> keyIDForName(const QString &name);
    // The instrument the identifier names: a UUID through the import's index, an owner
    // identifier ("hang#num") through the layers.
    QVLight *lightForID(const QString &identifier);
    void indexLights();
    void redrawMainView() const;

    QVDocument *_document;
    bool _importOutOfView = false;
    bool _importingFile = false;
    int _outOfRange = 0;
    int _notesNotKept = 0;
    // Fixtures without a Location that named no instrument.
    int _changedNothing = 0;
    // Built once per import: the plot's instruments by normalised UUID, with the new ones added
    // as they are made. Asking the layers for every fixture walked the plot for each miss.
    std::optional<QHash<QString, QVLight *>> _lightsByUUID;
    // Names found in no key library: each told once, and the libraries read once.
    QSet<QString> _typesNotFound;
};
