#pragma once

// One field of the parameter image read or written by one thread while
// another may touch it too, without a lock: a relaxed atomic load or store of
// the field where it lies, so the image (a shared-memory layout) keeps its
// shape. Each value stands alone; nothing is ordered with other memory, and a
// reader may see the field change between two reads, as the image promises.
// Used where such accesses meet: the pages or the message thread writing a
// field the control core reads, and the message thread's writes of records
// the pages read. Fields are passed by address because the image is packed:
// the byte fields and the aligned words (the layer's fader mode and bus).

#include <type_traits>

namespace comCon {

template <typename T>
inline T loadField(const T* field)
{
    static_assert(std::is_integral<T>::value, "image fields are bytes and words");
    return __atomic_load_n(field, __ATOMIC_RELAXED);
}

template <typename T, typename V>
inline void storeField(T* field, V value)
{
    static_assert(std::is_integral<T>::value, "image fields are bytes and words");
    __atomic_store_n(field, static_cast<T>(value), __ATOMIC_RELAXED);
}

// A read-modify-write of a field that two threads change (a switch both the
// pages and the panel keys flip): the new value is worked out from the old
// and stored only if the field still holds the old, so no change is lost.
// Returns the value stored.
template <typename T, typename Change>
inline T updateField(T* field, Change change)
{
    static_assert(std::is_integral<T>::value, "image fields are bytes and words");
    T old = loadField(field);
    T next;
    do {
        next = static_cast<T>(change(old));
    } while (!__atomic_compare_exchange_n(field, &old, next, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED));
    return next;
}

} // namespace comCon
