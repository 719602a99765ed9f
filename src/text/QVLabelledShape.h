// QVLabelledShape: a drawable object that owns a set of information labels, as instruments and
// hanging positions do. It holds the set, keeps itself the set's boss, locks the labels with
// itself and hands every label request by key to the set.
#pragma once

#include "foundation/ZQXMLObjectFwd.h"
#include "shapes/QVShapeRoles.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class KeyedUnarchiver;
class QVInfoLocationManager;
class QVInfoTextFields;
class QVShape;
class QVShapeView;
class UndoManager;

// Base is QVShape (instruments) or QVLineShape (positions); both are instantiated in
// QVLabelledShape.cpp. The deriving class makes its set in its constructor (setFields(nullptr)),
// once its own roles are there for the set to find.
template <class Base> class QVLabelledShape : public Base, public QVInfoLabelsOwnerRole
{
public:
    // The information entries of the <shape> element (<info> holding <k> and <v>) and of the
    // archive ("info"), and the labels' element and archive key.
    static inline const QString InfoKey = QStringLiteral("info");
    static inline const QString InfoKeyTag = QStringLiteral("k");
    static inline const QString InfoValueTag = QStringLiteral("v");
    static inline const QString FieldsKey = QStringLiteral("fields");

    ~QVLabelledShape() override;

    const std::shared_ptr<QVInfoTextFields> &infoTextFields() const { return _fields; }
    // Stores the labels (a new empty set for none) and makes this object their boss.
    void setFields(const std::shared_ptr<QVInfoTextFields> &fields);
    // Locks the labels too.
    void setLocked(bool locked) override;
    void removeAllFieldsFromUndoManager(UndoManager *undo) const;

    // A label shows a value: a key without one gets none.
    void addInfoTextFieldForKey(const QString &key) override;
    void removeInfoTextFieldForKey(const QString &key) override;
    void copyInfoLocationsTo(QVariantMap &store) const override;
    void pasteInfoLocationsFrom(const QVariantMap &store) override;
    void addInfoFieldForKey(const QString &key, QList<std::shared_ptr<QVShape>> &list) override;
    std::optional<Color> strokeColorForKey(const QString &key) const override;
    void changeStrokeColor(const std::optional<Color> &color, const QString &key) override;
    void resetDefaultInfoLocations() override;
    void setDefaultInfoLocationForKey(const QString &key) override;
    void pasteInfoLocationForKey(const QString &key, const QVariantMap &store) override;
    void rebuildLabelFrames() override;
    std::optional<QFont> fontForKey(const QString &key) const override;
    qint64 fieldStyleForKey(const QString &key) const override;
    void changeFieldStyle(qint64 style, const QString &key) override;
    using Base::changeFieldStyle;
    // The per-key font change: the label of the key keeps its anchor.
    void changeFont(const QFont &font, const QString &key) override;
    using Base::changeFont;
    // After a paste, the labels take the document's look for their keys.
    void checkFontAndFieldStyles() override;

protected:
    // The label under the point, or this object: the label unless the alternate flag equals the
    // document's disableFieldSelection. None when no label is under the point.
    QVShape *labelOrSelfUnderMousePoint(const QPointF &point, bool alternate, QVShapeView *view);
    // Adds what the owner records beside its label placements (an instrument its rotation).
    virtual void willStoreInfoLocations(QVInfoLocationManager &manager) const {}
    // One <info> per value whose text is not empty, in key order, then <fields>.
    using InfoText = std::function<QString(const QString &key, const QVariant &value)>;
    void addInfoAndFieldsToXML(ZQXMLObject &xml, const QVariantMap &info, const InfoText &text) const;
    // Hands each <info> that holds both <k> and <v> to the store, then reads <fields> (an empty
    // set without one).
    using InfoStore = std::function<void(const QString &text, const QString &key)>;
    void readInfoAndFieldsFromXML(const ZQXMLObject &xml, const InfoStore &store);
    // Archive readers. The information dictionary under the key (none when absent); a value that
    // is no text or number fails the read. The labels under the key (an empty set when absent);
    // anything but a label set fails the read. Both answer false on failure.
    static bool decodeInfoForKey(KeyedUnarchiver &coder, const QString &key,
                                 std::optional<QVariantMap> &info);
    bool decodeFieldsForKey(KeyedUnarchiver &coder, const QString &key);

    std::shared_ptr<QVInfoTextFields> _fields;
};
