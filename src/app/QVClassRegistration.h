// What the program registers before anything is read: the drawable classes of every folder,
// and the document parts that folders above the document build. Folders register their own
// classes through functions of their own; this is the one list that names them all.
#pragma once

void registerApplicationClasses();
