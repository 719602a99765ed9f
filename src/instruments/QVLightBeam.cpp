// QVLight: the hanging point, focus, beam, colour and device operations the dictionary's side
// effects reach. No instrument carries a beam, and the focus sharing, pan and tilt and device
// tables are worked out elsewhere; here they answer plainly or do nothing.
#include "instruments/QVLight.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/VariantNumbers.h"

namespace
{

float ownSingleValue(const QVariantMap &info, const QString &key)
{
    const QVariant value = info.value(key);
    return isNumberVariant(value) ? value.toFloat() : leadingNumber(value.toString());
}

} // namespace

QVPoint3d QVLight::locationForBeam3d() const
{
    // The plan location and the hanging offsets, at the world's default height.
    const QPointF at = location();
    QVDocument *owner = document();
    const double height = owner && owner->world() ? owner->world()->defaultHeight() : 0;
    return QVPoint3d(at.x() + ownSingleValue(_info, OffsetXKey), at.y() + ownSingleValue(_info, OffsetYKey),
                     height + ownSingleValue(_info, OffsetZKey));
}

QPointF QVLight::locationForBeam() const
{
    const QVPoint3d hanging = locationForBeam3d();
    return QPointF(hanging.x(), hanging.y());
}

QString QVLight::focusPointStringAtBounce(bool) const
{
    return QString();
}

void QVLight::updatePanAndTiltWithFocusIfNeeded() {}

void QVLight::updateFocusWithPanAndTilt() {}

void QVLight::shareFocusWithUse() {}

void QVLight::takeFocusOfFocusPoint(QVShape *) {}

void QVLight::updateBeam() {}

void QVLight::resetBeam() {}

void QVLight::setVariableBeamPercent(double, bool) {}

double QVLight::variableBeamPercent() const
{
    return 0;
}

void QVLight::updateOwnerVariableBeamPercentage(QVLight *, const QVariant &) {}

void QVLight::updateDeviceParameters() {}

QString QVLight::useStringForIndex(qint64, bool) const
{
    return QString();
}

QString QVLight::positionOffsetString() const
{
    return QStringLiteral("");
}

QVariant QVLight::deviceValueForKey(const QString &key) const
{
    // The instrument's own value; the owner's and the kept device levels come with owners.
    const QString value = infoForKey(key);
    return value.isNull() ? QVariant() : QVariant(value);
}
