#pragma once

// The reader of whole parameter states in the record layout of the peer
// dump: a peer pushing its state, a peer's batch of one parameter family, a
// binary scene file. It splits a byte string into parameter records
//
//   F0 F1 F2, direction byte, code, body
//
// (a record runs to the next F0 F1 F2 or to the end) and applies each to the
// parameter image and the shared tables (colours, names, link groups, effect
// modes, load and foot-switch modes). It talks to no device: the caller
// pushes the new state out afterwards.
//
// The bytes come from the network and from USB disks. Every record is
// checked as a whole before it changes anything: the channel type must have
// records, numbers must lie below the type's count, first <= last, bus, grid
// and band numbers must be in range and the body must hold everything its
// header announces (bytes beyond that are ignored). A record that fails is
// skipped with a debug line and the records after it are still applied.
// Nothing outside the image and the tables is ever read or written.

#include <QByteArray>
#include <QList>

#include <deque>

namespace comCon {

// Walks the records of a byte string front to back and leaves the string as
// it is: each step looks for the next mark from where the last record ended,
// so a stream costs one pass over its bytes however many records it holds.
class RecordWalker {
public:
    explicit RecordWalker(const QByteArray& bytes);

    // The next record without its mark (direction byte, code, body), running
    // to the next mark or to the end of the string; false, and `record`
    // untouched, when no mark is left. Bytes before the first mark are not
    // part of any record.
    bool next(QByteArray& record);
    // The same, read in place: `record` points into the walked string and
    // stays valid while it lives.
    bool next(const char*& record, int& size);

private:
    QByteArray m_bytes;     // shares the caller's bytes, never copies them
    int m_mark;             // where the next record's mark starts, or -1
};

// The first record of the buffer without its mark (direction byte, code,
// body), or empty when the buffer holds no mark. The buffer loses everything
// up to the record's end; a record with no mark after it is the rest of the
// buffer and stays there, so the next call finds no mark.
QByteArray PackToData(QByteArray& buffer);

// The first record that begins F0 F1 F2 01 code, without its mark. The bytes
// before it and its mark leave the buffer, and the record too unless it is
// the last one. No such record: empty, and the buffer is left as it was.
// Used with code FF to take out the version record before the rest is read.
QByteArray PackToData(QByteArray& buffer, int code);

// Applies one record (direction byte, code, body) and returns what a caller
// may refresh, or empty:
//   fader record      39 t first last
//   effect record     34 t first last
//   EQ record         42 t first last
//   send-level record 5A t first last bus-type bus-number
// each only when the record was applied. mode is not used.
QByteArray DataItemInit(QByteArray record, int mode);

// The summaries DataItemInit gave for the records of one buffer, in order.
// A whole dump yields hundreds of them and most callers drop them, so they
// are kept side by side in small blocks and each becomes a QByteArray only
// when it is read. Callers read them as the list they always were: by index,
// in a range-for, or converted to a QList<QByteArray>.
class RecordSummaries {
public:
    static constexpr int MaxSize = 6;   // kind, range, bus type and number

    int size() const { return int(m_summaries.size()); }
    bool isEmpty() const { return m_summaries.empty(); }
    QByteArray at(int i) const;
    QList<QByteArray> toList() const;
    operator QList<QByteArray>() const { return toList(); }

    class const_iterator {
    public:
        const_iterator(const RecordSummaries* owner, int i) : m_owner(owner), m_i(i) {}
        QByteArray operator*() const { return m_owner->at(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_i != other.m_i; }

    private:
        const RecordSummaries* m_owner;
        int m_i;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void append(const char* bytes, int size);

private:
    struct Summary {
        unsigned char size;
        char bytes[MaxSize];
    };
    // In blocks that never move as they grow: a stream of many dumps gives
    // tens of thousands, and one growing array would be moved into ever
    // larger fresh blocks, each mapped and faulted in page by page.
    std::deque<Summary> m_summaries;
};

// Applies every record of the buffer in order (walked with RecordWalker),
// skipping the ones that fail, and returns the summaries of DataItemInit in
// order. The buffer is consumed.
RecordSummaries DataPackHandle(QByteArray& buffer, int mode);

// A full load: every user channel name is dropped first (the channels fall
// back to their default names), then the records of the dump are applied.
void AllDataUpdate(QByteArray dump, int mode);

} // namespace comCon
