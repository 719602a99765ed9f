// QVLight: the beam, colour and device operations the dictionary's side effects reach. No
// instrument carries a beam, and the colour mixing and device tables are worked out elsewhere;
// here they answer plainly or do nothing.
#include "instruments/QVLight.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/VariantNumbers.h"

void QVLight::updateBeam() {}

void QVLight::resetBeam() {}

void QVLight::setVariableBeamPercent(double, bool) {}

double QVLight::variableBeamPercent() const
{
    return 0;
}

void QVLight::updateOwnerVariableBeamPercentage(QVLight *, const QVariant &) {}

void QVLight::colorizeWith(const QString &) {}

void QVLight::colorizeMixWith(const QString &) {}

void QVLight::updateColorForMixType() {}

void QVLight::setBlackFillColor()
{
    setFillColor(Color::blackColor());
}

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
