// The drawable classes of the text folder: text fields (plain, channel and circuit), dimension lines with
// their labels, and information labels with the sets that carry them.
#pragma once

// Registers them (and the shape classes below them) with QVShapeFactory, and makes line styles
// 5 and 6 turn lines into dimension lines. The program calls it at start-up; again, it does nothing.
void registerTextShapeClasses();
