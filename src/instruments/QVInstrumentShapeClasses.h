#pragma once

// Registers the instrument classes with the shape factory; does nothing when they are
// registered already. The program calls it at start-up.
void registerInstrumentShapeClasses();
