#pragma once
// dynamic_cast<T*>, answered from the first answer for each dynamic type: a
// copy of a large map asks the same few questions of tens of thousands of
// shapes and objects of a handful of types, and a dynamic_cast that fails
// walks the class graph each time. What dynamic_cast answers depends only on
// the object's dynamic type and on which of its From parts the pointer
// names (where that part lies in the whole object); for the same two the
// answer lies at the same distance from the pointer.
#include <cstddef>
#include <typeinfo>
#include <vector>

template <class T, class From>
class CastByType {
public:
    T* operator()(From* object) {
        if (object == nullptr) return nullptr;
        const std::type_info& type = typeid(*object);
        auto* at = reinterpret_cast<char*>(object);
        // Where this part lies in the whole object (read from the object's
        // type information, without a search).
        const std::ptrdiff_t part = at - static_cast<char*>(dynamic_cast<void*>(object));
        for (const Seen& seen : m_seen)
            if (seen.part == part && *seen.type == type)
                return seen.isT ? reinterpret_cast<T*>(at + seen.toT) : nullptr;
        T* cast = dynamic_cast<T*>(object);
        m_seen.push_back(Seen{&type, part, cast != nullptr,
                              cast != nullptr ? reinterpret_cast<char*>(cast) - at : 0});
        return cast;
    }

private:
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t part;
        bool isT;
        std::ptrdiff_t toT;
    };
    std::vector<Seen> m_seen;
};
