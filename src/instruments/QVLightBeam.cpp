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

QString QVLight::positionOffsetString() const
{
    return QStringLiteral("");
}
