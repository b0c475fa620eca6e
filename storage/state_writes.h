#pragma once

// Whether the console may write its stored state: the folders a software
// update replaces files in ("/Data", "/Model", "/Zuzivi"). Open from the
// start; an update closes it before it puts the first file in place, so no
// save, settings write or scene directory made on a lookup can write the old
// state into the new set, and it stays closed until the restart (or until
// the update failed and put every old file back). A start that could not
// put every old file of an interrupted update back closes it as well.
//
// Every writer of the stored state holds a pass while it writes: the save
// of the current state and of a user mode around all their files, the
// settings writer around one file, FileWrite() and the scene directory
// lookup around what they make. Closing waits until every pass held in
// another thread has ended, so a save under way finishes first, whole.

#include <QString>

namespace comCon {

class StateWrites {
public:
    // Taken by a writer before it writes and held until it has written.
    // Granted while the state is open, and always to a thread that holds a
    // pass already (a save's single files, the update's own writes): what
    // it began it also finishes. Refused while the state is closed.
    class Pass {
    public:
        Pass();
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        explicit operator bool() const { return m_granted; }

    private:
        bool m_granted;
    };

    // Closes the stored state to every writer but the calling thread's own
    // pass (the update holds one while it puts its files in place), after
    // waiting for the passes held in other threads to end. False, with the
    // state open again, when they did not end within `waitMs`.
    static bool closeForUpdate(int waitMs = 30000);
    // Opens it again: an update that failed put every old file back.
    static void reopen();
    static bool closed();
    // Logs, as a warning, that a save of `what` was refused because an
    // update closed the state: what it held is lost, and the operator's
    // changes with it, until the console restarts. Once per `what` each time
    // the state closes; a retry of the same save is a debug line.
    static void warnRefused(const QString& what);

    // Whether the file-system path lies in the stored state this guards.
    static bool guards(const QString& path);
};

} // namespace comCon
