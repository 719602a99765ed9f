// The drawable classes of the positions folder: 3-D lines and 3-D shapes.
#pragma once

// Registers them (and the shape classes below them) with QVShapeFactory, and makes the
// convert-to-3-D command turn plain lines and rectangles into them. The program calls it at
// start-up; again, it does nothing.
void registerPositionShapeClasses();
