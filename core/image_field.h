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

} // namespace comCon
