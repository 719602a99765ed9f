// The drawable classes of the text folder: text fields (plain, channel, circuit and
// document-information), dimension lines with their labels, information labels with the sets that
// carry them, and the title and key blocks.
#pragma once

// Registers them (and the shape classes below them) with QVShapeFactory, makes line styles 5 and
// 6 turn lines into dimension lines and gives the document's title and key block commands their
// makers. The program calls it at start-up; again, it changes nothing.
void registerTextShapeClasses();
