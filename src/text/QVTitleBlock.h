// QVTitleBlock: the plot's generated caption box, a group of two rectangles, a rule and eight
// text fields: the show title, the venue and the designer (document-information fields), their
// labels and the date on the left, "Light" over "Plot" in a narrow box on the right. It rebuilds
// all of its members whenever the document information changes or it is pasted, so that the
// boxes fit the new texts; otherwise it reads and writes itself as the group it is.
#pragma once

#include "text/QVGeneratedBlock.h"
#include "shapes/QVShapeRoles.h"

#include <QDateTime>
#include <QLocale>

#include <functional>
#include <optional>

class QVDocument;

class QVTitleBlock : public QVGeneratedBlock, public QVDocumentInfoRole
{
public:
    static inline const QString ClassName = QStringLiteral("QVTitleBlock");
    // Spacing of the layout, in points.
    static constexpr double Spacing = 10;
    // The point size of the show title and of "Light" and "Plot".
    static constexpr double LargeFontSize = 24;

    QString className() const override { return ClassName; }
    std::shared_ptr<QVShape> newInstance() const override;

    // A new block for the document, centred on its plan, not yet in a layer.
    static std::shared_ptr<QVTitleBlock> titleBlockWithQVDocument(QVDocument &document);
    // The eleven members laid out for the document (none: fields without text): main box, rule,
    // show, venue label, venue, designer label, designer, date, side box, "Plot", "Light".
    static ShapeList titleBlockObjectsWithDocument(QVDocument *document);

    // Rebuilds every member in place, keeping the centre (and, with
    // "title_keyblock_update_keeps_size", the bounds).
    void documentInfoChanged() override;
    // A block pasted from another plot shows this plot's information.
    void wasPasted() override;
    // Every current member repaints where it was.
    void willReplaceObjects();

    // Today's date in the locale's short style. The clock and the locale can be replaced (for
    // tests); none restores the system's.
    static QString dateText();
    static void setClock(std::function<QDateTime()> clock);
    static void setLocale(std::optional<QLocale> locale);

private:
    bool _rebuilding = false;
};
