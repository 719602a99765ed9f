// The DXF importer the application uses: the conversation of QVDXFImporter with a conversion
// that turns the drawing's entities into layers and shapes of the plot. The conversion runs as
// one undo step (or with undo off, as the sheet says) and ends with "DXF Import Complete" and
// the counts of entities met and imported.
//
// The conversion of the entities themselves is still to come: until it is, every entity met is
// reported as unsupported. Its steps are virtual so that tests can stand in for them.
#pragma once

#include "imex/QVDXFImporter.h"

class QVShapeContainer;

// A 3-D value of three doubles: a translation or a scale per axis.
struct CG3df {
    double x = 0;
    double y = 0;
    double z = 0;
};

class QVDXF2DocumentImporter : public QVDXFImporter
{
public:
    static inline const QString CompleteTitle = QStringLiteral("DXF Import Complete");
    static inline const QString UnsupportedEntityMessage = QStringLiteral("Unsupported Entity %1");

    // The two entry points: the menu command (an open panel first) and a file dropped on the
    // plan. Both attach their panels and sheets to the document's window.
    static void importDXFToQVDocument(QVDocument &document);
    static void importDXFFile(const QString &path, QVDocument &document);
    using QVDXFImporter::importDXFFile;

    void importToDelegate() override;

    // Entities met by the conversion, and those of a kind it does not convert.
    int entityCount() const { return _entcount; }
    int unsupportedCount() const { return _unsupported; }

    // The completion message's text.
    static QString completionMessage(int entities, int unsupported);

protected:
    // The steps of the conversion. The colour table first: false when it cannot be had, and
    // nothing is converted.
    virtual bool initColorTable() { return true; }
    // Enlarges the page to the drawing's header extents.
    virtual void setExtentsWithScale(double scale) {}
    // Converts the list into the container (none: each entity's layer). False when the
    // conversion had to stop early; what was met so far stays counted.
    virtual bool importEntities(const QVDXFEntities &entities, const CG3df &translate, const CG3df &scale,
                                double rotate, QVShapeContainer *container);
    // Enlarges the page to what was added.
    virtual void checkExtents() {}

    int _entcount = 0;
    int _unsupported = 0;
};
