#pragma once

// The XML node pointer without the node class: headers that only pass nodes around include
// this one. Code that uses a node includes foundation/ZQXMLObject.h.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class ZQXMLObject;

// An owning pointer to a node whose reference count lives in the node itself: a plot reads
// and writes tens of thousands of nodes, and a separate control block per node cost more
// than the parse. Behaves like std::shared_ptr for the operations code uses on it.
template <typename T> class ZQXMLRef
{
public:
    constexpr ZQXMLRef() noexcept = default;
    constexpr ZQXMLRef(std::nullptr_t) noexcept {}
    ZQXMLRef(const ZQXMLRef &other) noexcept : m_ptr(other.m_ptr)
    {
        if (m_ptr)
            m_ptr->retainReference();
    }
    ZQXMLRef(ZQXMLRef &&other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ~ZQXMLRef()
    {
        if (m_ptr)
            m_ptr->releaseReference();
    }
    ZQXMLRef &operator=(const ZQXMLRef &other) noexcept
    {
        ZQXMLRef(other).swap(*this);
        return *this;
    }
    ZQXMLRef &operator=(ZQXMLRef &&other) noexcept
    {
        ZQXMLRef(std::move(other)).swap(*this);
        return *this;
    }
    ZQXMLRef &operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // Takes over a reference the caller already holds.
    static ZQXMLRef adopt(T *node) noexcept
    {
        ZQXMLRef ref;
        ref.m_ptr = node;
        return ref;
    }
    // Adds a reference to a live node.
    static ZQXMLRef retain(T *node) noexcept
    {
        if (node)
            node->retainReference();
        return adopt(node);
    }

    // Gives up the reference without releasing it.
    T *detach() noexcept { return std::exchange(m_ptr, nullptr); }

    T *get() const noexcept { return m_ptr; }
    T *operator->() const noexcept { return m_ptr; }
    T &operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    void reset() noexcept { ZQXMLRef().swap(*this); }
    void swap(ZQXMLRef &other) noexcept { std::swap(m_ptr, other.m_ptr); }
    long use_count() const noexcept { return m_ptr ? long(m_ptr->referenceCount()) : 0; }

    friend bool operator==(const ZQXMLRef &a, const ZQXMLRef &b) noexcept { return a.m_ptr == b.m_ptr; }
    friend bool operator==(const ZQXMLRef &a, std::nullptr_t) noexcept { return a.m_ptr == nullptr; }
    friend bool operator<(const ZQXMLRef &a, const ZQXMLRef &b) noexcept
    {
        return std::less<T *>()(a.m_ptr, b.m_ptr);
    }

private:
    T *m_ptr = nullptr;
};

template <typename T> struct std::hash<ZQXMLRef<T>> {
    size_t operator()(const ZQXMLRef<T> &ref) const noexcept { return std::hash<T *>()(ref.get()); }
};

using ZQXMLObjectPtr = ZQXMLRef<ZQXMLObject>;
using ZQXMLObjectList = std::vector<ZQXMLObjectPtr>;
