// The console's display configuration (".qvdconfig", root <dc>): its channel boxes become
// console-mode channel text fields and its graphics lines and 9-point texts on the current
// layer, as one undo step; the writer describes the plot's channel text fields, lines and texts
// the same way, 10 points from the top-left corner of their own extents.
#pragma once

#include "document/QVDocumentImporters.h"
#include "foundation/ZQCountMessage.h"
#include "foundation/ZQXMLObjectFwd.h"

#include <QString>

#include <memory>

class QVDocument;
class ZQXMLObject;

class QVDisplayConfigImEx : public QVDisplayConfigImporter
{
public:
    explicit QVDisplayConfigImEx(QVDocument &document) : _document(&document) {}

    static std::unique_ptr<QVDisplayConfigImEx> displayConfigImExWithDocument(QVDocument &document)
    {
        return std::make_unique<QVDisplayConfigImEx>(document);
    }
    QVDocument *qvdocument() const { return _document; }

    // A file that does not parse, or whose root is not <dc>, changes nothing and is told.
    void importDisplayConfigFromFile(const QString &path) override;
    void importDisplayConfigFromRoot(const ZQXMLObject &root);

    ZQXMLObjectPtr xmlObject() const;
    // Atomically; false (with the error alert) when the file cannot be written.
    bool exportDisplayConfigToFile(const QString &path) const;

    static inline const QString FileExtension = QStringLiteral("qvdconfig");
    static inline const QString RootTag = QStringLiteral("dc");
    static inline const QString ChmTag = QStringLiteral("chm");
    static inline const QString WchTag = QStringLiteral("wch");
    static inline const QString NameTag = QStringLiteral("name");
    static inline const QString ChannelBoxesTag = QStringLiteral("chan_boxes");
    static inline const QString ChannelBoxTag = QStringLiteral("cb");
    static inline const QString ChannelBoxHeightTag = QStringLiteral("chan_box_ht");
    static inline const QString GraphicsTag = QStringLiteral("graphics");
    static inline const QString GraphicTag = QStringLiteral("g");
    static inline const QString XTag = QStringLiteral("x");
    static inline const QString YTag = QStringLiteral("y");
    static inline const QString WidthTag = QStringLiteral("w");
    static inline const QString HeightTag = QStringLiteral("h");
    static inline const QString ChannelTag = QStringLiteral("c");
    static inline const QString EndXTag = QStringLiteral("ex");
    static inline const QString EndYTag = QStringLiteral("ey");
    static inline const QString TextTag = QStringLiteral("s");
    static inline const QString KindTag = QStringLiteral("t");
    static constexpr int LineKind = 1;
    static constexpr int TextKind = 2;
    static constexpr qint32 ChmValue = 256;
    static inline const QString WchValue = QStringLiteral("y");
    static inline const QString ExportedName = QStringLiteral("Halvex exported");
    static constexpr double TextFontSize = 9;
    // The margin the writer leaves around the drawing.
    static constexpr double Margin = 10;

    static inline const QString InvalidFileMessage =
        QStringLiteral("Invalid Tramlite display configuration xml");
    static inline const QString WrongRootMessage =
        QStringLiteral("Not a Tramlite display configuration file");
    static inline const QString NoLayerMessage =
        QStringLiteral("Display configuration: the plot has no current layer to import into.");
    static inline const ZQCountMessage OutOfRangeMessage{
        QStringLiteral("Display configuration: %1 item whose coordinates are out of range was skipped."),
        QStringLiteral("Display configuration: %1 items whose coordinates are out of range were skipped.")};
    static inline const ZQCountMessage SkippedGraphicsMessage{
        QStringLiteral("Display configuration: %1 graphic without a known kind or its text was skipped."),
        QStringLiteral(
            "Display configuration: %1 graphics without a known kind or their text were skipped.")};

private:
    QVDocument *_document;
    int _outOfRange = 0;
};
