// Linked into every program of a ThreadSanitizer build (VEVORO_TSAN).
//
// The system's Qt 5.15 is not instrumented, and its mutexes, semaphores,
// event queues and thread joins synchronise through futexes ThreadSanitizer
// never sees. Without help every lock taken through QMutex, every queued
// signal and every QThread::wait() would be reported as a race. This file
// tells ThreadSanitizer about the hand-offs Qt makes, so that what it reports
// is a race in our code:
//
//  - QMutex, QReadWriteLock and QSemaphore calls (from our code and from the
//    other Qt libraries; Qt Core binds its own calls internally) are wrapped:
//    a lock acquires and an unlock releases the lock's own address.
//  - A functor handed to another thread (QMetaObject::invokeMethod, a single
//    shot) is wrapped: what the caller did before is ordered before the call,
//    and for a blocking call what the call did is ordered before the caller
//    goes on.
//  - The slot object of a connection made with a function pointer or a
//    functor is shared by the queued calls in flight and freed by whoever
//    lets it go last, counted in Qt's own code: every call is ordered
//    before its destruction (calls are not ordered among themselves).
//  - A signal emission releases one process-wide point that every delivery
//    of a posted event acquires (which receivers a queued signal reaches is
//    Qt's secret). Qt's event queue orders a post before its delivery;
//    modelled with one point, an emission is also ordered before deliveries
//    of other events, so a race between a thread that emits and one that
//    only ever receives unrelated events can go unseen. The copies Qt makes
//    of a queued signal's arguments (through the copy constructor of each
//    registered type) are made unseen: they are new objects, handed over by
//    the post.
//  - A QThread's end: Qt detaches its threads and QThread::wait() returns
//    when the thread marks itself finished, before it has left its last Qt
//    code. Each thread start is wrapped so the thread's very end is known,
//    and QThread::wait() returns only after it, ordered after all the
//    thread did (the join ThreadSanitizer would see for a joined thread).
//  - A datagram is received after it was sent: the test's simulated peers
//    and the console talk over loopback UDP in one process, and every
//    sendto() releases one point that every successful recvfrom() acquires.
//
// The wrappers take the symbols' place in the program (the dynamic linker
// finds the program's definitions first) and call Qt's own through
// dlsym(RTLD_NEXT).

#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <QMetaType>

#include <array>
#include <atomic>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <unordered_map>
#include <utility>

extern "C" {
void __tsan_acquire(void* address);
void __tsan_release(void* address);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
}

namespace {

template <typename Function>
Function next(const char* symbol)
{
    void* found = ::dlsym(RTLD_NEXT, symbol);
    if (!found)
        qFatal("tsan_qt_sync: %s not found", symbol);
    return reinterpret_cast<Function>(found);
}

#define VEVORO_NEXT(type, symbol) static const auto real = next<type>(symbol)

} // namespace

// The C library functions below are ThreadSanitizer's own interceptions too,
// and ours must call its interceptor: that is what starts a thread it knows
// or sees a datagram. GCC's runtime is a shared library, which
// dlsym(RTLD_NEXT) finds after the program; clang links the runtime into the
// program, where our definitions take the place of its interceptors, which
// it keeps under these names as well.
extern "C" {
int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) __attribute__((weak));
ssize_t __interceptor_sendto(int, const void*, size_t, int, const sockaddr*, socklen_t) __attribute__((weak));
ssize_t __interceptor_recvfrom(int, void*, size_t, int, sockaddr*, socklen_t*) __attribute__((weak));
}

#define VEVORO_INTERCEPTED(type, name) \
    static const auto real = __interceptor_##name ? &__interceptor_##name : next<type>(#name)

namespace {

// The point every datagram sent releases and every datagram received acquires.
char datagrams;

// The point every queued hand-off releases and every posted event's delivery acquires.
char postedEvents;

// Threads started and not yet at their very end, by the argument their start
// routine got (for a QThread: the QThread).
std::mutex threadsMutex;
std::condition_variable& threadEnded()
{
    static auto* ended = new std::condition_variable;   // lives as long as the process
    return *ended;
}
std::unordered_map<void*, int>& runningThreads()
{
    static auto* running = new std::unordered_map<void*, int>;   // lives as long as the process
    return *running;
}

struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
};

void* startThread(void* data)
{
    const ThreadStart start = *static_cast<ThreadStart*>(data);
    delete static_cast<ThreadStart*>(data);
    void* result = start.routine(start.argument);
    std::lock_guard<std::mutex> lock(threadsMutex);
    auto& running = runningThreads();
    if (--running[start.argument] == 0)
        running.erase(start.argument);
    threadEnded().notify_all();
    return result;
}

// After a successful QThread::wait(): waits until the thread has really ended.
void joinThread(QThread* thread)
{
    std::unique_lock<std::mutex> lock(threadsMutex);
    threadEnded().wait(lock, [thread] { return runningThreads().count(thread) == 0; });
}

// The event was made inside Qt's post, ordered before this by Qt's event
// queue: its type is read unseen by the race detection.
QEvent::Type eventType(const QEvent* event)
{
    __tsan_ignore_thread_begin();
    const QEvent::Type type = event->type();
    __tsan_ignore_thread_end();
    return type;
}

bool deliverEvent(void** data)
{
    const QEvent::Type type = eventType(static_cast<QEvent*>(data[1]));
    if (type == QEvent::MetaCall || type == QEvent::DeferredDelete || type >= QEvent::User)
        __tsan_acquire(&postedEvents);
    return false;   // not handled here: Qt delivers it as always
}

[[maybe_unused]] const bool deliveryHooked = QInternal::registerCallback(QInternal::EventNotifyCallback, deliverEvent);

// A slot object around another: each call acquires what was released on
// this object when it was handed over, and releases `done` (when set) after
// the call, for a caller that waits for it; its destruction comes after every
// call. A connection's slot object is called at every emission; its calls are
// not ordered among themselves, so a race between two emissions still shows.
class TracedSlot : public QtPrivate::QSlotObjectBase {
public:
    TracedSlot(QtPrivate::QSlotObjectBase* inner, void* done)
        : QSlotObjectBase(&TracedSlot::impl), m_inner(inner), m_done(done)
    {
        __tsan_release(handedOver());
    }

private:
    // Released once, when made; every call acquires it.
    void* handedOver() { return &m_inner; }

    static void impl(int which, QSlotObjectBase* base, QObject* receiver, void** arguments, bool* result)
    {
        auto* self = static_cast<TracedSlot*>(base);
        switch (which) {
        case Destroy:
            // Qt destroys the slot once the last call is over, perhaps in
            // another thread (the caller's after a blocking call, the
            // disconnecting one for a connection).
            __tsan_acquire(self->handedOver());
            __tsan_acquire(self);
            self->m_inner->destroyIfLastRef();
            delete self;
            break;
        case Call: {
            __tsan_acquire(self->handedOver());
            void* done = self->m_done;
            self->m_inner->call(receiver, arguments);
            __tsan_release(self);
            if (done)
                __tsan_release(done);
            break;
        }
        case Compare:
            *result = self->m_inner->compare(arguments);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase* m_inner;
    void* m_done;
};

// Copy constructors of the registered types, each called through a
// trampoline of its own that makes the copy unseen.
using Constructor = void* (*)(void*, const void*);
constexpr int MaxConstructors = 256;
std::atomic<Constructor> constructors[MaxConstructors];
std::atomic<int> constructorCount{0};

template <int N>
void* constructUnseen(void* where, const void* copy)
{
    __tsan_ignore_thread_begin();
    void* made = constructors[N].load(std::memory_order_acquire)(where, copy);
    __tsan_ignore_thread_end();
    return made;
}

template <int... N>
constexpr std::array<Constructor, sizeof...(N)> makeTrampolines(std::integer_sequence<int, N...>)
{
    return {&constructUnseen<N>...};
}

const std::array<Constructor, MaxConstructors> trampolines = makeTrampolines(std::make_integer_sequence<int, MaxConstructors>());

Constructor unseenConstructor(Constructor constructor)
{
    if (!constructor)
        return constructor;
    const int slot = constructorCount.fetch_add(1);
    if (slot >= MaxConstructors)
        return constructor;
    constructors[slot].store(constructor, std::memory_order_release);
    return trampolines[slot];
}

} // namespace

// Datagrams ------------------------------------------------------------------

extern "C" ssize_t sendto(int fd, const void* data, size_t size, int flags, const sockaddr* to, socklen_t toSize)
{
    using Send = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
    VEVORO_INTERCEPTED(Send, sendto);
    __tsan_release(&datagrams);
    return real(fd, data, size, flags, to, toSize);
}

extern "C" ssize_t recvfrom(int fd, void* buffer, size_t size, int flags, sockaddr* from, socklen_t* fromSize)
{
    using Receive = ssize_t (*)(int, void*, size_t, int, sockaddr*, socklen_t*);
    VEVORO_INTERCEPTED(Receive, recvfrom);
    const ssize_t count = real(fd, buffer, size, flags, from, fromSize);
    if (count >= 0)
        __tsan_acquire(&datagrams);
    return count;
}

// Registered types ------------------------------------------------------------

int qmetatypeRegisterNormalizedType(const QByteArray& name, void (*destructor)(void*), Constructor constructor, int size,
                                    QMetaType::TypeFlags flags, const QMetaObject* meta)
    __asm__("_ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlagsINS_8TypeFlagEEPK11QMetaObject");
int qmetatypeRegisterNormalizedType(const QByteArray& name, void (*destructor)(void*), Constructor constructor, int size,
                                    QMetaType::TypeFlags flags, const QMetaObject* meta)
{
    using Register = int (*)(const QByteArray&, void (*)(void*), Constructor, int, QMetaType::TypeFlags, const QMetaObject*);
    VEVORO_NEXT(Register, "_ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlagsINS_8TypeFlagEEPK11QMetaObject");
    // A type registered again keeps the trampoline it got first.
    const int known = QMetaType::type(name.constData());
    return real(name, destructor, known == QMetaType::UnknownType ? unseenConstructor(constructor) : constructor, size,
                flags, meta);
}

// Thread starts ---------------------------------------------------------------

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    VEVORO_INTERCEPTED(Create, pthread_create);
    {
        std::lock_guard<std::mutex> lock(threadsMutex);
        ++runningThreads()[argument];
    }
    const int error = real(thread, attributes, startThread, new ThreadStart{routine, argument});
    if (error) {
        std::lock_guard<std::mutex> lock(threadsMutex);
        if (--runningThreads()[argument] == 0)
            runningThreads().erase(argument);
    }
    return error;
}

bool qthreadWaitDeadline(QThread* thread, QDeadlineTimer deadline) __asm__("_ZN7QThread4waitE14QDeadlineTimer");
bool qthreadWaitDeadline(QThread* thread, QDeadlineTimer deadline)
{
    VEVORO_NEXT(bool (*)(QThread*, QDeadlineTimer), "_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = real(thread, deadline);
    if (ended && QThread::currentThread() != thread)
        joinThread(thread);
    return ended;
}

bool qthreadWaitMs(QThread* thread, unsigned long ms) __asm__("_ZN7QThread4waitEm");
bool qthreadWaitMs(QThread* thread, unsigned long ms)
{
    VEVORO_NEXT(bool (*)(QThread*, unsigned long), "_ZN7QThread4waitEm");
    const bool ended = real(thread, ms);
    if (ended && QThread::currentThread() != thread)
        joinThread(thread);
    return ended;
}

// Locks -----------------------------------------------------------------------

void qmutexLock(void* mutex) __asm__("_ZN6QMutex4lockEv");
void qmutexLock(void* mutex)
{
    VEVORO_NEXT(void (*)(void*), "_ZN6QMutex4lockEv");
    real(mutex);
    __tsan_acquire(mutex);
}

void qmutexUnlock(void* mutex) __asm__("_ZN6QMutex6unlockEv");
void qmutexUnlock(void* mutex)
{
    VEVORO_NEXT(void (*)(void*), "_ZN6QMutex6unlockEv");
    __tsan_release(mutex);
    real(mutex);
}

void qreadwritelockLockForRead(void* lock) __asm__("_ZN14QReadWriteLock11lockForReadEv");
void qreadwritelockLockForRead(void* lock)
{
    VEVORO_NEXT(void (*)(void*), "_ZN14QReadWriteLock11lockForReadEv");
    real(lock);
    __tsan_acquire(lock);
}

void qreadwritelockLockForWrite(void* lock) __asm__("_ZN14QReadWriteLock12lockForWriteEv");
void qreadwritelockLockForWrite(void* lock)
{
    VEVORO_NEXT(void (*)(void*), "_ZN14QReadWriteLock12lockForWriteEv");
    real(lock);
    __tsan_acquire(lock);
}

void qreadwritelockUnlock(void* lock) __asm__("_ZN14QReadWriteLock6unlockEv");
void qreadwritelockUnlock(void* lock)
{
    VEVORO_NEXT(void (*)(void*), "_ZN14QReadWriteLock6unlockEv");
    __tsan_release(lock);
    real(lock);
}

void qsemaphoreAcquire(void* semaphore, int n) __asm__("_ZN10QSemaphore7acquireEi");
void qsemaphoreAcquire(void* semaphore, int n)
{
    VEVORO_NEXT(void (*)(void*, int), "_ZN10QSemaphore7acquireEi");
    real(semaphore, n);
    __tsan_acquire(semaphore);
}

bool qsemaphoreTryAcquire(void* semaphore, int n) __asm__("_ZN10QSemaphore10tryAcquireEi");
bool qsemaphoreTryAcquire(void* semaphore, int n)
{
    VEVORO_NEXT(bool (*)(void*, int), "_ZN10QSemaphore10tryAcquireEi");
    const bool taken = real(semaphore, n);
    if (taken)
        __tsan_acquire(semaphore);
    return taken;
}

bool qsemaphoreTryAcquireTimed(void* semaphore, int n, int ms) __asm__("_ZN10QSemaphore10tryAcquireEii");
bool qsemaphoreTryAcquireTimed(void* semaphore, int n, int ms)
{
    VEVORO_NEXT(bool (*)(void*, int, int), "_ZN10QSemaphore10tryAcquireEii");
    const bool taken = real(semaphore, n, ms);
    if (taken)
        __tsan_acquire(semaphore);
    return taken;
}

void qsemaphoreRelease(void* semaphore, int n) __asm__("_ZN10QSemaphore7releaseEi");
void qsemaphoreRelease(void* semaphore, int n)
{
    VEVORO_NEXT(void (*)(void*, int), "_ZN10QSemaphore7releaseEi");
    __tsan_release(semaphore);
    real(semaphore, n);
}

// Queued hand-offs ------------------------------------------------------------

void qmetaobjectActivate(QObject* sender, const QMetaObject* meta, int index, void** arguments)
    __asm__("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
void qmetaobjectActivate(QObject* sender, const QMetaObject* meta, int index, void** arguments)
{
    VEVORO_NEXT(void (*)(QObject*, const QMetaObject*, int, void**), "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&postedEvents);
    real(sender, meta, index, arguments);
}

bool qmetaobjectInvokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, void* ret)
    __asm__("_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
bool qmetaobjectInvokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, void* ret)
{
    VEVORO_NEXT(bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*),
                "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    if (type != Qt::BlockingQueuedConnection)
        return real(object, new TracedSlot(slot, nullptr), type, ret);
    char done = 0;
    const bool called = real(object, new TracedSlot(slot, &done), type, ret);
    __tsan_acquire(&done);   // the call has run by now
    return called;
}

bool qmetaobjectInvokeMethod(QObject* object, const char* member, Qt::ConnectionType type, QGenericReturnArgument ret,
                             QGenericArgument a0, QGenericArgument a1, QGenericArgument a2, QGenericArgument a3,
                             QGenericArgument a4, QGenericArgument a5, QGenericArgument a6, QGenericArgument a7,
                             QGenericArgument a8, QGenericArgument a9)
    __asm__("_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
bool qmetaobjectInvokeMethod(QObject* object, const char* member, Qt::ConnectionType type, QGenericReturnArgument ret,
                             QGenericArgument a0, QGenericArgument a1, QGenericArgument a2, QGenericArgument a3,
                             QGenericArgument a4, QGenericArgument a5, QGenericArgument a6, QGenericArgument a7,
                             QGenericArgument a8, QGenericArgument a9)
{
    using Invoke = bool (*)(QObject*, const char*, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                            QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                            QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    VEVORO_NEXT(Invoke, "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument"
                        "16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    __tsan_release(&postedEvents);
    return real(object, member, type, ret, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

void qtimerSingleShotImpl(int ms, Qt::TimerType type, const QObject* receiver, QtPrivate::QSlotObjectBase* slot)
    __asm__("_ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE");
void qtimerSingleShotImpl(int ms, Qt::TimerType type, const QObject* receiver, QtPrivate::QSlotObjectBase* slot)
{
    VEVORO_NEXT(void (*)(int, Qt::TimerType, const QObject*, QtPrivate::QSlotObjectBase*),
                "_ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE");
    real(ms, type, receiver, new TracedSlot(slot, nullptr));
}

QMetaObject::Connection qobjectConnectImpl(const QObject* sender, void** signal, const QObject* receiver, void** slotPointer,
                                           QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, const int* types,
                                           const QMetaObject* senderMeta)
    __asm__("_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
QMetaObject::Connection qobjectConnectImpl(const QObject* sender, void** signal, const QObject* receiver, void** slotPointer,
                                           QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, const int* types,
                                           const QMetaObject* senderMeta)
{
    using Connect = QMetaObject::Connection (*)(const QObject*, void**, const QObject*, void**, QtPrivate::QSlotObjectBase*,
                                                Qt::ConnectionType, const int*, const QMetaObject*);
    VEVORO_NEXT(Connect, "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    // A disconnect by function pointer compares through the wrapper.
    return real(sender, signal, receiver, slotPointer, slot ? new TracedSlot(slot, nullptr) : nullptr, type, types,
                senderMeta);
}
