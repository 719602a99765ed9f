// Told the file version of a key read from the library: the document warns once about a key
// written by a newer application, as it does for its own file.
#pragma once

class QVKeyVersionObserver
{
public:
    virtual ~QVKeyVersionObserver() = default;
    // Answers whether the version was newer than this application writes.
    virtual bool testVersion(double version, bool forQVX) const = 0;
};
