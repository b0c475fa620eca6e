#pragma once

// Reading a PCM capture device, shared by the DSP meter capture and the
// recorder: the device record, a block read that rides out overruns and
// suspends, and the handler ALSA's own messages go through, which a thread can
// keep quiet while it retries a device it has already reported, or hold to
// give them with its own report.

#include <alsa/asoundlib.h>

#include <QByteArray>
#include <QList>
#include <QtGlobal>

struct pcm_container {
    snd_pcm_t* handle = nullptr;
    quint32 bitsPerSample = 0;
    quint32 bytesPerFrame = 0;
    snd_pcm_uframes_t chunkSize = 0;                // frames per block (the period)
    snd_pcm_uframes_t bufferSize = 0;               // frames
};

// Reads `frames` frames into buffer. Overruns and suspends are recovered
// (the frames of the gap are lost); returns the frames read (0 when the
// stream gave nothing), or a negative ALSA error for anything else, after
// which the device should be reopened. ALSA's own messages are kept quiet.
long read_pcm_data_R(pcm_container* pcm, unsigned char* buffer, unsigned long frames);

// Has ALSA's messages printed as its own handler prints them, except on a
// thread inside a QuietAlsaMessages scope. Installed once, whoever calls first.
void installAlsaMessageHandler();

// While it lives, this thread's ALSA messages are kept quiet (or not, as
// asked); the previous setting comes back at its end.
class QuietAlsaMessages {
public:
    explicit QuietAlsaMessages(bool quiet);
    ~QuietAlsaMessages();
    QuietAlsaMessages(const QuietAlsaMessages&) = delete;
    QuietAlsaMessages& operator=(const QuietAlsaMessages&) = delete;

    // Whether this thread's reports are kept quiet now: a caller's own
    // reports of the same failures follow the same setting.
    static bool active();

private:
    bool m_previous;
};

// While it lives, this thread's ALSA messages that are not kept quiet are
// held instead of printed, so that a caller's own report of a failure can
// give ALSA's why in the same line. What is not taken is printed at its end,
// one line each, as ALSA's handler prints them.
class AlsaMessagesHeld {
public:
    AlsaMessagesHeld();
    ~AlsaMessagesHeld();
    AlsaMessagesHeld(const AlsaMessagesHeld&) = delete;
    AlsaMessagesHeld& operator=(const AlsaMessagesHeld&) = delete;

    // The messages held so far, "; " between them; none are held after.
    QByteArray take();

private:
    QList<QByteArray> m_messages;
    QList<QByteArray>* m_previous;
};
