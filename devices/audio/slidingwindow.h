#pragma once

// A window over the newest bytes of a stream, zeros before the stream began.
// It slides through a buffer twice its length: new bytes go right after its
// end and its start moves on, so an append copies only the new bytes. Only
// when the window reaches the end of the buffer is it moved back to the
// start, once per window's worth of bytes instead of at every append.

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

class SlidingWindow {
public:
    explicit SlidingWindow(int length) : m_length(length), m_buffer(2 * length, '\0') {}

    int length() const { return m_length; }
    // The window's length() bytes, oldest first; valid until the next slide().
    char* data() { return m_buffer.data() + m_begin; }
    const char* constData() const { return m_buffer.constData() + m_begin; }

    // Appends count bytes (at most length()) and drops as many of the oldest.
    void slide(const char* bytes, int count)
    {
        Q_ASSERT(count >= 0 && count <= m_length);
        char* buffer = m_buffer.data();
        if (m_begin + m_length + count > m_buffer.size()) {
            std::memmove(buffer, buffer + m_begin + count, size_t(m_length - count));
            m_begin = 0;
        } else {
            m_begin += count;
        }
        std::memcpy(buffer + m_begin + m_length - count, bytes, size_t(count));
    }

private:
    int m_length;
    QByteArray m_buffer;
    int m_begin = 0;
};
