// QVDocumentAttachment: an object that a folder above the document keeps for each document and
// that the document creates and releases with itself, made by a maker the program registers
// (the OSC receiver). The document asks nothing of it.
#pragma once

class QVDocumentAttachment
{
public:
    virtual ~QVDocumentAttachment() = default;
};
