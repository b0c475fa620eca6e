#pragma once

// A value one thread writes and others read without a lock (meters, counters,
// flags). Every access is a relaxed atomic load or store: readers see some
// value that was written, never a torn one, and no ordering with other memory
// is promised (none is needed: each value stands alone). It reads and assigns
// like the plain value it replaces.

#include <atomic>
#include <type_traits>

template <typename T>
class Relaxed {
public:
    constexpr Relaxed() noexcept : m_value(T()) {}
    constexpr Relaxed(T value) noexcept : m_value(value) {}
    Relaxed(const Relaxed& other) noexcept : m_value(other.load()) {}

    Relaxed& operator=(const Relaxed& other) noexcept
    {
        store(other.load());
        return *this;
    }
    Relaxed& operator=(T value) noexcept
    {
        store(value);
        return *this;
    }

    operator T() const noexcept { return load(); }
    T load() const noexcept { return m_value.load(std::memory_order_relaxed); }
    void store(T value) noexcept { m_value.store(value, std::memory_order_relaxed); }
    T exchange(T value) noexcept { return m_value.exchange(value, std::memory_order_relaxed); }

    // Counters: one relaxed read-modify-write, so no step is lost.
    T operator++() noexcept { return T(m_value.fetch_add(1, std::memory_order_relaxed) + 1); }

    // Records (not numbers, which compare through their value) compare whole.
    template <typename U, std::enable_if_t<std::is_same<U, T>::value && !std::is_arithmetic<U>::value, int> = 0>
    friend bool operator==(const Relaxed& a, const U& b) { return a.load() == b; }
    template <typename U, std::enable_if_t<std::is_same<U, T>::value && !std::is_arithmetic<U>::value, int> = 0>
    friend bool operator!=(const Relaxed& a, const U& b) { return !(a.load() == b); }

private:
    std::atomic<T> m_value;
};
