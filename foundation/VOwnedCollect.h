#pragma once
// An ordered collection that owns its elements and says so in its type: it
// deletes them when it is destroyed, and its elements come out as T*.
//
// It is a VOrdCollect, so it goes wherever code takes a plain collection
// (sorting, searching, ForEach, the stored-object helpers). What such code
// adds through the untyped interface must be a T, and the collection deletes
// it like the others. Emptying it at another time (a reset, a new load) is
// still DeleteAll; RemoveAll and RemoveAt drop elements without deleting them,
// so whoever calls them takes them over.
//
// T need only be complete where an element goes in or comes out: a class can
// hold a VOwnedCollect of a type it only declares.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "foundation/VOrdCollect.h"

template <class T>
class VOwnedCollect : public VOrdCollect {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        Iterator() = default;
        Iterator(const VOwnedCollect* collection, int32_t index)
            : m_collection(collection), m_index(index) {}
        T* operator*() const { return m_collection->At(m_index); }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        const VOwnedCollect* m_collection = nullptr;
        int32_t m_index = 0;
    };

    VOwnedCollect() = default;
    // A copy would share the elements, and both copies would delete them.
    VOwnedCollect(const VOwnedCollect&) = delete;
    VOwnedCollect& operator=(const VOwnedCollect&) = delete;
    VOwnedCollect(VOwnedCollect&& other) noexcept = default;
    VOwnedCollect& operator=(VOwnedCollect&& other) noexcept {
        if (this != &other) {
            DeleteAll();
            VOrdCollect::operator=(std::move(other));
        }
        return *this;
    }
    ~VOwnedCollect() override { DeleteAll(); }

    // The typed forms are templates on the index so that they hide the
    // untyped virtual ones without overriding them: an override with a T*
    // answer would need T complete wherever the collection is declared.
    template <std::integral Index>
    T* At(Index index) const {
        return static_cast<T*>(VOrdCollect::At(static_cast<int32_t>(index)));
    }
    template <std::integral Index>
    T* GetAt(Index index) const {
        return At(index);
    }
    template <std::integral Index>
    T* operator[](Index index) const {
        return At(index);
    }

    // Takes ownership of the element and answers it.
    T* Add(T* element) {
        VOrdCollect::Add(element);
        return element;
    }
    T* Add(std::unique_ptr<T> element) { return Add(element.release()); }
    template <std::integral Index>
    T* InsertAt(Index index, T* element) {
        return static_cast<T*>(VOrdCollect::InsertAt(static_cast<int32_t>(index), element));
    }
    // Removes the element without deleting it: the caller owns it now. Null
    // outside the collection.
    template <std::integral Index>
    T* RemoveAt(Index index) {
        return static_cast<T*>(VOrdCollect::RemoveAt(static_cast<int32_t>(index)));
    }
    // The same, with the ownership in the answer.
    std::unique_ptr<T> Take(int32_t index) { return std::unique_ptr<T>(RemoveAt(index)); }

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, GetCount()); }
};
