/*
 * Steps through a subtree by calling getChild() on the current node, with the start node unlinked
 * from its parent until finished() restores it.
 */
#include "foundation/ZQXMLTreeIterator.h"

std::unique_ptr<ZQXMLTreeIterator> ZQXMLTreeIterator::ZQXMLTreeIteratorWithObject(const ZQXMLObjectPtr &start)
{
    return std::make_unique<ZQXMLTreeIterator>(start);
}

void ZQXMLTreeIterator::initWithXMLObject(const ZQXMLObjectPtr &start)
{
    // An earlier walk ends first: restarting on the same node would otherwise save its detached,
    // null parent.
    finished();
    if (!start)
        return;
    start->resetCurrent();
    m_current = start;
    m_root = start;
    m_saveParent = start->parent();
    start->setParent(nullptr);
}

ZQXMLObjectPtr ZQXMLTreeIterator::next()
{
    if (m_current)
        m_current = m_current->getChild();
    return m_current;
}

void ZQXMLTreeIterator::finished()
{
    if (m_root)
        m_root->setParent(m_saveParent);
    m_root.reset();
    m_saveParent.reset();
    m_current.reset();
}
