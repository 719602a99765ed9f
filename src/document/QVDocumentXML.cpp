// The XML plot: the <qvplot> tree, written and read in the document's fixed order.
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
#include "document/QVUserView.h"
#include "document/QVUserViewManager.h"
#include "document/QVViewSettingsModel.h"
#include "foundation/ZQBase64Codec.h"
#include "foundation/ZQNotes.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQXMLNodeArena.h"
#include "foundation/ZQXMLParser.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UndoGuards.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "shapes/QVShapeReading.h"

#include <algorithm>
#include <utility>

namespace
{

// The characters the parse of the tree loadXMLData hands on dropped, told with what the read of
// that tree could not take.
thread_local qint64 s_droppedByParse = 0;

// Whether a layer holds groups nested deeper than the readers of either format take.
bool nestsTooDeeply(const QVLayer *layer)
{
    // A section layer may be null, and so may a shape in the list; neither counts as nested.
    if (!layer)
        return false;
    const auto &objects = layer->objects();
    return std::any_of(objects.begin(), objects.end(),
                       [](const auto &shape) { return shape && QVShapeReading::nestsTooDeeply(*shape); });
}

} // namespace

// Builds the whole tree for a save. This is more than a read: it updates stored window frames and
// scroll positions, synchronises the user views, may switch the window's tab for a while and sets
// the missing-preview flag. Each manager is brought up to date before its own element is made.
ZQXMLObjectPtr QVDocument::xmlObject()
{
    ZQXMLObjectPtr root = ZQXMLObject::objectWithIdent(RootTag);
    // No 3-D model window exists, so nothing updates the model settings here.
    const QRectF frame = _window ? _window->windowFrame() : QRectF(0, 0, 0, 0);
    const QRectF visible = _window ? _window->documentVisibleRect() : QRectF(0, 0, 0, 0);
    const QVariantMap viewState = _viewsettings->qvxDocumentDictionaryWithDocument(*this, frame, visible);
    // The view state is archived and then written as Base64 text. If archiving fails, empty data
    // is encoded and the save goes on.
    root->addChildWithIdent(ViewStateTag,
                            ZQBase64Codec::encodeDataAsBase64(
                                KeyedArchiver::archivedData(QVariant(viewState)).value_or(QByteArray())));
    _docinfo->addToXMLRoot(*root);
    // Locations without fields are stored too, so that a save never drops them.
    if (_defaultInfoFields->hasDefaults())
        root->adoptChild(_defaultInfoFields->xmlobject());
    if (_notes)
        root->adoptChild(_notes->xmlobject());
    if (_sectionController) {
        // Asked once for the front and once for the side section: one controller serves both.
        sectionController(false)->updateWindowFrameAndScroll();
        sectionController(true)->updateWindowFrameAndScroll();
    }
    // Remembered before the tab is changed below, so that it can be restored at the end; -1 stands
    // for no window.
    const int selectedTab = _window ? _window->selectedTabIndex() : -1;
    if (_window) {
        const QList<QVDocumentWindowSide::Tab> tabs = _window->tabs();
        for (qsizetype i = 0; i < tabs.size(); ++i)
            if (tabs.at(i).kind == QVDocumentWindowSide::Tab::Plan) {
                // The first plan tab is brought forward for the steps that follow, and is left
                // alone if it is selected already.
                if (i != selectedTab)
                    _window->selectTabAtIndex(int(i));
                break;
            }
    }
    // A plot without a key writes an empty one, so the key element is there in either case.
    root->adoptChild(_key ? _key->xmlObjectIncludingDatabase(true, true)
                          : std::make_shared<QVKey>()->xmlObjectIncludingDatabase(true, true));
    root->adoptChild(_layers->xmlObject());
    _world->addToXMLRoot(*root);
    qvviewSettings()->addToXMLObject(*root);
    _viewsettings->addToXMLRoot(*root);
    // Must come before the manager's element is made, or the views would be written as they stood
    // earlier.
    _userviewmgr->synchForArchiving();
    root->adoptChild(_userviewmgr->xmlobject());
    // The current view sits in an element of its own, apart from the named views. readXMLObject
    // looks for exactly this nesting of root, current view and user view.
    root->addChildWithIdent(CurrentViewTag)
        ->adoptChild(QVUserView::userViewWithName(CurrentViewName, *this, false)->xmlobject());
    _reports->updateWindowFrames();
    root->adoptChild(_reports->xmlobject());
    // Cleared first, so the flag speaks for this save alone. It is set again only when a preview
    // was wanted, a window exists and no data came back.
    setMissingPreview(false);
    // A quality of zero or less turns the preview off without marking it as missing.
    const double quality = UserDefaults::standard().doubleForKey(QStringLiteral("preview_quality"));
    // Without a window there is no plan view to make a preview from, and nothing is missing.
    if (quality > 0 && _window) {
        if (const std::optional<QByteArray> preview = _window->planPreviewDataWithQuality(quality))
            root->addChildWithIdent(PreviewKey, ZQBase64Codec::encodeDataAsBase64(*preview));
        else
            setMissingPreview(true);
    }
    const QString tabList = tabRestoreString();
    if (!tabList.isEmpty())
        root->addChildWithIdent(QVDocumentViewSettingsManager::TabListKey, tabList);
    // Puts the user's tab back, if there was one and it is not the selected tab already.
    if (_window && selectedTab >= 0 && _window->selectedTabIndex() != selectedTab)
        _window->selectTabAtIndex(selectedTab);
    return root;
}

QString QVDocument::otherRootReason(const QString &shownRootName)
{
    return QStringLiteral("The file is XML but not a plot: its root element is <%1>.").arg(shownRootName);
}

// Checks the root element, then has readAndAdopt run the actual read. The error pointer may be
// null; the reason is then dropped and only false comes back.
bool QVDocument::setupDocumentWithXMLObject(const ZQXMLObjectPtr &root, QString *error)
{
    // Taken and reset before any early return, so that a refused tree does not pass its count on
    // to the next read on this thread.
    const qint64 dropped = std::exchange(s_droppedByParse, 0);
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!root)
        return fail(QStringLiteral("The file holds no XML element."));
    if (root->ident() != RootTag)
        return fail(otherRootReason(ZQXMLParser::shownName(root->ident())));
    // The reading exists before the dropped characters are noted, and it lives until readAndAdopt,
    // which takes it as an argument, has returned.
    const QVShapeReading reading(true);
    QVShapeReading::noteDroppedCharacters(dropped);
    // The lambda fills the document it is handed, not this one, so it must reach members only
    // through that parameter.
    return readAndAdopt(
        [&root](QVDocument &read, QString *reason) { return read.readXMLObject(*root, reason); }, reading,
        false, error);
}

// Reads the children in a fixed order. Settings come first, then key and layers, then the user
// views and finally the current view, which is applied to a document that already has its content.
// Here error must not be null, since fail writes to it directly.
bool QVDocument::readXMLObject(const ZQXMLObject &root, QString *error)
{
    // Nothing read is a step to undo, and the setters need not record any.
    const DisabledUndoRegistration quiet(_undoManager.get());
    const auto fail = [error](const QString &reason) {
        *error = reason;
        return false;
    };
    if (const ZQXMLObjectPtr e = root.childWithIdent(ViewStateTag)) {
        // A view state that does not decode (another program's archive) is skipped as a whole,
        // and the defaults stay; one that decodes to something else is damage.
        if (const std::optional<QByteArray> data =
                ZQBase64Codec::decodeStringFromBase64(e->data().value_or(QString()))) {
            const KeyedUnarchiver::Result state = KeyedUnarchiver::unarchivedObject(*data, {});
            if (state.ok() && state.value.typeId() != QMetaType::QVariantMap)
                return fail(
                    QStringLiteral("The plot file is damaged: its view settings are not a dictionary."));
            // Runs before the settings are read from the root's children, so what those children
            // set comes on top of the archived state.
            if (state.ok())
                _viewsettings->setupDocument(*this, state.value.toMap());
        }
    }
    _docinfo->setupWithXMLRoot(root);
    _world->setupWithXMLRoot(root);
    qvviewSettings()->setupWithXMLRoot(root);
    _viewsettings->setupWithXMLRoot(root);
    if (const ZQXMLObjectPtr e = root.childWithIdent(QVDefaultInfoFields::DefaultFieldsTag))
        _defaultInfoFields->addFieldsFromXMLObject(e);
    // Notes that cannot be built leave the document's present notes in place.
    if (const ZQXMLObjectPtr e = root.childWithIdent(ZQNotes::NotesTag))
        if (ZQNotesPtr notes = ZQNotes::notesWithXMLObject(e))
            setNotes(notes);
    if (const ZQXMLObjectPtr e = root.childWithIdent(QVKey::KeyTag))
        setKey(QVKey::keyWithXMLObject(*e));
    if (const ZQXMLObjectPtr e = root.childWithIdent(QVLayerManager::LayersTag))
        setLayerManager(QVLayerManager::layerManagerWithXMLRoot(e, this));
    if (const ZQXMLObjectPtr e = root.childWithIdent(QVUserViewManager::UserViewsTag)) {
        // The manager is installed first, because the next call reaches it through the member.
        setUserViewManager(QVUserViewManager::userViewManagerWithXMLRoot(*e, this));
        _userviewmgr->resolveAfterUnarchivingWithDocument(this);
    }
    if (const ZQXMLObjectPtr e = root.childWithIdent(QVDocumentReportsManager::ReportsTag))
        _reports->setReportsWithXMLObject(*e);
    if (const ZQXMLObjectPtr e = root.oneForQuery(
            QStringLiteral("<%1><%2><%3>").arg(RootTag, CurrentViewTag, QVUserView::UserViewTag))) {
        // This view is a carrier only: it is resolved against the document, its options are
        // applied and its scroll rectangle is copied, and it is not added to the user views here.
        const std::shared_ptr<QVUserView> view = QVUserView::userViewWithXMLObject(*e);
        view->resolveAfterUnarchivingWithDocument(*this);
        view->setOptionsForDocument(*this, false);
        qvviewSettings()->setDocumentVisibleRect(view->scrollRect());
    }
    const QSizeF size = _world->documentSize();
    // Refused only when both sides are zero, as when the size elements are absent from a new
    // document's plot. A size of 0 by 800 passes.
    if (size.width() == 0 && size.height() == 0)
        return fail(QStringLiteral("The plot has no page size."));
    return true;
}

// Parses the bytes and passes the tree on. droppedCharacters is the caller's own count from before
// the parse; it is added to the parser's, so 2 and 3 are told as 5.
bool QVDocument::loadXMLData(const QByteArray &data, QString *error, qint64 droppedCharacters)
{
    QString reason;
    qint64 dropped = 0;
    ZQXMLObjectPtr root = ZQXMLParser::readDocument(data, &reason, &dropped);
    if (!root) {
        if (error)
            *error = unreadableXMLReason(reason);
        return false;
    }
    // Set right before the call that takes it. A failed parse returns earlier and leaves no count
    // behind.
    s_droppedByParse = dropped + droppedCharacters;
    return setupDocumentWithXMLObject(root, error);
}

// An empty array means failure. The error is filled when the plot is refused, but not when no tree
// could be built.
QByteArray QVDocument::documentContentsAsXMLData(QString *error)
{
    // A file its own readers would refuse is not written. The binary writer refuses it too,
    // through the groups' archiving and the archive's size.
    const auto refuse = [error](const QString &reason) {
        ZQStatusReporter::reportStatus(reason, UnreadObjectsLevel);
        if (error)
            *error = reason;
        return QByteArray();
    };
    // The section layers are checked beside the ordinary ones; either pointer may be null, which
    // nestsTooDeeply accepts.
    const QList<const QVLayer *> sections = {_layers->frontSectionLayer(), _layers->sideSectionLayer()};
    const auto &layers = _layers->layers();
    // Checked before the tree is built, so a refused plot costs no tree and leaves window and tabs
    // untouched.
    if (std::any_of(layers.begin(), layers.end(),
                    [](const QVLayerRef &layer) { return nestsTooDeeply(layer.get()); }) ||
        std::any_of(sections.begin(), sections.end(), nestsTooDeeply))
        return refuse(
            QStringLiteral("The plot cannot be saved: %1").arg(QVShapeReading::nestedTooDeeplyReason()));
    ZQXMLObjectPtr root;
    {
        // The arena covers only the building of the tree; root is used after the scope ends.
        const ZQXMLBuildArena arena;
        root = xmlObject();
    }
    if (!root)
        return QByteArray();
    // The setting travels as a marker text in the document type argument; nullopt asks for the
    // usual prolog.
    const bool skipProlog = UserDefaults::standard().boolForKey(QStringLiteral("qvx_skip_xml_prolog"));
    ZQXMLObject::WrittenExtent extent;
    QByteArray bytes = root->nsdataWithDocType(
        skipProlog ? std::optional<QString>(QStringLiteral("NO_PROLOG")) : std::nullopt, &extent);
    // The bytes and the extent are complete by now, so the tree can go before the check.
    root.reset();
    // The parser itself judges size, element count and depth, which are known only after writing.
    // An empty answer means the plot can be read back within those limits.
    if (const QString why = ZQXMLParser::whyUnreadable(bytes.size(), extent.elements, extent.depth);
        !why.isEmpty())
        return refuse(QStringLiteral("The plot cannot be saved as XML: %1.").arg(why));
    return bytes;
}
