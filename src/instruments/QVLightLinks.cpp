// QVLight: the links to the hanging position and to the owner of a multi-part device. Until
// positions and owners are resolved, an instrument hangs on nothing and has no owner.
#include "instruments/QVLight.h"

void QVLight::connectOwner() {}

void QVLight::autoDetectPositionAndNumber(bool, bool, bool) {}
void QVLight::offsetAccessoriesAndDevicesByX(double, double) {}
