#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// A read-only view of a list of owners that hands out observers: a T* for
// each std::unique_ptr<T> of the list, in list order. It owns nothing, cannot
// change the list, and is valid only until the list changes; keep the
// pointers, not the view, and only for as long as the owner keeps the objects.
template <class T>
class CObserverSpan {
public:
    using Owners = std::vector<std::unique_ptr<T>>;

    class Iterator {
    public:
        // Dereferencing yields a pointer by value, so to the older algorithms
        // this is an input iterator; ranges see it as random access.
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using reference = T*;
        using pointer = void;

        Iterator() = default;
        explicit Iterator(typename Owners::const_iterator at) : m_at(at) {}

        T* operator*() const { return m_at->get(); }
        T* operator[](difference_type n) const { return m_at[n].get(); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++m_at;
            return old;
        }
        Iterator& operator--()
        {
            --m_at;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator old = *this;
            --m_at;
            return old;
        }
        Iterator& operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        Iterator& operator-=(difference_type n)
        {
            m_at -= n;
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.m_at - b.m_at; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.m_at <=> b.m_at; }

    private:
        typename Owners::const_iterator m_at{};
    };

    using value_type = T*;
    using size_type = std::size_t;
    using iterator = Iterator;
    using const_iterator = Iterator;

    explicit CObserverSpan(const Owners& owners) : m_owners(&owners) {}

    Iterator begin() const { return Iterator(m_owners->begin()); }
    Iterator end() const { return Iterator(m_owners->end()); }
    std::size_t size() const { return m_owners->size(); }
    bool empty() const { return m_owners->empty(); }
    T* operator[](std::size_t index) const
    {
        assert(index < size() && "CObserverSpan index out of range: check size() first");
        return (*m_owners)[index].get();
    }
    T* front() const { return (*this)[0]; }
    T* back() const { return (*this)[size() - 1]; }
    // The position of the object in the list; size() when it is not there.
    std::size_t IndexOf(const T* object) const
    {
        std::size_t index = 0;
        while (index < size() && (*m_owners)[index].get() != object)
            ++index;
        return index;
    }

    // Whether the list holds exactly these objects, in this order.
    friend bool operator==(const CObserverSpan& span, const std::vector<T*>& objects)
    {
        return std::equal(span.begin(), span.end(), objects.begin(), objects.end());
    }

private:
    const Owners* m_owners;
};
