#pragma once

// The front panel's LED image: 56 bytes, 448 LEDs, LED i being bit i % 8 of
// byte i / 8 (bit 0 the least significant); a set bit lights the LED. The
// control core, the message thread and the writer's tap timer all patch it, so
// every change and every copy for the LED device goes through one small lock:
// no change is lost and a copy never shows half of another thread's change.

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

class LedImage {
public:
    static constexpr int Bytes = 56;
    static constexpr int Count = Bytes * 8;

    // Lights (lit true) or darkens one LED; numbers outside 0..447 are ignored.
    void set(int led, bool lit)
    {
        if (led < 0 || led >= Count)
            return;
        const unsigned char bit = static_cast<unsigned char>(1u << (led % 8));
        QMutexLocker locker(&m_mutex);
        if (lit)
            m_bytes[led / 8] |= bit;
        else
            m_bytes[led / 8] &= static_cast<unsigned char>(~bit);
    }

    // False for numbers outside 0..447.
    bool isLit(int led) const
    {
        if (led < 0 || led >= Count)
            return false;
        QMutexLocker locker(&m_mutex);
        return (m_bytes[led / 8] >> (led % 8)) & 1u;
    }

    // Every LED dark.
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        for (unsigned char& byte : m_bytes)
            byte = 0;
    }

    // The 56 bytes as the LED device takes them in one write.
    QByteArray snapshot() const
    {
        QMutexLocker locker(&m_mutex);
        return QByteArray(reinterpret_cast<const char*>(m_bytes), Bytes);
    }

private:
    mutable QMutex m_mutex;
    unsigned char m_bytes[Bytes] = {};
};
