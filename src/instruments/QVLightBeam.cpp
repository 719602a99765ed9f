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

void QVLight::colorizeWith(const QString &) {}

void QVLight::colorizeMixWith(const QString &) {}

void QVLight::colorizeBeamWith(const QString &) {}

void QVLight::updateColorForMixType() {}

void QVLight::setBlackFillColor()
{
    setFillColor(Color::blackColor());
}

QString QVLight::positionOffsetString() const
{
    return QStringLiteral("");
}
