#pragma once

#include "foundation/ZQXMLObject.h"

// A pre-order walk over every node below a start node, keeping its position in the nodes'
// own cursors. While the walk runs the start node is detached from its parent, so tag paths
// computed during the walk begin at the start node; finished() puts the link back.
class ZQXMLTreeIterator
{
public:
    explicit ZQXMLTreeIterator(const ZQXMLObjectPtr &start) { initWithXMLObject(start); }
    ~ZQXMLTreeIterator() { finished(); }
    ZQXMLTreeIterator(const ZQXMLTreeIterator &) = delete;
    ZQXMLTreeIterator &operator=(const ZQXMLTreeIterator &) = delete;

    static std::unique_ptr<ZQXMLTreeIterator> ZQXMLTreeIteratorWithObject(const ZQXMLObjectPtr &start);

    void initWithXMLObject(const ZQXMLObjectPtr &start);
    ZQXMLObjectPtr next();
    void finished();

private:
    ZQXMLObjectPtr m_current;
    ZQXMLObjectPtr m_root;
    ZQXMLObjectPtr m_saveParent;
};
