// The document window's import commands and its two upload commands. Every file is outside
// input: XML plots go through the bounded XML reader and the shape registry, delimited text is
// refused above a size and a cell count before it is parsed, and a file that cannot be read or
// is not what its extension says is reported instead of ending like an import that found
// nothing.

#include "document/QVDocument.h"

#include "document/QVClipFormat.h"
#include "document/QVCloudUpload.h"
#include "document/QVDocumentController.h"
#include "document/QVDocumentImporters.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVPlotFile.h"
#include "foundation/QVDelimitedData.h"
#include "foundation/ZQDelimitedDataParser.h"
#include "foundation/ZQReplacedNumbersReport.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/BoundedRead.h"
#include "platform/Dialogs.h"
#include "platform/SharedInstance.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVImage.h"
#include "shapes/QVShape.h"
#include "shapes/QVShapeReading.h"
#include "shapes/QVShapeRoles.h"

#include <QFileInfo>
#include <QUrl>

#include <optional>

namespace
{

const QString kFacesType = QStringLiteral("faces");
const QString kClipType = QStringLiteral("qvclip");
const QString kCSVType = QStringLiteral("csv");
const QString kXMLPlotType = QStringLiteral("qvxplot");
const QString kXMLPlotShortType = QStringLiteral("qvx");
const QString kDisplayConfigType = QStringLiteral("qvdconfig");
const QString kStagePluginType = QStringLiteral("stage");
const QString kBinaryPlotType = QStringLiteral("qvplot");
const QString kUntitledUploadName = QStringLiteral("untitled.qvxplot");
const QString kRequiresUUIDPreference = QStringLiteral("qvx_import_requires_uuid");
const QString kLayersQuery = QStringLiteral("<%1><%2>").arg(QVDocument::RootTag, QVLayerManager::LayersTag);

// These strings are the commands' identities. importActionNames lists them, and
// validateImportAction and performImportAction compare against them, so a new command has to be
// added in all three.
const QString kImportDXF = QStringLiteral("importDXF:");
const QString kImportFlyData = QStringLiteral("importFlyData:");
const QString kImportImageFile = QStringLiteral("importImageFile:");
const QString kImportLightData = QStringLiteral("importLightData:");
const QString kUploadToBox = QStringLiteral("uploadToBox:");
const QString kUploadToDropbox = QStringLiteral("uploadToDropbox:");

using SharedImporters = SharedInstance<QVDocumentImporters>;
using SharedBox = SharedInstance<QVCloudUploadInterface, std::shared_ptr<QVCloudUploadInterface>>;
// A type of its own, so that the two services keep apart.
struct DropboxTag;
using SharedDropbox = SharedInstance<DropboxTag, std::shared_ptr<QVCloudUploadInterface>>;

// Names the file without its folder; the reason is joined on by Strings::withReason, so callers
// pass it separately instead of building the sentence themselves.
void alertImportFailed(const QString &path, const QString &reason)
{
    // The reason may be a sentence of its own ("The path names a pipe, not a file.").
    QVDocumentController::showBasicErrorAlert(
        std::nullopt,
        Strings::withReason(
            Strings::localized(QStringLiteral("“%1” could not be imported")).arg(QFileInfo(path).fileName()),
            reason));
}

// The open panel of an import command: the chosen file, or none on Cancel.
std::optional<QUrl> chooseImportFile(const QString &title, const QStringList &types = {})
{
    // An import command may leave the type list empty, as importLightData does; it sorts the
    // chosen file by its extension afterwards.
    OpenPanelRequest request;
    request.title = Strings::localized(title);
    request.allowedFileTypes = types;
    const QStringList paths = Dialogs::shared().runOpenPanel(request);
    if (paths.isEmpty())
        return std::nullopt;
    // Only the first path is taken, so a command imports one file at a time. Building the URL from
    // a local path lets it pass the isLocalFile test in the handlers.
    return QUrl::fromLocalFile(paths.first());
}

} // namespace

// The checks run in order of cost: size while reading, then the cell count, then the parse. The
// reason is written without a null test, so the caller has to pass a valid pointer.
std::shared_ptr<QVDelimitedData> QVDocumentImporters::readDelimitedFile(const QString &path, QChar delimiter,
                                                                        QString *reason)
{
    const std::optional<QByteArray> bytes =
        readWholeFile(path, QVDocument::MaximumLightDataFileBytes, reason);
    if (!bytes)
        return nullptr;
    const QString text = TextEncoding::decodeUtf8OrMacRoman(*bytes);
    // Every cell ends at a delimiter or a line end: counting them bounds the table's size.
    qint64 cells = 0;
    // For comma-delimited text "a,b\nc,d\n" this counts two commas and two line ends, four cells.
    // Delimiters inside quoted values count as well, so the total can be higher than the number of
    // cells the parser would make.
    for (const QChar c : text)
        if (c == delimiter || isEOL(c))
            ++cells;
    if (cells > QVDocument::MaximumLightDataCells) {
        *reason = QStringLiteral("the table has too many cells");
        return nullptr;
    }
    // No value means the text could not be parsed; a present but empty list is a valid result and
    // becomes a table without columns or rows.
    std::optional<ZQDelimitedDataParser::Lines> lines = ZQDelimitedDataParser::parseString(text, delimiter);
    if (!lines) {
        *reason = QStringLiteral("it is not delimited text (a quoted value is not closed properly)");
        return nullptr;
    }
    auto data = std::make_shared<QVDelimitedData>(delimiter);
    // A header alone is a table without rows.
    if (!lines->isEmpty()) {
        // takeFirst names the columns and also removes that line, so it must run before the rest
        // is moved into the rows. Three lines give one set of column keys and two rows.
        data->setColumnKeys(lines->takeFirst());
        data->setRows(std::move(*lines));
    }
    return data;
}

QVDocumentImporters *QVDocumentImporters::shared()
{
    // The pointer carries no ownership and is null until something is registered. The commands
    // fetch it again on each call and test it, rather than keep it.
    return SharedImporters::get().get();
}

void QVDocumentImporters::setShared(std::shared_ptr<QVDocumentImporters> importers)
{
    SharedImporters::set(std::move(importers));
}

QVCloudUploadInterface *QVCloudUploadInterface::shared(Service service)
{
    // Anything but Box goes to the Dropbox slot, here and in setShared, so a further service would
    // need its own tag type and a branch in both methods.
    return service == Service::Box ? SharedBox::get().get() : SharedDropbox::get().get();
}

void QVCloudUploadInterface::setShared(Service service, std::shared_ptr<QVCloudUploadInterface> interface)
{
    if (service == Service::Box)
        SharedBox::set(std::move(interface));
    else
        SharedDropbox::set(std::move(interface));
}

// Importers of the exchange formats

void QVDocument::importDXF()
{
    // Repeats the test that validateImportAction makes, so a direct call without a DXF importer
    // does nothing.
    QVDocumentImporters *importers = QVDocumentImporters::shared();
    if (importers && importers->importsDXF())
        importers->importDXFToQVDocument(*this);
}

void QVDocument::importDXFFile(const QString &path)
{
    QVDocumentImporters *importers = QVDocumentImporters::shared();
    if (importers && importers->importsDXF())
        importers->importDXFFile(path, *this);
}

void QVDocument::importFlyData()
{
    QVDocumentImporters *importers = QVDocumentImporters::shared();
    if (!importers || !importers->importsFlyData())
        return;
    // Only y comes from the document's world. The ends keep their defaults, so the pipes run from
    // 0 to 720 points, ten inches across the page.
    QVFlyImportRange range;
    range.y = _world->origin().y();
    importers->importToQVDocument(*this, range);
}

// Pictures, faces and clips

QStringList QVDocument::imageImportFileTypes()
{
    // The picture extensions are asked from QVImage, so the panel's filter follows what it can
    // read. Clips are added here because importImageFilePanel inserts them itself.
    return QVImage::readableFileExtensions() << kFacesType << kClipType;
}

void QVDocument::importImageFile()
{
    if (const std::optional<QUrl> url =
            chooseImportFile(QStringLiteral("Import Image"), imageImportFileTypes()))
        importImageFilePanel(*url);
}

void QVDocument::importImageFilePanel(const QUrl &url)
{
    // The steps below work on a path in the file system, so a URL of another kind ends here
    // without an alert.
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    const QString extension = QFileInfo(path).suffix();
    if (extension == kFacesType)
        return;
    // Asked before anything opens the path: opening a pipe, for example, could wait for data that
    // never comes. An empty answer means that the path may be read.
    if (const QString refusal = notAFileReason(path); !refusal.isEmpty()) {
        alertImportFailed(path, refusal);
        return;
    }
    // A clip goes into the plot as a component and leaves here, before the picture test below
    // would turn it away.
    if (extension == kClipType) {
        QString reason;
        if (!insertComponentFromPath(path, &reason))
            alertImportFailed(path, reason);
        return;
    }
    // The selection manager passes over a picture it cannot load; an EPS file it refuses with a
    // message of its own.
    QString reason;
    // Lives until the method returns, so its scope spans both the trial load below and the
    // selection's own import.
    const PictureBudget pictures = pictureBudget();
    // A trial load, made only to learn whether the picture can be read; its result is dropped and
    // the selection manager is given the path. The EPS test stands first, so that such a file
    // skips the trial and gets the selection manager's own message.
    if (!QVImage::isEPSFile(path) && !QVImage::imageWithContentsOfFile(path, &reason)) {
        alertImportFailed(path,
                          reason.isEmpty() ? QStringLiteral("it is not a picture that can be read") : reason);
        return;
    }
    if (QVDocumentSelection *selection = selectionManager())
        selection->importImageFromFile(path);
}

// Light data

void QVDocument::importLightData()
{
    if (const std::optional<QUrl> url = chooseImportFile(QStringLiteral("Import Light Data")))
        importLightDataPanelReturnedOK(*url);
}

// Chooses the reader from the extension. XML plots are matched light by light, display
// configurations and stage files go to a registered importer, and the rest, even a file without an
// extension, is read as delimited text. Each earlier branch returns, so its files cannot reach
// that fallback.
void QVDocument::importLightDataPanelReturnedOK(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    // suffix takes the part after the last dot, and lower case lets "Show.QVX" match "qvx".
    const QString extension = QFileInfo(path).suffix().toLower();
    QString reason;
    if (extension == kXMLPlotShortType || extension == kXMLPlotType) {
        if (!importQVXDataFromFile(path, &reason))
            alertImportFailed(path, reason);
        return;
    }
    if (extension == kDisplayConfigType || extension == kStagePluginType) {
        QVDocumentImporters *importers = QVDocumentImporters::shared();
        if (!importers) {
            alertImportFailed(path, QStringLiteral("this kind of file cannot be imported here"));
            return;
        }
        // Each importer lives for this call and reports its own failures.
        if (extension == kDisplayConfigType) {
            if (const std::unique_ptr<QVDisplayConfigImporter> importer =
                    importers->displayConfigImExWithDocument(*this)) {
                importer->importDisplayConfigFromFile(path);
                return;
            }
        } else if (const std::unique_ptr<QVStagePluginImporter> importer =
                       importers->stagePluginImExWithDocument(*this)) {
            importer->importStagePluginDataFromFile(path);
            return;
        }
        // Reached when importers are registered but gave no importer for this kind of file.
        alertImportFailed(path, QStringLiteral("this kind of file cannot be imported here"));
        return;
    }
    // A .csv file is split at commas whatever the preference says. Another extension, such as
    // .txt, follows the preference and is split at tabs when that is off.
    const bool comma =
        extension == kCSVType || UserDefaults::standard().boolForKey(QVClipFormat::CommaDelimiterPreference);
    const std::shared_ptr<QVDelimitedData> data =
        QVDocumentImporters::readDelimitedFile(path, comma ? QLatin1Char(',') : QLatin1Char('\t'), &reason);
    if (!data) {
        alertImportFailed(path, reason);
        return;
    }
    // The table is complete at this point; a read that failed has returned above without touching
    // the plot.
    importDelimitedData(*data);
}

// Reads the plot into a separate document, pairs its lights with this plot's, and copies their
// information over as one undo step. True also covers a plot without layers or without a matching
// light; false means that the file could not be used, and a reason is given if the caller asked
// for one.
bool QVDocument::importQVXDataFromFile(const QString &path, QString *reason)
{
    ZQReplacedNumbersReport numbers(QFileInfo(path).fileName());
    const auto fail = [&](const QString &why) {
        // Each false return of this method goes through here, so the numbers report is dismissed
        // on every failure and the reason stands alone.
        numbers.dismiss();
        if (reason)
            *reason = why;
        return false;
    };
    QString why;
    const ZQXMLObjectPtr root = QVPlotFile::xmlRoot(path, &why);
    if (!root)
        return fail(why);
    // Well-formed XML of another kind is a failure, whereas a plot without layers, tested next, is
    // a successful import of nothing.
    if (root->ident() != RootTag)
        return fail(QStringLiteral("it is XML but not a plot"));
    const ZQXMLObjectPtr layersElement = root->oneForQuery(kLayersQuery);
    if (!layersElement)
        return true;

    // The imported layers belong to a document of their own that nobody observes, with its own
    // undo manager: they add no step and no notification to this one. Their instruments take
    // their types from this plot's key, as if this plot held them, and the imported plot's
    // world formats their values.
    QVDocument imported{ForReading{}};
    // The new document first lets go of its own key. The shared one is then assigned to the field
    // directly, so that none of setKey's work is done on a key that still belongs to this plot.
    imported.setKey(nullptr);
    imported._key = _key;
    // Has to be declared after the imported document: locals are destroyed in reverse order, so
    // this guard ends while the undo manager it refers to still exists.
    const DisabledUndoRegistration quiet(imported._undoManager.get());
    imported._world->setupWithXMLRoot(*root);
    std::shared_ptr<QVLayerManager> layers;
    {
        const QVShapeReading reading;
        layers = QVLayerManager::layerManagerWithXMLRoot(layersElement, &imported);
        // Asked before the test for missing layers below; otherwise a refused read that gave no
        // layers would pass as a plot without any and return true.
        if (!reading.refusal().isEmpty())
            return fail(reading.refusal());
    }
    if (!layers)
        return true;

    // The matches below keep plain pointers to these lights, so this list and the layers have to
    // stay alive until the values have been copied.
    QVShapeList lights;
    layers->addLightsToList(lights, false, QString(), false);
    // Chooses one way of matching for the whole import; there is no second try by position when a
    // UUID finds nothing.
    const bool byUUID = UserDefaults::standard().boolForKey(kRequiresUUIDPreference);
    // Found first, written after: writing "hang" re-indexes this plot's lights.
    QList<std::pair<QVShapeRef, const QVLightRole *>> matches;
    for (const QVShapeRef &shape : std::as_const(lights)) {
        const auto *light = dynamic_cast<const QVLightRole *>(shape.get());
        if (!light)
            continue;
        QString identifier;
        if (byUUID) {
            identifier = light->uuidString();
        } else {
            // Position and unit number form the identifier together: hang "LX1" and unit "7" give
            // "LX1#7". Without a hang it stays empty and the light is skipped.
            const QString hang = light->infoForKey(QVLightRole::HangKey);
            if (!hang.isEmpty())
                identifier = hang + QLatin1Char('#') + light->infoForKey(QVLightRole::UnitNumberKey);
        }
        if (identifier.isEmpty())
            continue;
        QVShape *found = _layers->lightForID(identifier);
        // The shared reference keeps the target alive while it is written to. If two imported
        // lights have the same identifier, both are listed for one target, and the later one's
        // values win where both have them.
        if (found && dynamic_cast<QVLightRole *>(found))
            matches.append({found->shared_from_this(), light});
    }
    // Leaving before the group is opened keeps an import that matched nothing out of the undo
    // history.
    if (matches.isEmpty())
        return true;

    {
        // One group around all the lights lets a single undo take back the whole import. The block
        // closes it before documentChange is called.
        const UndoGroup group(_undoManager.get());
        for (const auto &[shape, source] : std::as_const(matches)) {
            // Cannot be null, since only shapes that passed this same cast went into the matches.
            auto *target = dynamic_cast<QVLightRole *>(shape.get());
            // The target's keys lead: a key that only the imported light has is passed over, and
            // one that the imported light lacks leaves the target's value as it was.
            for (const QString &key : target->infoKeys())
                if (source->hasKey(key)) {
                    // Compared as shown: an empty focus reads as the formatted default.
                    const QString value = source->infoForKey(key);
                    // Equal values are not written, so they add nothing to the undo group: "12"
                    // over "12" is skipped, "14" over "12" is set.
                    if (value != target->infoForKey(key))
                        target->setInfo(value, key);
                }
        }
        _undoManager->setActionName(Strings::localized(QStringLiteral("Import Light Data")));
    }
    documentChange();
    return true;
}

// Upload

void QVDocument::uploadToBox()
{
    // Only starts the authorization. The plot's data is made later, in gotAccessToken, when the
    // service calls this document back.
    if (QVCloudUploadInterface *interface =
            QVCloudUploadInterface::shared(QVCloudUploadInterface::Service::Box))
        interface->authorizeWithCallbackDelegate(this);
}

void QVDocument::uploadToDropbox()
{
    if (QVCloudUploadInterface *interface =
            QVCloudUploadInterface::shared(QVCloudUploadInterface::Service::Dropbox))
        interface->authorizeWithCallbackDelegate(this);
}

void QVDocument::gotAccessToken(QVCloudUploadInterface *interface)
{
    // A token that arrives while the window closes reaches no document.
    if (!interface || qvclosing())
        return;
    const QUrl url = fileURL();
    // A plot without a file URL goes up as "untitled.qvxplot"; one stored at /plots/hamlet.qvplot
    // goes up as "hamlet.qvplot".
    const QString fileName = url.isEmpty() ? kUntitledUploadName : QFileInfo(url.path()).fileName();
    // The content follows the extension of the upload's name, so that the two agree: "qvplot"
    // selects the plot document type, and any other name, the untitled one included, the XML type.
    const QString type = QFileInfo(fileName).suffix() == kBinaryPlotType
                             ? Strings::localized(QStringLiteral("plot_doc_type"))
                             : Strings::localized(QStringLiteral("xml_uti_type"));
    QVDocumentError error;
    const std::optional<QByteArray> data = dataOfType(type, &error);
    if (!data) {
        // Otherwise the upload would just never arrive.
        QVDocumentController::showBasicErrorAlert(
            error, Strings::localized(QStringLiteral("The plot could not be prepared for uploading.")));
        return;
    }
    interface->uploadContent(*data, fileName);
}

// The commands by name

const QStringList &QVDocument::importActionNames()
{
    static const QStringList names{kImportDXF,       kImportFlyData, kImportImageFile,
                                   kImportLightData, kUploadToBox,   kUploadToDropbox};
    return names;
}

// Answers whether the command was started, not whether something was imported: cancelling the open
// panel still gives true.
bool QVDocument::performImportAction(const QString &action)
{
    // Validation is false for unknown names too, so the chain below needs no final branch for
    // them.
    if (!validateImportAction(action))
        return false;
    if (action == kImportDXF)
        importDXF();
    else if (action == kImportFlyData)
        importFlyData();
    else if (action == kImportImageFile)
        importImageFile();
    else if (action == kImportLightData)
        importLightData();
    else if (action == kUploadToBox)
        uploadToBox();
    else if (action == kUploadToDropbox)
        uploadToDropbox();
    return true;
}

bool QVDocument::validateImportAction(const QString &action) const
{
    // These two need both a registered importer and its word that it handles the kind.
    if (action == kImportDXF || action == kImportFlyData) {
        const QVDocumentImporters *importers = QVDocumentImporters::shared();
        return importers && (action == kImportDXF ? importers->importsDXF() : importers->importsFlyData());
    }
    if (action == kUploadToBox)
        return QVCloudUploadInterface::shared(QVCloudUploadInterface::Service::Box) != nullptr;
    if (action == kUploadToDropbox)
        return QVCloudUploadInterface::shared(QVCloudUploadInterface::Service::Dropbox) != nullptr;
    // The two imports that start with an open panel need nothing registered; any other name is
    // answered with false.
    return action == kImportImageFile || action == kImportLightData;
}
