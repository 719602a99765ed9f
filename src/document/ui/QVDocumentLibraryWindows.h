// QVDocumentLibraryWindows: the library windows documents open (the colour and gobo windows), made by the
// makers the program registers with QVDocument at start-up.
#pragma once

class QVDocumentLibraryWindows
{
public:
    QVDocumentLibraryWindows() = delete;

    static void registerWithDocuments();
};
