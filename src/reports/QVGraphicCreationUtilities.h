// Ready-made plan objects put on the clipboard as "qv_shapes", for the canvas to paste: the
// group summary block of one group (the mapped graphic of the stage with channel labels at
// their instruments' places, or the list of purposes with their channel labels) and a single
// styled text area. The objects are not added to the plot; their link to the current layer
// serves their measuring only.
#pragma once

#include <QList>
#include <QString>

#include <memory>

class QVDocument;
class QVGroupSummaryBlockOptions;
class QVGroupSummaryEntry;
class QVShape;

class QVGraphicCreationUtilities
{
public:
    QVGraphicCreationUtilities() = delete;

    // With the shared options (made with their panel when there are none): the mapped graphic or
    // the list on the clipboard, true; false when the options copy text, which the caller copies.
    // Pasted channel labels keep their channels ("increment_pasted_cfields" is turned off).
    static bool copyGroupSummaryBlockWithQVDocument(QVDocument &document, const QVGroupSummaryEntry &group);
    // Nothing is copied when no instrument of the group's channels is found or the stage has no
    // outline.
    static void copyMappedGraphicWithQVDocument(QVDocument &document, const QVGroupSummaryEntry &group,
                                                const QVGroupSummaryBlockOptions &options);
    static void copyGraphicListWithQVDocument(QVDocument &document, const QVGroupSummaryEntry &group,
                                              const QVGroupSummaryBlockOptions &options);
    static void copyStyledTextAreaWithString(const QString &text);

    // The shapes of the two forms, as they go onto the clipboard (empty for nothing).
    static QList<std::shared_ptr<QVShape>> mappedGraphicShapes(QVDocument &document, const QVGroupSummaryEntry &group,
                                                               const QVGroupSummaryBlockOptions &options);
    static QList<std::shared_ptr<QVShape>> graphicListShapes(QVDocument &document, const QVGroupSummaryEntry &group,
                                                             const QVGroupSummaryBlockOptions &options);

    // The shapes as the clipboard's only type; false when they do not archive.
    static bool putShapesOnPasteboard(const QList<std::shared_ptr<QVShape>> &shapes);
};
