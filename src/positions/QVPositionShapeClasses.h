// The drawable classes of the positions folder: hanging positions, 3-D lines and 3-D shapes.
#pragma once

// Registers them (and the shape and label classes below them) with QVShapeFactory, and makes the
// convert commands turn plain lines into positions and plain lines and rectangles into 3-D ones. The program calls it at
// start-up; again, it does nothing.
void registerPositionShapeClasses();
