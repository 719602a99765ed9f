/*
 * Moves the focus texts of a record by the offset set in the inspector, converts records to and
 * from a variant map, and manages the one shared record. The unit overload only prepares a world
 * space and passes it to the other, which does the work. The shared record has to be initialised
 * before it is fetched and is given up by the release call.
 */
#include "instruments/QVFocusInfo.h"

#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQGraphicUtilities.h"
#include "inspector/QVInspector.h"
#include "platform/SharedInstance.h"

void QVFocusInfo::offsetUsingInspector(const QString &toUnits)
{
    // Read and written with the factor of the one unit: scale points would take a bare inch or
    // centimetre number for a length other than the one the text is written back as.
    QVDocumentWorldSpace world;
    world.setRulerUnits(toUnits);
    offsetUsingInspector(world);
}

void QVFocusInfo::offsetUsingInspector(const QVDocumentWorldSpace &world)
{
    const QPointF d =
        pointFromStartWithLengthDirection(QPointF(0, 0), QVInspector::distance(), QVInspector::direction());
    const auto moved = [&world](const QString &text, double by) {
        // Parses the text to a length, adds the shift and writes it back unrounded, so repeated
        // moves do not pile up rounding errors.
        return world.unroundedRulerStringFromFloat(world.floatWithUnitsObject(text) + by);
    };
    _fx = moved(_fx, d.x());
    _fy = moved(_fy, d.y());
}

QVariantMap QVFocusInfo::toMap() const
{
    QVariantMap map{{DeltaXKey, _dx}, {DeltaYKey, _dy}, {DeltaZKey, _dz}};
    const auto put = [&map](const QString &key, const QString &text) {
        // Tests for null, not empty: an empty text is stored and survives the round trip.
        if (!text.isNull())
            map.insert(key, text);
    };
    put(FocusXKey, _fx);
    put(FocusYKey, _fy);
    put(FocusZKey, _fz);
    put(UseKey, _fu);
    return map;
}

QVFocusInfo QVFocusInfo::focusInfoWithMap(const QVariantMap &map)
{
    QVFocusInfo info;
    const auto text = [&map](const QString &key) {
        const auto found = map.constFind(key);
        // A missing key comes back as a null text, matching what toMap left out.
        return found == map.cend() ? QString() : found->toString();
    };
    info._fx = text(FocusXKey);
    info._fy = text(FocusYKey);
    info._fz = text(FocusZKey);
    info._fu = text(UseKey);
    // A missing offset reads as 0, the field's default.
    info._dx = map.value(DeltaXKey).toDouble();
    info._dy = map.value(DeltaYKey).toDouble();
    info._dz = map.value(DeltaZKey).toDouble();
    return info;
}

void QVFocusInfo::initSharedFocusInfo()
{
    SharedInstance<QVFocusInfo>::set(std::make_shared<QVFocusInfo>());
}

QVFocusInfo *QVFocusInfo::sharedFocusInfo()
{
    return SharedInstance<QVFocusInfo>::get().get();
}

void QVFocusInfo::releaseSharedFocusInfo()
{
    SharedInstance<QVFocusInfo>::release();
}
