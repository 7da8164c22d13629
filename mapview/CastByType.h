#pragma once
// dynamic_cast<T*>, answered for each dynamic type from its first answer:
// a copy of a large map asks the same few questions of tens of thousands of
// shapes and objects of a handful of types, and a failed dynamic_cast walks
// the whole class graph each time. The answer of a dynamic_cast depends on
// nothing but the object's dynamic type, and where it succeeds the object
// is a T reached through the plain (non-virtual) base path that static_cast
// takes, so both give the same pointer.
#include <typeinfo>
#include <utility>
#include <vector>

template <class T, class From>
class CastByType {
public:
    T* operator()(From* object) {
        if (object == nullptr) return nullptr;
        const std::type_info& type = typeid(*object);
        for (const auto& [seen, isT] : m_seen)
            if (*seen == type) return isT ? static_cast<T*>(object) : nullptr;
        T* cast = dynamic_cast<T*>(object);
        // A type whose T is not where static_cast finds it (reached across
        // other bases) is not remembered: dynamic_cast answers it each time.
        if (cast == nullptr || static_cast<T*>(object) == cast)
            m_seen.emplace_back(&type, cast != nullptr);
        return cast;
    }

private:
    std::vector<std::pair<const std::type_info*, bool>> m_seen;
};
