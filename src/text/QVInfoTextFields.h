// QVInfoTextFields: the information labels of one instrument or position, its boss. The set is
// the labels' only owner; the boss hands it every drawing, move, turn, flip, scaling, lock and
// hit test for them. At most one label per key is added; lookups take the first of a key.
#pragma once

#include "foundation/ZQXMLObjectFwd.h"
#include "platform/Archivable.h"
#include "shapes/QVShapeRoles.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QVInfoLocationManager;
class QVInfoTextField;
class QVShape;
class QVShapeContainer;
class QVShapeView;
class UndoManager;

class QVInfoTextFields : public QVLabelsRole,
                         public Archivable,
                         public std::enable_shared_from_this<QVInfoTextFields>
{
public:
    using Label = std::shared_ptr<QVInfoTextField>;

    static inline const QString FieldsTag = QStringLiteral("fields");
    static inline const QString LabelsArchiveKey = QStringLiteral("fs");

    // An empty set of the owner.
    static std::shared_ptr<QVInfoTextFields> initWithBoss(QVShape *boss);
    // The same boss and a copy of every label, each belonging to the new set.
    std::shared_ptr<QVInfoTextFields> copy() const;

    // Persistence. <fields> holds one <shape> per label; elements of another class are skipped.
    static std::shared_ptr<QVInfoTextFields> initWithXMLObject(const ZQXMLObject &fields, QVShape *boss);
    ZQXMLObjectPtr xmlObject() const;
    // The labels under "fs"; the owner sets the boss. Anything but labels fails the read.
    static inline const QString ClassName = QStringLiteral("QVInfoTextFields");
    QString classForCoder() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    bool initWithCoder(KeyedUnarchiver &coder) override;

    QVShape *boss() const { return _boss; }
    // Not kept: the boss owns the set.
    void setBoss(QVShape *boss);
    // The boss's value for a key, with a light's fallbacks; null without a boss or a value.
    QString infoForKey(const QString &key) const;
    // Sets the boss's information for a key through its undoable setter.
    void setInfoForKey(const QString &value, const QString &key);

    const QList<Label> &fields() const { return _fields; }
    // Replaces the labels; each belongs to this set from now on.
    void setFields(const QList<Label> &fields);
    QStringList allFieldKeys() const override;
    Label labelForKey(const QString &key) const;
    std::shared_ptr<QVShape> fieldForKey(const QString &key) const override;
    bool hasFieldForKey(const QString &key) const { return labelForKey(key) != nullptr; }

    // Undoable through the boss's undo manager; add and remove register each other with the
    // same label, so undo and redo move that very label in and out.
    void addFieldForKey(const QString &key) override;
    void addField(const Label &label);
    void removeField(const Label &label);
    void removeFieldForKey(const QString &key);
    // Keeps the labels that have a text; not undoable. True when none is left.
    bool cullEmptyFields() override;
    void removeAllFromUndoManager(UndoManager *undo) const;
    // Plain objects for each label (its frame and the text it shows), added to the container.
    void convertToTextFieldsInContainer(QVShapeContainer *container) const;
    // Each label takes the document's font, frame style and colour of its key.
    void checkFontAndFieldStyles();

    // Applied to every label in order.
    void setLocked(bool locked);
    void drawAll(QPainter &painter);
    void drawAllLighter(QPainter &painter, float lightness);
    void repaintAll();
    void flipAll(bool flag);
    void offsetLocationByX(double dx, double dy);
    void rotateAllAboutPoint(const QPointF &point, double degrees);
    void mirrorAboutX(double x);
    void mirrorAboutY(double y);
    void transformCoordinatesByScale(double scale, double deltaX, double deltaY, int option);
    // Moves each label as its location maps between the rectangles; sizes and fonts stay.
    void scaleBoundsFromEnclosingRect(const QRectF &oldRect, const QRectF &newRect);
    void setDefaultLocations();
    void setDefaultLocationForKey(const QString &key);
    void copyLocationsTo(QVInfoLocationManager &store) const;
    void pasteLocationsFrom(const QVInfoLocationManager &store);
    void pasteLocationsUnlessNumFrom(const QVInfoLocationManager &store);
    void pasteLocationForKey(const QString &key, const QVInfoLocationManager &store);
    // Rebuilds the frames of framed labels.
    void createPathsForFieldStyles() override;
    // The owner's value for a key changed: its label lays the text out again.
    void textChangedForKey(const QString &key);

    // Per key: the first label of the key answers or changes; nothing without one.
    std::optional<Color> strokeColorForKey(const QString &key) const;
    std::optional<QFont> fontForKey(const QString &key) const;
    // NotFound without a label of the key.
    qint64 fieldStyleForKey(const QString &key) const;
    void changeStrokeColor(const std::optional<Color> &color, const QString &key);
    void changeFieldStyle(qint64 style, const QString &key);
    void changeFieldKey(const QString &oldKey, const QString &newKey);

    // Drawing and hit testing
    bool shouldDrawInRect(const QRectF &rect, QVShapeView *view) const;
    // Where the labels may draw: the union of their extents.
    QRectF drawExtent() const;
    // The label added last of those under the point, or none.
    QVShape *objectUnderMousePoint(const QPointF &point, QVShapeView *view) const;
    // The labels' bounds, each grown by its stroke width; the zero rect without labels.
    QRectF allBounds() const;

private:
    UndoManager *undoManager() const;
    // The document's answers per key may have changed.
    void labelsChanged() const;

    QList<Label> _fields;
    QVShape *_boss = nullptr;
    QVLightRole *_light = nullptr;
    QVPositionRole *_position = nullptr;
};
