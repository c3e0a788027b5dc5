#pragma once

// The steps every cache keyed by name shares. Such a cache keeps parallel
// lists, index i describing one object: the objects, the names they were
// asked for by and, where they are shared, their use counts. Lookups walk the
// names from the front and take the first exact, case-sensitive match.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The index of the first exact match of `name`, or -1.
inline int firstIndexOf(const std::vector<std::string>& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Uses held on a name, 0 when it is not cached.
inline int32_t useCountOf(const std::vector<std::string>& names,
                          const std::vector<int32_t>& useCounts, std::string_view name) {
    int index = firstIndexOf(names, name);
    return index < 0 ? 0 : useCounts[size_t(index)];
}

// A view of a cache's three lists, which stay the cache's own fields.
template <typename Object>
struct NamedCache {
    std::vector<Object>& objects;
    std::vector<std::string>& names;
    std::vector<int32_t>& useCounts;

    int indexOf(std::string_view name) const { return firstIndexOf(names, name); }

    // The object cached under `name`, or nullptr; no use is taken.
    Object* find(std::string_view name) {
        int index = indexOf(name);
        return index < 0 ? nullptr : &objects[size_t(index)];
    }

    // The object cached under `name` with one more use; nullptr when none is.
    Object* use(std::string_view name) {
        int index = indexOf(name);
        if (index < 0)
            return nullptr;
        ++useCounts[size_t(index)];
        return &objects[size_t(index)];
    }

    // Appends an object with one use.
    Object& add(std::string_view name, Object object) {
        objects.push_back(std::move(object));
        names.emplace_back(name);
        useCounts.push_back(1);
        return objects.back();
    }

    // Takes one use from the first match. At zero the entry leaves all three
    // lists (later ones move down a place) and is handed back in `removed`,
    // and the result is true; a name that is not cached changes nothing.
    bool dropUse(std::string_view name, Object& removed) {
        int index = indexOf(name);
        if (index < 0 || --useCounts[size_t(index)] > 0)
            return false;
        removed = std::move(objects[size_t(index)]);
        objects.erase(objects.begin() + index);
        names.erase(names.begin() + index);
        useCounts.erase(useCounts.begin() + index);
        return true;
    }
};
