// The binary plot: one dictionary of the document's members, as a keyed archive.
#include "database/QVDefaultInfoFields.h"
#include "database/QVKey.h"
#include "document/QVDocument.h"
#include "document/QVDocumentInfo.h"
#include "document/QVDocumentReportsManager.h"
#include "document/QVDocumentViewSettingsManager.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "document/QVLayerManager.h"
#include "document/QVSectionController.h"
#include "document/QVSectionLayer.h"
#include "document/QVUserViewManager.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQNotes.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeReading.h"

#include <algorithm>
#include <iterator>

namespace
{

// Each object key with what it must hold; a value of another kind refuses the file.
template <class T> bool holdsObject(const QVariantMap &dict, const QString &key)
{
    // An absent key passes, since older or smaller plots may leave a member out; only a key that
    // is present with a value the cast turns to null fails.
    return !dict.contains(key) || archivableCast<T>(dict.value(key)) != nullptr;
}

bool holdsKind(const QVariantMap &dict, const QString &key, QMetaType::Type type)
{
    // The type must match exactly, with no conversion: a QString under a key meant for a
    // QByteArray is refused, although QVariant could convert it.
    return !dict.contains(key) || dict.value(key).typeId() == type;
}

// Whether the dictionary holds anything of a plot: every binary plot written holds its document
// information, page size, layer manager, key, saved views and print settings, and older plots
// their saved views, notes and print settings under the older keys. A dictionary with none of
// them was never a plot (another archive), and opening it would show an empty plot with no
// page, which a save would write over the file.
bool holdsAPlotsKeys(const QVariantMap &dict)
{
    const QString keys[] = {QVDocumentInfo::FileVersionKey,
                            QVDocumentInfo::ShowKey,
                            QVDocumentInfo::VenueKey,
                            QVDocumentInfo::DesignerKey,
                            QVDocumentWorldSpace::DocWidthKey,
                            QVDocumentWorldSpace::DocHeightKey,
                            QVDocument::LayerManagerKey,
                            QVKey::KeyTag,
                            QVDocument::UserViewsDataKey,
                            QVDocument::LegacyUserViewsKey,
                            QVDocumentReportsManager::ReportsTag,
                            QVDefaultInfoFields::DefaultFieldsTag,
                            QVDocument::NotesKey,
                            QVDocument::LegacyNotesKey,
                            QVDocument::PrintInfoKey,
                            QVDocument::LegacyPrintInfoKey};
    // One key is enough, whatever its value; readDictionary checks the kinds of the values
    // afterwards.
    return std::any_of(std::begin(keys), std::end(keys),
                       [&dict](const QString &key) { return dict.contains(key); });
}

} // namespace

QSet<QString> QVDocument::archiveAllowList()
{
    // The union of the classes each archived member may bring with it. loadArchiveData decodes
    // against this set, so a new kind of object put in the dictionary needs its classes added here
    // too.
    QSet<QString> allowed = QVLayerManager::archiveAllowList();
    allowed += QVKey::archiveClassNames();
    allowed += ZQNotes::archiveClasses();
    allowed += QVUserViewManager::archiveClasses();
    allowed += QVReport::archiveClasses();
    QVDefaultInfoFields::registerArchiveClass();
    allowed += QVDefaultInfoFields::archiveClasses();
    return allowed;
}

// Building the dictionary is not a pure read: it updates section and report window frames,
// synchronises the saved views and resets the missing-preview flag on the way.
QVariantMap QVDocument::documentDictionary()
{
    QVariantMap dict;
    _docinfo->addToDictionary(dict);
    _world->addToDictionary(dict);
    // Notes go in as an archive of their own, so the dictionary holds bytes here, and
    // readDictionary decodes them in a second step.
    if (_notes)
        if (const std::optional<QByteArray> notes = KeyedArchiver::archivedData(ArchivableRef(_notes)))
            dict.insert(NotesKey, *notes);
    // Left out when there are no defaults; on reading, the missing key yields a fresh
    // QVDefaultInfoFields.
    if (_defaultInfoFields->hasDefaults())
        dict.insert(QVDefaultInfoFields::DefaultFieldsTag, archivableVariant(_defaultInfoFields));
    // Both section windows are brought up to date before the layer manager is archived below, so
    // keep this order.
    if (_sectionController) {
        sectionController(false)->updateWindowFrameAndScroll();
        sectionController(true)->updateWindowFrameAndScroll();
    }
    dict.insert(LayerManagerKey, archivableVariant(_layers));
    // A document without a key still writes an empty QVKey, so this entry is present in each
    // dictionary built here.
    dict.insert(QVKey::KeyTag, archivableVariant(_key ? _key : std::make_shared<QVKey>()));
    // The synchronisation has to come before dataValue(), or the bytes could miss the latest state
    // of the views.
    _userviewmgr->synchForArchiving();
    // Empty bytes stand for no saved views; readDictionary skips them instead of reporting damage.
    dict.insert(UserViewsDataKey, _userviewmgr->dataValue().value_or(QByteArray()));
    // With no reports the tag is absent, and the reader then leaves its reports manager as it is.
    // Otherwise the frames are updated first, so that the reports are archived after that step.
    if (_reports->numberOfReports() > 0) {
        _reports->updateWindowFrames();
        QVariantList reports;
        for (const QVReportRef &report : _reports->reports())
            reports.append(archivableVariant(report));
        dict.insert(QVDocumentReportsManager::ReportsTag, reports);
    }
    dict.insert(PrintInfoKey, printInfoData());
    _viewsettings->addToDictionary(dict);
    dict.insert(QVDocumentViewSettingsManager::TabListKey, tabRestoreString());
    dict.insert(QVDocumentViewSettingsManager::RestoreModelKey, false);
    dict.insert(QVDocumentViewSettingsManager::RestoreFrontSectionKey, _sectionController != nullptr);
    dict.insert(QVDocumentViewSettingsManager::RestoreSideSectionKey, _sectionController != nullptr);
    // Without a window both rectangles are zero, and the view settings are still written.
    const QRectF frame = _window ? _window->windowFrame() : QRectF(0, 0, 0, 0);
    const QRectF visible = _window ? _window->documentVisibleRect() : QRectF(0, 0, 0, 0);
    qvviewSettings()->addToDictionary(dict, frame, visible);
    // Cleared first, so the flag ends up true only when a preview was wanted and the window could
    // not supply one. A quality of zero or less, or no window, writes no preview and leaves it
    // false.
    setMissingPreview(false);
    const double quality = UserDefaults::standard().doubleForKey(QStringLiteral("preview_quality"));
    if (quality > 0 && _window) {
        if (const std::optional<QByteArray> preview = _window->selectedTabPreviewDataWithQuality(quality))
            dict.insert(PreviewKey, *preview);
        else
            setMissingPreview(true);
    }
    return dict;
}

// Entry for a dictionary already in memory. The lambda fills whichever document readAndAdopt hands
// it as read, so it must not touch this document directly.
bool QVDocument::setupDocumentWithDictionary(const QVariantMap &dict, QString *error, bool needsPageSize)
{
    const QVShapeReading reading;
    return readAndAdopt(
        [&dict](QVDocument &read, QString *reason) { return read.readDictionary(dict, reason); }, reading,
        needsPageSize, error);
}

// Checks first, then fills the document. The error pointer must not be null, because it is written
// without a test. A failure over the saved views comes after the document information, page, view
// settings and layers have been set, so a false return can leave this document half filled.
bool QVDocument::readDictionary(const QVariantMap &dict, QString *error)
{
    if (!holdsAPlotsKeys(dict)) {
        *error = Strings::withReason(NotAPlotLead, QStringLiteral("its archive holds none of a plot's keys"));
        return false;
    }
    // Refuse a file whose members are of the wrong kind before anything is read.
    const bool sound = holdsObject<QVLayerManager>(dict, LayerManagerKey) &&
                       holdsObject<QVUserViewManager>(dict, LegacyUserViewsKey) &&
                       holdsObject<QVKey>(dict, QVKey::KeyTag) &&
                       holdsObject<ZQNotes>(dict, LegacyNotesKey) &&
                       holdsObject<QVDefaultInfoFields>(dict, QVDefaultInfoFields::DefaultFieldsTag) &&
                       holdsKind(dict, UserViewsDataKey, QMetaType::QByteArray) &&
                       holdsKind(dict, NotesKey, QMetaType::QByteArray) &&
                       holdsKind(dict, PrintInfoKey, QMetaType::QByteArray) &&
                       holdsKind(dict, LegacyPrintInfoKey, QMetaType::QVariantMap) &&
                       holdsKind(dict, QVDocumentReportsManager::ReportsTag, QMetaType::QVariantList);
    QList<QVReportRef> reports;
    bool reportsSound = true;
    // A missing tag gives an empty list, so the loop does nothing and reportsSound stays true.
    for (const QVariant &value : dict.value(QVDocumentReportsManager::ReportsTag).toList()) {
        const QVReportRef report = archivableCast<QVReport>(value);
        // One bad element spoils the whole list: with three reports whose second fails the cast,
        // the flag turns false and the third cannot restore it. The null appended below is never
        // used, as the function returns first.
        reportsSound = reportsSound && report;
        reports.append(report);
    }
    if (!sound || !reportsSound) {
        *error = QStringLiteral("The plot file is damaged: a part of it holds the wrong kind of data.");
        return false;
    }
    // The kind was checked above, so a null here means the key is absent, and the document keeps
    // the layer manager it already has.
    const auto layers = archivableCast<QVLayerManager>(dict.value(LayerManagerKey));
    // Tested before the layers are adopted, while nothing in the document has changed yet.
    if (layers && !layers->holdsEachObjectOnce()) {
        *error = QStringLiteral("The plot file is damaged: one object stands in two places.");
        return false;
    }

    // Held until the function returns, by any path, so the setters below leave no undo steps for
    // merely opening a plot.
    const DisabledUndoRegistration quiet(_undoManager.get());
    _docinfo->setupWithDictionary(dict);
    _world->setupWithDictionary(dict);
    _viewsettings->setupWithDictionary(dict);

    if (layers)
        setLayerManager(layers);
    // The older key holds the manager as an object and wins if present; the data under the newer
    // key is decoded only when this gives null.
    std::shared_ptr<QVUserViewManager> views =
        archivableCast<QVUserViewManager>(dict.value(LegacyUserViewsKey));
    if (!views && !dict.value(UserViewsDataKey).toByteArray().isEmpty()) {
        QString reason;
        views = QVUserViewManager::userViewManagerWithData(dict.value(UserViewsDataKey).toByteArray(), &reason);
        // Opening without them would lose the saved views at the next save.
        if (!views) {
            *error = QStringLiteral("The plot file is damaged: its saved views cannot be read (%1).").arg(reason);
            return false;
        }
    }
    if (views) {
        setUserViewManager(views);
        // Resolving is handed the document itself, so it runs after the layers and the manager
        // have been set on it.
        views->resolveAfterUnarchivingWithDocument(this);
    }
    // The test is for the key and not for a filled list, so a stored empty list still replaces the
    // reports.
    if (dict.contains(QVDocumentReportsManager::ReportsTag))
        _reports->setReports(reports);
    if (const auto key = archivableCast<QVKey>(dict.value(QVKey::KeyTag)))
        setKey(key);
    const auto defaultFields =
        archivableCast<QVDefaultInfoFields>(dict.value(QVDefaultInfoFields::DefaultFieldsTag));
    // Set in either case, so a plot without stored defaults does not keep those the document had
    // before.
    setDefaultInfoFields(defaultFields ? defaultFields : std::make_shared<QVDefaultInfoFields>());
    // For notes the newer key wins, unlike the saved views above and the print settings below,
    // where the older key is tried first.
    if (dict.contains(NotesKey))
        setNotes(KeyedUnarchiver::unarchivedObjectOfClass<ZQNotes>(dict.value(NotesKey).toByteArray(),
                                                                   ZQNotes::archiveClasses()));
    else if (const auto notes = archivableCast<ZQNotes>(dict.value(LegacyNotesKey)))
        setNotes(notes);
    if (dict.contains(LegacyPrintInfoKey))
        applyPrintInfoDictionary(*this, dict.value(LegacyPrintInfoKey).toMap());
    else if (dict.contains(PrintInfoKey))
        setPrintInfoData(dict.value(PrintInfoKey).toByteArray());
    // Runs after either form of print settings has been applied, and also when the plot has
    // neither.
    setupPrintInfoForUnknownPageRange();
    return true;
}

// The root is the dictionary wrapped in a QVariant, which is the QVariantMap that loadArchiveData
// expects to get back. The side effects of documentDictionary() happen here too.
std::optional<QByteArray> QVDocument::documentArchiveData(QString *error)
{
    return KeyedArchiver::archivedData(QVariant(documentDictionary()), error);
}

bool QVDocument::loadArchiveData(const QByteArray &data, QString *error, bool needsPageSize)
{
    // Open while the archive is decoded too, which may read drawing objects' own XML.
    const QVShapeReading reading;
    // Decoding is limited to the classes in the allow list; a failure returns before readAndAdopt
    // is called.
    const KeyedUnarchiver::Result result = KeyedUnarchiver::unarchivedObject(data, archiveAllowList());
    if (!result.ok()) {
        // Callers may pass a null error here, unlike in readDictionary, so each message is
        // guarded.
        if (error)
            *error = result.error;
        return false;
    }
    // An archive can decode properly and still have another kind of root, such as a list; that is
    // reported as not being a plot, not as damage.
    if (result.value.typeId() != QMetaType::QVariantMap) {
        if (error)
            *error = Strings::withReason(NotAPlotLead, result.noValueReason);
        return false;
    }
    const QVariantMap dict = result.value.toMap();
    return readAndAdopt(
        [&dict](QVDocument &read, QString *reason) { return read.readDictionary(dict, reason); }, reading,
        needsPageSize, error);
}

// Tab restore string

void QVDocument::addType(const QString &type, qint64 index, QString &tabList)
{
    // The comma goes before each entry but the first, so the list never starts or ends with one.
    if (!tabList.isEmpty())
        tabList += QLatin1Char(',');
    // Type and number are joined without a separator: type T with index 3 gives T3, and adding
    // index 0 next gives T3,T0.
    tabList += type + QString::number(index);
}

// Entries follow the window's tabs in order, then torn-off sections, then torn-off reports. A
// section is numbered 1 for front and 2 for side, while a report carries its index in the reports
// manager. Tabs for report 0 and the side section, with the front section torn off, give report 0,
// section 2, section 1.
QString QVDocument::tabRestoreString() const
{
    QString tabList;
    if (_window)
        for (const QVDocumentWindowSide::Tab &tab : _window->tabs()) {
            if (tab.kind == QVDocumentWindowSide::Tab::Report) {
                const qint64 index = _reports->indexOfReport(tab.report);
                // A tab whose report the manager does not know is skipped, as it has no index to
                // restore by.
                if (index != NotFound)
                    addType(ReportTabType, index, tabList);
            } else if (tab.kind == QVDocumentWindowSide::Tab::Section)
                addType(SectionTabType, tab.front ? 1 : 2, tabList);
        }
    // Torn-off sections are read from the layers, not from the window's tabs, so they are listed
    // even when there is no window.
    if (_layers->frontSectionLayer() && _layers->frontSectionLayer()->tornOff())
        addType(SectionTabType, 1, tabList);
    if (_layers->sideSectionLayer() && _layers->sideSectionLayer()->tornOff())
        addType(SectionTabType, 2, tabList);
    for (const QVReportRef &report : _reports->tornOffReports())
        addType(ReportTabType, _reports->indexOfReport(report.get()), tabList);
    return tabList;
}
