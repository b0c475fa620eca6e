#include "core/shared_image.h"

#include "core/comcon_image.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace SharedImage {
namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The blocks this process has attached, by address, with their ids: the
// system counts attachments, not processes.
std::mutex& attachmentsLock()
{
    static std::mutex lock;
    return lock;
}

QHash<unsigned char*, int>& ownAttachments()      // guarded by attachmentsLock()
{
    static QHash<unsigned char*, int> attachments;
    return attachments;
}

void noteAttached(unsigned char* address, int id)
{
    const std::lock_guard<std::mutex> locker(attachmentsLock());
    ownAttachments().insert(address, id);
}

void noteDetached(unsigned char* address)
{
    const std::lock_guard<std::mutex> locker(attachmentsLock());
    ownAttachments().remove(address);
}

int ownAttachmentsOf(int id)
{
    const std::lock_guard<std::mutex> locker(attachmentsLock());
    const QList<int> ids = ownAttachments().values();
    return int(std::count(ids.cbegin(), ids.cend(), id));
}

// Why an existing block must not be used; empty when it is the console's own.
QString refusal(int id)
{
    shmid_ds status {};
    if (::shmctl(id, IPC_STAT, &status) != 0)
        return QStringLiteral("the existing block cannot be examined (%1)").arg(systemError());
    const uid_t self = ::geteuid();
    if (status.shm_perm.uid != self || status.shm_perm.cuid != self)
        return QStringLiteral("the existing block belongs to user %1 (made by %2), not to %3")
            .arg(status.shm_perm.uid).arg(status.shm_perm.cuid).arg(self);
    if ((status.shm_perm.mode & 077) != 0)
        return QStringLiteral("the existing block is open to group or others (mode %1)")
            .arg(status.shm_perm.mode & 0777, 3, 8, QLatin1Char('0'));
    if (status.shm_segsz != size_t(comCon::IMAGE_SIZE))
        return QStringLiteral("the existing block holds %1 bytes, not %2").arg(status.shm_segsz).arg(comCon::IMAGE_SIZE);
    return QString();
}

} // namespace

unsigned char* attach(int key, bool* created, QString* why)
{
    if (created)
        *created = false;
    auto fail = [&why](const QString& text) -> unsigned char* {
        if (why)
            *why = text;
        return nullptr;
    };
    if (key == IPC_PRIVATE)
        return fail(QStringLiteral("key 0 names a private block, which no other run can find"));
    // Looked up whatever its size, so that a block of the wrong size is
    // recognised and refused instead of being taken in part.
    int id = ::shmget(key_t(key), 0, 0);
    if (id < 0 && errno == ENOENT) {
        id = ::shmget(key_t(key), comCon::IMAGE_SIZE, IPC_CREAT | IPC_EXCL | 0600);
        if (id >= 0 && created)
            *created = true;
        else if (id < 0 && errno == EEXIST)   // another process created it meanwhile
            id = ::shmget(key_t(key), 0, 0);
    }
    if (id < 0)
        return fail(QStringLiteral("no block with key %1 (%2)").arg(key).arg(systemError()));
    const QString refused = refusal(id);
    if (!refused.isEmpty())
        return fail(refused);
    void* address = ::shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1))
        return fail(QStringLiteral("the block cannot be attached (%1)").arg(systemError()));
    noteAttached(static_cast<unsigned char*>(address), id);
    return static_cast<unsigned char*>(address);
}

unsigned char* attachAlone(int key, bool* created, QString* why)
{
    unsigned char* address = attach(key, created, why);
    if (!address)
        return nullptr;
    // Counted after attaching: of two processes starting at once, neither
    // can miss the other (both may give up, never both run).
    const int id = ::shmget(key_t(key), 0, 0);
    shmid_ds status {};
    QString refused;
    if (id < 0 || ::shmctl(id, IPC_STAT, &status) != 0)
        refused = QStringLiteral("the block with key %1 cannot be examined (%2)").arg(key).arg(systemError());
    else if (qint64(status.shm_nattch) > ownAttachmentsOf(id))
        refused = QStringLiteral("another running process has the block with key %1 attached (made by process %2); "
                                 "one console per image")
                      .arg(key)
                      .arg(status.shm_cpid);
    if (refused.isEmpty())
        return address;
    detach(address);
    if (created)
        *created = false;
    if (why)
        *why = refused;
    return nullptr;
}

bool detach(unsigned char* address)
{
    if (!address || ::shmdt(address) != 0)
        return false;
    noteDetached(address);
    return true;
}

bool remove(int key)
{
    const int id = ::shmget(key_t(key), 0, 0);
    return id >= 0 && ::shmctl(id, IPC_RMID, nullptr) == 0;
}

} // namespace SharedImage
