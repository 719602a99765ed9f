#include "imex/QVDXF2DocumentImporter.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWindowSide.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQStatusReporter.h"
#include "foundation/ZQSystemLog.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "platform/UndoGuards.h"

#include <optional>

namespace
{

QObject *sheetWindowOf(const QVDocument &document)
{
    return document.windowSide() ? document.windowSide()->sheetWindow() : nullptr;
}

} // namespace

void QVDXF2DocumentImporter::importDXFToQVDocument(QVDocument &document)
{
    QVDXF2DocumentImporter importer;
    importer.importDXFWithDelegate(document, sheetWindowOf(document));
}

void QVDXF2DocumentImporter::importDXFFile(const QString &path, QVDocument &document)
{
    QVDXF2DocumentImporter importer;
    importer.importDXFFile(path, document, sheetWindowOf(document));
}

QString QVDXF2DocumentImporter::completionMessage(int entities, int unsupported)
{
    if (unsupported == 0)
        return QStringLiteral("%1 entities imported.").arg(entities);
    return QStringLiteral("%1 of %2 entities imported.\n(see messages for details)")
        .arg(entities - unsupported)
        .arg(entities);
}

void QVDXF2DocumentImporter::importToDelegate()
{
    QVDocument *document = delegate();
    if (!document)
        return;
    if (!initColorTable()) {
        // Said rather than ending without a word.
        Alert alert;
        alert.messageText = Strings::localized(QStringLiteral("DXF Import Failed"));
        alert.informativeText =
            Strings::localized(QStringLiteral("The colour table of DXF drawings could not be read. Nothing was imported."));
        alert.buttons = {Strings::localized(QStringLiteral("OK"))};
        setClosingAlert(alert);
        return;
    }
    _entcount = 0;
    _unsupported = 0;
    {
        UndoManager *undo = document->undoManager();
        std::optional<UndoGroup> group;
        std::optional<DisabledUndoRegistration> quiet;
        if (importIsUndoable())
            group.emplace(undo);
        else
            quiet.emplace(undo);

        const double s = double(importScale()) / 100.0;
        setExtentsWithScale(s);
        const QVDocumentWorldSpace *world = document->world();
        const QPointF origin = world ? world->origin() : QPointF();
        const auto parsed = [world](float value) { return world ? world->floatFromRulerObject(double(value)) : double(value); };
        const CG3df translate{origin.x() + parsed(translateX()), origin.y() + parsed(translateY()), parsed(translateZ())};
        if (entities() && !importEntities(*entities(), translate, CG3df{s, s, s}, 0, nullptr))
            zqSystemLog(QStringLiteral("DXF import stopped after %1 entities").arg(_entcount));
        checkExtents();
        if (importIsUndoable() && undo)
            undo->setActionName(Strings::localized(QStringLiteral("Import DXF")));
    }
    if (_entcount > _unsupported)
        document->documentChange();

    Alert alert;
    alert.messageText = CompleteTitle;
    alert.informativeText = completionMessage(_entcount, _unsupported);
    alert.buttons = {Strings::localized(QStringLiteral("OK"))};
    alert.style = AlertStyle::Informational;
    setClosingAlert(alert);
}

bool QVDXF2DocumentImporter::importEntities(const QVDXFEntities &entities, const CG3df &, const CG3df &, double,
                                            QVShapeContainer *)
{
    for (const QVDXFMember &member : entities.objects()) {
        const QVDXFSection *entity = member.section();
        if (!entity)
            continue;
        ++_entcount;
        ++_unsupported;
        ZQStatusReporter::reportStatus(UnsupportedEntityMessage.arg(entity->name()), MessageLevel);
    }
    return true;
}
