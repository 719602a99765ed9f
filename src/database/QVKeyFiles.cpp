// The key's files: export of the key or one of its lists, import of key, colour, gobo, frame and
// lamp files, and the list sheet in which the key's lamps and frames are edited.
#include "database/QVDatabaseManager.h"
#include "database/QVFrameManager.h"
#include "database/QVKey.h"
#include "database/QVKeyOwner.h"
#include "database/QVLampManager.h"
#include "database/QVListSheetRunner.h"
#include "database/QVPropertyListLibrary.h"
#include "database/QVPropertyListSheetController.h"
#include "foundation/ZQPropertiesListItems.h"
#include "foundation/ZQReplacedNumbersReport.h"
#include "libraries/QVColorLibrary.h"
#include "libraries/QVGoboLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace
{
// Extensions without the dot, compared exactly with QFileInfo::suffix() and also given to the
// panels as file types.
const QString KeyType = QStringLiteral("qvkey");
const QString ColorsType = QStringLiteral("qvcolors");
const QString GobosType = QVGoboLibrary::FileExtension;
const QString FramesType = QStringLiteral("qvframes");
const QString LampsType = QStringLiteral("qvlamps");

void alert(QObject *window, const QString &message, const QString &informative)
{
    Alert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    Dialogs::shared().runAlert(alert, window);
}

// The system's reason first, as a plot save gives it.
void alertSaveFailed(QObject *window, const QString &reason)
{
    const QString advice = Strings::localized(QStringLiteral("Try saving in another location."));
    alert(window, Strings::localized(QStringLiteral("Error saving file")),
          reason.isEmpty() ? advice : reason + QStringLiteral("\n\n") + advice);
}

// As ZQXMLObject::writeToFile with no document type, which shows the failure's reason itself;
// the reason is kept for the alert that follows.
bool writeXML(const ZQXMLObject &xml, const QString &path, QString *reason)
{
    // The caller must pass a reason string, not null, because it is read again when the write
    // fails.
    if (AtomicFile::write(path, xml.stringWithDocType(std::nullopt).toUtf8(), reason))
        return true;
    xml.showBasicErrorAlert(*reason, QString());
    return false;
}

// With why, when that is known: "pipe.qvkey" could not be read: the path names a pipe, not a file.
void alertUnreadable(QObject *window, const QString &path, const QString &reason)
{
    alert(window, Strings::localized(QStringLiteral("Cannot import file")),
          Strings::withReason(
              Strings::localized(QStringLiteral("\"%1\" could not be read")).arg(QFileInfo(path).fileName()),
              reason));
}

// True means the first button was chosen, whatever it says, so callers must mind the order in
// which they give the buttons.
bool ask(QObject *window, const QString &message, const QString &first, const QString &second)
{
    Alert alert;
    alert.messageText = message;
    alert.buttons = {first, second};
    alert.style = AlertStyle::Informational;
    return Dialogs::shared().runAlert(alert, window).button == 0;
}

} // namespace

// The position of a title is its export index: the save panel passes it to
// exportFileTypeForIndex() and returns it as the chosen format. A new title must keep the two in
// step.
QStringList QVKey::exportFileTypeTitles()
{
    // Shown as they are: not translated.
    return {QStringLiteral("QVKey"),  QStringLiteral("Colors"), QStringLiteral("Templates"),
            QStringLiteral("Frames"), QStringLiteral("Lamps"),  QStringLiteral("Entries")};
}

QString QVKey::exportFileTypeForIndex(qint64 index)
{
    switch (index) {
    case ExportColors:
        return ColorsType;
    case ExportTemplates:
        return GobosType;
    case ExportFrames:
        return FramesType;
    case ExportLamps:
        return LampsType;
    // More than one format is a key file, so the extension alone does not tell them apart;
    // saveToFile() therefore gets the index as well.
    default:
        return KeyType;
    }
}

void QVKey::showSaveKeySheetModalForWindow(QObject *window, const QString &defaultFileName)
{
    // A second request while the panel is up is dropped.
    if (m_exportPanelUp)
        return;
    // The flag clears when the panel ends, however it ends.
    const QScopedValueRollback<bool> up(m_exportPanelUp, true);

    qint64 index = ExportKey;
    QString folder = QStringLiteral("/keys");
    // The suggested name picks the starting format and folder: "Stage.qvcolors" starts with Colors
    // in the colors folder. Names with neither ending start as a key in the keys folder.
    if (defaultFileName.endsWith(ColorsType)) {
        index = ExportColors;
        folder = QStringLiteral("/colors");
    } else if (defaultFileName.endsWith(GobosType)) {
        index = ExportTemplates;
        folder = QStringLiteral("/templates");
    }

    SavePanelRequest request;
    const QString support = Paths::userFolder();
    if (!support.isEmpty()) {
        request.directory = support + folder;
        // The folder is made beforehand so that the panel has somewhere to open, even on first
        // use.
        QDir().mkpath(request.directory);
    }
    request.nameFieldValue = defaultFileName;
    const QStringList titles = exportFileTypeTitles();
    for (qint64 i = 0; i < titles.size(); ++i)
        request.formats.append(SaveFormat{titles[i], {exportFileTypeForIndex(i)}});
    request.formatIndex = int(index);
    request.allowedFileTypes = {exportFileTypeForIndex(index)};

    const auto result = Dialogs::shared().runSavePanel(request, window);
    if (!result || result->path.isEmpty())
        return;
    // The file gets the chosen format's extension, as a save panel limited to that type gives;
    // a name kept with some other extension would otherwise save nothing or the wrong thing.
    QString path = result->path;
    const QString type = exportFileTypeForIndex(result->formatIndex);
    const QString suffix = QFileInfo(path).suffix();
    // A known extension of another format is replaced, any other is kept as part of the name. With
    // Lamps chosen, "Show.qvcolors" becomes "Show.qvlamps" and "Show.v2" becomes
    // "Show.v2.qvlamps". The extra 1 in the chop removes the dot.
    if (suffix != type) {
        if (QStringList{KeyType, ColorsType, GobosType, FramesType, LampsType}.contains(suffix))
            path.chop(suffix.size() + 1);
        path += QLatin1Char('.') + type;
    }
    saveToFile(path, window, result->formatIndex);
}

// The extension decides what is written. The export index matters only for key files, where it
// sets the second argument of xmlObjectIncludingDatabase(). An unknown extension returns false
// without an alert, whereas a failed write is reported here, so the caller need not report it.
bool QVKey::saveToFile(const QString &path, QObject *window, qint64 exportIndex)
{
    const QString extension = QFileInfo(path).suffix();
    bool saved = false;
    QString reason;
    if (extension == KeyType)
        saved = writeXML(*xmlObjectIncludingDatabase(false, exportIndex == ExportKey), path, &reason);
    else if (extension == ColorsType)
        saved = writeXML(*m_colors->xmlObject(), path, &reason);
    else if (extension == GobosType)
        saved = writeXML(*m_gobos->xmlObject(), path, &reason);
    else if (extension == FramesType)
        saved = m_frames->exportToFileNamed(path, &reason);
    else if (extension == LampsType)
        saved = m_lamps->exportToFileNamed(path, &reason);
    else
        return false;
    if (!saved)
        alertSaveFailed(window, reason);
    return saved;
}

void QVKey::showOpenKeySheetModalForWindow(QObject *window)
{
    OpenPanelRequest request;
    request.allowedFileTypes = {KeyType, ColorsType, GobosType, FramesType, LampsType};
    const QStringList paths = Dialogs::shared().runOpenPanel(request, window);
    // Only the first chosen file is opened; a cancelled panel gives an empty list.
    if (!paths.isEmpty())
        openKeyFile(paths.first(), window);
}

// Reads a file by its extension and hands the contents to this key or, for a whole key, to the
// owner. True means the contents were taken in, even if the copy to the user library was declined
// or failed. Unreadable contents raise an alert and return false, while a missing file or an
// unknown extension returns false silently.
bool QVKey::openKeyFile(const QString &path, QObject *window)
{
    const QFileInfo file(path);
    // A file gone since it was chosen is no import; a pipe, device or folder is refused unopened.
    if (!file.exists())
        return false;
    const QString extension = file.suffix();
    const ZQReplacedNumbersReport numbers(file.fileName());
    QString reason;

    if (extension == KeyType) {
        // Both the current root tag and the legacy one are accepted for a key.
        const auto root = ZQXMLObject::rootFromFilename(path, MaximumFileBytes,
                                                        {QVKey::KeyTag, QVColorLibrary::LegacyRootTag},
                                                        QStringLiteral("a key"), &reason);
        if (!root) {
            alertUnreadable(window, path, reason);
            return false;
        }
        // The new key goes to the owner before any question is asked, so the answers below affect
        // only the library copy. From here on the branch uses the new key and local values, not
        // this key's members, as the owner may let go of this key when it takes the new one.
        const QVKeyPtr key = keyWithXMLObject(*root);
        if (m_owner)
            m_owner->setNewKey(key);
        if (!ask(window, Strings::localized(QStringLiteral("Add this key to user library?")),
                 Strings::localized(QStringLiteral("Yes")), Strings::localized(QStringLiteral("No"))))
            return true;
        const QString support = Paths::userFolder();
        const QString target = QStringLiteral("%1/keys/%2").arg(support, file.fileName());
        // "No" is the first button here, unlike in the question above, so a true answer means the
        // existing file stays and nothing is written.
        if (QFileInfo::exists(target) &&
            ask(window, Strings::localized(QStringLiteral("Replace existing key with the same name?")),
                Strings::localized(QStringLiteral("No")), Strings::localized(QStringLiteral("Yes"))))
            return true;
        // The key is already in the document; only the library copy failed.
        QString reason;
        // The order matters: the folder must exist before the file is written. If there is no user
        // folder or it cannot be made, the reason stays empty and the alert gives only its general
        // advice.
        if (support.isEmpty() || !QDir().mkpath(support + QStringLiteral("/keys")) ||
            !writeXML(*key->xmlObjectIncludingDatabase(false, true), target, &reason))
            alertSaveFailed(window, reason);
        return true;
    }

    if (extension == ColorsType || extension == GobosType) {
        const bool colors = extension == ColorsType;
        // Both libraries share one reading path; the expected tag, the size bound and the wording
        // of the error depend on which is read.
        const QString library = colors ? QVColorLibrary::LibraryTag : QVGoboLibrary::LibraryTag;
        const qint64 bound = colors ? QVColorLibrary::MaximumFileBytes : QVGoboLibrary::MaximumFileBytes;
        const auto root = ZQXMLObject::rootFromFilename(
            path, bound, {library, QVColorLibrary::LegacyRootTag},
            colors ? QStringLiteral("a colour library") : QStringLiteral("a gobo library"), &reason);
        if (!root) {
            alertUnreadable(window, path, reason);
            return false;
        }
        if (colors) {
            // The file is read into a library of its own, and its entries are then handed to the
            // key's existing library, which stays the same object.
            QVColorLibrary read;
            read.addEntriesFromXMLObject(*root);
            m_colors->addEntriesFromArray(read.entries());
            if (m_owner)
                m_owner->updatedColors();
        } else {
            QVGoboLibrary read;
            // A gobo file either has the library as its root or holds it inside a legacy root. A
            // legacy file without gobos adds no entries but still counts as imported.
            const auto gobos =
                root->ident() == library
                    ? root
                    : root->oneForQuery(
                          QStringLiteral("<%1><%2>").arg(QVColorLibrary::LegacyRootTag, library));
            if (gobos)
                read.initWithXMLObject(*gobos);
            m_gobos->addEntriesFromArray(read.entries());
            if (m_owner)
                m_owner->updatedGobos();
        }
        // One closing call for colours and gobos alike, made after the specific update so that the
        // owner hears of the finished change last.
        if (m_owner)
            m_owner->keyChangeDone();
        return true;
    }

    if (extension == FramesType || extension == LampsType) {
        QVPropertyListLibrary read;
        // Reading into a separate list first means that a failed read leaves the key's lamps and
        // frames untouched.
        if (!read.initWithFile(path, &reason)) {
            alertUnreadable(window, path, reason);
            return false;
        }
        (extension == LampsType ? m_lamps : m_frames)->mergePropertyListLibrary(read);
        if (m_owner)
            m_owner->keyChangeDone();
        return true;
    }
    return false;
}

void QVKey::editPropertyLibrary(bool lamps, QObject *window)
{
    // One list sheet at a time per key, whether for lamps or frames.
    if (m_listSheetUp)
        return;
    const QScopedValueRollback<bool> up(m_listSheetUp, true);
    // Keep the list being edited alive even if the key's list is replaced meanwhile.
    const auto list = lamps ? m_lamps : m_frames;

    auto controller = std::make_shared<QVPropertyListSheetController>();
    // The controller is made in code, so this is called by hand, before the items and titles are
    // set.
    controller->awakeFromNib();
    // The sheet works on a copy, so cancelling leaves the key's list as it was.
    controller->setItems(list->copy()->propertiesListItems());
    if (lamps)
        controller->setLibrary(QVLampManager::sharedQVLampManager());
    else
        controller->setLibrary(QVFrameManager::sharedQVFrameManager());
    // The context remembers which list is edited, 1 for lamps and 0 for frames, and is read back
    // when the sheet ends.
    controller->setContext(int(lamps));
    controller->setCreatesStringOnOK(false);
    // The sheet is named after the list, its columns after the fields they fill.
    const auto fieldName = [this](const QString &field, const QString &fallback) {
        // The field database's name is preferred; without a database, or with no name for the
        // field, the localized fallback is used.
        const QString name = m_database ? m_database->humanKeyForKeyFieldKey(field) : QString();
        return name.isEmpty() ? Strings::localized(fallback) : name;
    };
    if (lamps) {
        controller->setTitle(Strings::localized(QStringLiteral("Lamps")));
        controller->setColumnTitle(QVListSheetController::KeyColumn,
                                   fieldName(QVKeyEntry::LampKey, QStringLiteral("Lamp")));
        controller->setColumnTitle(QVListSheetController::ValueColumn,
                                   fieldName(QVKeyEntry::WattsKey, QStringLiteral("Wattage")));
    } else {
        controller->setTitle(Strings::localized(QStringLiteral("Frames")));
        controller->setColumnTitle(QVListSheetController::KeyColumn,
                                   fieldName(QStringLiteral("frame"), QStringLiteral("Frame Size")));
        controller->setColumnTitle(QVListSheetController::ValueColumn,
                                   Strings::localized(QStringLiteral("Frames per Sheet")));
    }

    // A return code other than OK drops the edits. On OK the member is looked up afresh, so if the
    // key's list was replaced while the sheet was up, the items go into the new list and not into
    // the one held above.
    if (QVListSheetRunner::shared().runSheet(controller, window) != QVListSheetController::OKReturnCode)
        return;
    (controller->context().toInt() ? m_lamps : m_frames)->setPropertiesListItems(controller->items());
    if (m_owner)
        m_owner->keyChangeDone();
}
