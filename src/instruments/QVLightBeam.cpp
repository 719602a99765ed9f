// QVLight: the beam and device operations the dictionary's side effects reach. No instrument
// carries a beam, and the device tables are worked out elsewhere; here they answer plainly or do
// nothing.
#include "instruments/QVLight.h"

#include "document/QVDocument.h"
#include "document/QVDocumentWorldSpace.h"
#include "foundation/ZQStringUtilities.h"
#include "platform/VariantNumbers.h"

void QVLight::updateBeam() {}

void QVLight::resetBeam() {}

QString QVLight::positionOffsetString() const
{
    return QStringLiteral("");
}
