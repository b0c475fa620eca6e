#include "core/shared_image.h"

#include "core/comcon_image.h"

#include <cerrno>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace SharedImage {

unsigned char* attach(int key, bool* created)
{
    if (created)
        *created = false;
    int id = ::shmget(key_t(key), comCon::IMAGE_SIZE, 0600);
    if (id < 0 && errno == ENOENT) {
        id = ::shmget(key_t(key), comCon::IMAGE_SIZE, IPC_CREAT | IPC_EXCL | 0600);
        if (id >= 0 && created)
            *created = true;
        else if (id < 0 && errno == EEXIST)   // another process created it meanwhile
            id = ::shmget(key_t(key), comCon::IMAGE_SIZE, 0600);
    }
    if (id < 0)
        return nullptr;
    void* address = ::shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1))
        return nullptr;
    return static_cast<unsigned char*>(address);
}

bool detach(unsigned char* address)
{
    return address && ::shmdt(address) == 0;
}

bool remove(int key)
{
    const int id = ::shmget(key_t(key), 0, 0);
    return id >= 0 && ::shmctl(id, IPC_RMID, nullptr) == 0;
}

} // namespace SharedImage
