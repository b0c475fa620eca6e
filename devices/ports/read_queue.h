#pragma once

// The hand-off from the reader thread to the message thread: every chunk the
// reader takes from a port, in arrival order, with where it came from and
// when. The list is reached only through the functions below, which take
// ReadMutex; Readsema counts the chunks appended (and a wake-up given with
// wakeTaker()), so the message thread can sleep until there is something to
// do. A chunk is listed before its unit is released, so a taker that a unit
// wakes finds that chunk listed, or already taken with an earlier one: then
// the unit wakes it once to nothing.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QTime>

struct ReadDataStr {
    QByteArray data;    // bytes as read (a datagram, a chunk or one demultiplexed payload)
    SendType type;      // port name; for UDP also the peer's address text and raw port text
    QTime time;         // time of day when the chunk was queued
};

class ReadQueue {
public:
    // Appends one chunk stamped with the local time of day and then releases
    // Readsema once, with the mutex free again.
    void append(const QByteArray& data, const SendType& type);

    // Waits up to timeoutMs (-1: forever) for one chunk, then takes every
    // queued chunk at once and the semaphore units that counted them. Empty
    // when the wait timed out, and after a wake-up with nothing left to take.
    QList<ReadDataStr> waitAndTakeAll(int timeoutMs = -1);

    // Takes whatever is queued without waiting.
    QList<ReadDataStr> takeAll();

    // Ends the wait of a taker in waitAndTakeAll() (or the next one's) with
    // whatever is queued, perhaps nothing: a taker that must stop need not
    // wake up on its own to look.
    void wakeTaker();

    int count() const;

private:
    mutable QMutex ReadMutex;           // guards ReadDataList
    QSemaphore Readsema;                // one unit per chunk in ReadDataList
    QList<ReadDataStr> ReadDataList;    // written by the reader thread, taken by the message thread
};
