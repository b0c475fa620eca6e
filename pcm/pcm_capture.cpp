/*
 * Sends ALSA's library messages through one handler whose behaviour each thread sets for itself,
 * and reads capture blocks. Two thread-local values, each set and restored by a scope object,
 * decide per message: a quiet thread drops it, a thread inside an AlsaMessagesHeld scope stores it
 * in that scope's list, and any other thread prints it to stderr. read_pcm_data_R keeps its whole
 * loop inside a quiet scope, but that only takes effect once installAlsaMessageHandler has been
 * called; before then ALSA prints through its own default handler.
 */
#include "pcm/pcm_capture.h"

#include "pcm/pcm_log.h"

#include <QThread>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Set by QuietAlsaMessages for the thread it lives on.
thread_local bool quietAlsaMessages = false;
// Set by AlsaMessagesHeld for the thread it lives on.
thread_local QList<QByteArray>* heldAlsaMessages = nullptr;

// The text is cut to 511 bytes and the whole line to 767. A nonzero error appends ": " and
// snd_strerror's text. Quiet is checked first, so a quiet thread's message is dropped even inside
// a held scope.
void alsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    if (quietAlsaMessages)
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    char message[768];
    std::snprintf(message, sizeof message, "ALSA lib %s:%i:(%s) %s%s%s", file, line, function, text,
                  error ? ": " : "", error ? snd_strerror(error) : "");
    if (heldAlsaMessages) {
        heldAlsaMessages->append(QByteArray(message));
        return;
    }
    std::fprintf(stderr, "%s\n", message);
}

} // namespace

void installAlsaMessageHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] { snd_lib_error_set_handler(alsaMessage); });
}

// The old value is kept so nested scopes unwind in reverse order. The flag is thread-local, so the
// scope must end on the thread that made it.
QuietAlsaMessages::QuietAlsaMessages(bool quiet) : m_previous(quietAlsaMessages)
{
    quietAlsaMessages = quiet;
}

QuietAlsaMessages::~QuietAlsaMessages()
{
    quietAlsaMessages = m_previous;
}

bool QuietAlsaMessages::active()
{
    return quietAlsaMessages;
}

// Nested held scopes: the inner list takes the thread's messages until it ends, then the outer
// list resumes. The inner scope's untaken messages are printed, not passed outward.
AlsaMessagesHeld::AlsaMessagesHeld() : m_previous(heldAlsaMessages)
{
    heldAlsaMessages = &m_messages;
}

AlsaMessagesHeld::~AlsaMessagesHeld()
{
    heldAlsaMessages = m_previous;
    for (const QByteArray& message : qAsConst(m_messages))
        std::fprintf(stderr, "%s\n", message.constData());
}

QByteArray AlsaMessagesHeld::take()
{
    const QByteArray messages = m_messages.join("; ");
    m_messages.clear();
    return messages;
}

long read_pcm_data_R(pcm_container* pcm, unsigned char* buffer, unsigned long frames)
{
    // What goes wrong while reading is reported by the caller, once per run
    // of it; ALSA's own messages would repeat it at every read.
    const QuietAlsaMessages quiet(true);
    unsigned long total = 0;
    while (total < frames) {
        // Only the missing frames are asked for, so a short read carries on where it stopped. For
        // example, with 1024 wanted and 600 read, the next call asks for 424 at buffer + 600 *
        // bytesPerFrame.
        const snd_pcm_sframes_t read = snd_pcm_readi(pcm->handle, buffer, frames - total);
        if (read == -EPIPE) {
            // For an overrun, prepare readies the stream again and the loop retries; frames
            // already gathered stay counted.
            snd_pcm_prepare(pcm->handle);
            qCWarning(lcPcm) << "overrun !!!";
            continue;
        }
        if (read == -ESTRPIPE) {
            int resumed;
            // A suspended device is retried every millisecond while it answers busy. If resume
            // then fails, prepare restarts the stream instead.
            while ((resumed = snd_pcm_resume(pcm->handle)) == -EAGAIN)
                QThread::msleep(1);
            if (resumed < 0)
                snd_pcm_prepare(pcm->handle);
            continue;
        }
        if (read == -EAGAIN || read == -EINTR)
            continue;
        // Any other error is returned even after some frames were read, and those frames are not
        // reported.
        if (read < 0)
            return long(read);
        if (read == 0)                              // nothing more to give now
            break;
        total += (unsigned long)read;
        buffer += read * pcm->bytesPerFrame;
    }
    return long(total);
}
