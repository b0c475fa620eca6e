#pragma once

// A private world for one test program: a temporary directory standing in for
// "/", a shared-memory key of its own holding a fresh parameter image, a UDP
// port of its own, and a recorder in place of external programs. Tests can
// run in parallel and never touch the host's "/Data", shared memory or
// network port.

#include "core/comcon_types.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

struct RecordedCommand {
    QString program;
    QStringList arguments;
};

class TestEnvironment {
public:
    // Creates the private root and key, returns every area of the shared
    // state to its start (resetSharedState()), attaches a zero-filled
    // image at comCon::UserData and points Platform at all of it.
    TestEnvironment();
    ~TestEnvironment();

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString root() const { return m_root.path(); }
    // A console path ("/Data/START/") inside the private root.
    QString path(const QString& consolePath) const;
    // Creates a directory below the root and returns its full path.
    QString makeDir(const QString& consolePath) const;
    // Writes a file below the root, creating its directory.
    bool writeFile(const QString& consolePath, const QByteArray& content) const;
    QByteArray readFile(const QString& consolePath) const;
    // Writes the kernel's tables ("/proc/mounts", "/proc/partitions") as
    // they read with a USB disk of one partition at each of `mountPoints`
    // (console paths, at most 26) and makes those folders; with none, as
    // they read with no disk mounted.
    bool mountUsbDisk(const QStringList& mountPoints = {QStringLiteral("/udisk")}) const;

    int shmKey() const { return m_shmKey; }
    quint16 udpPort() const { return m_udpPort; }

    // The environment of a console program started as a child: this
    // process's own, pointed at this world's root, key and port, with
    // commands that act on the machine only logged and the offscreen
    // platform. Callers add what their run needs on top.
    QProcessEnvironment consoleProcessEnvironment() const;

    // A console program started as a child must be the only process with
    // the image attached when it attaches it (a second one would change the
    // same state). releaseImage() detaches it here (comCon::UserData is
    // cleared); attachImage() attaches it again, the child running or not,
    // and points comCon::UserData at it. The image keeps its content.
    void releaseImage();
    void attachImage();

    // Zero-fills the parameter image.
    void clearImage();
    // The shared state as at start again (the stored state open to its
    // writers too), with this world's zero-filled image attached: what a test
    // program sharing one environment runs before each test.
    void resetSharedState();

    // Fields of a channel's record, by record offset, in the image's own
    // byte order: a byte, a 16-bit and a 32-bit field. The channel must have
    // a record and the field must lie inside it.
    int recordByte(unionCH ch, int offset) const;
    void setRecordByte(unionCH ch, int offset, int value);
    int recordField16(unionCH ch, int offset) const;
    void setRecordField16(unionCH ch, int offset, int value);
    qint32 recordField32(unionCH ch, int offset) const;
    void setRecordField32(unionCH ch, int offset, qint32 value);

    // External programs the code under test asked to run: recorded in
    // place of running them from the start, and again after this (a test
    // that ran one for real puts the recorder back).
    void recordCommands();
    QList<RecordedCommand> commands() const;
    void setCommandResult(int exitCode) { *m_commandResult = exitCode; }
    // Of the commands recorded, those of these programs are also run for
    // real (waited for up to two minutes), and their exit code (-1 when one
    // did not end normally) returned in place of the result set above.
    void runForReal(const QStringList& programs) { *m_realPrograms = programs; }
    // Told of each command as it is recorded, while the code under test
    // waits for it (empty: nobody).
    void setCommandObserver(std::function<void(const RecordedCommand&)> observer)
    {
        *m_commandObserver = std::move(observer);
    }

    // A private root "vevoro_test-<pid>-XXXXXX" in the temporary folder:
    // the template for QTemporaryDir, so a harness that keeps a root of its
    // own is cleaned up after a crash like every environment.
    static QString privateRootTemplate();
    // A run that crashes or is killed leaves its private root and image
    // behind. This removes those of runs that have ended: only this user's,
    // only under the environment's names, only when the process that made
    // them is gone. Every process's first environment calls it.
    static void removeLeftoversOfEndedRuns();

private:
    QTemporaryDir m_root;
    int m_shmKey = 0;
    quint16 m_udpPort = 0;
    int m_udpPortLock = -1;
    unsigned char* m_image = nullptr;
    QList<RecordedCommand>* m_commands;
    int* m_commandResult;
    QStringList* m_realPrograms;
    std::function<void(const RecordedCommand&)>* m_commandObserver;
};
