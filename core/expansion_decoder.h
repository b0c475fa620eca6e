#pragma once

// Reads the byte stream that an expansion unit sends on its port ("SLAVE_A"
// or "SLAVE_B"): acknowledgements of console frames (AF 32 A1 ...) and the
// unit's own data frames (FA 21 D4 ...), whose status reports set the
// present, woken, sound and bridge bits of comCon. Frame layouts are in
// core/comcon_expansion.h.
//
// One decoder per port. Bytes arrive in arbitrary pieces, so the decoder keeps
// the residue of an incomplete frame until the next piece. Acknowledgements
// are decoded before data frames, so a broken data frame never holds back the
// acknowledgement the writer is waiting for. A frame with a wrong sum is
// dropped up to its sum byte when no header of its kind follows it, and
// otherwise loses only its header and serial, so decoding resumes at the next
// header; bytes that can belong to no frame are dropped at once, and a frame
// that has not completed within MaxResidue bytes is treated as garbage, so
// the residue stays bounded whatever arrives.
//
// Used by the message thread only; the bit sets it writes are atomics read by
// the GUI thread after the status-change signal.

#include <QByteArray>
#include <QList>
#include <QString>

class ExpansionDecoder {
public:
    // Everything one piece of input asks of the console.
    struct Output {
        // The first four bytes (AF 32 A1 serial) of every acknowledgement, in
        // arrival order: each completes the console write with that key.
        QList<QByteArray> acknowledged;
        // Replies (AD 21 B4 serial 00) to the unit's numbered data frames, to
        // be written back on the port the bytes came from.
        QList<QByteArray> replies;
        // A status report was applied to the comCon bit sets.
        bool statusReported = false;
        // Frames (acknowledgements and data frames) with a good sum, and the
        // bytes dropped as belonging to none.
        int framesDecoded = 0;
        int junkBytes = 0;
    };

    // Longest residue kept while a frame is incomplete: a full data frame
    // and a full acknowledgement are 261 bytes each.
    static constexpr int MaxResidue = 1024;

    explicit ExpansionDecoder(const QString& port = QString()) : m_port(port) {}

    // Appends a piece read from the port and decodes every complete frame in
    // the residue.
    Output feed(const QByteArray& piece);

    // Acts on the data of one unit frame or acknowledgement. Only a status
    // report (code F1 and at least three bytes: present, woken, sound, and
    // optionally bridge, one bit per unit) is acted on; it sets
    // comCon::Bit_ExandCount, Bit_ObjStatus, Bit_SoundStatus and, when sent,
    // Bit_BridgeStatus. True when it was such a report.
    bool applyUnitData(const QByteArray& data) const;

    // Bytes kept for the next piece.
    const QByteArray& residue() const { return m_buffer; }

private:
    enum class Step { Decoded, Wait };

    Step decodeAcknowledgement(int at, Output& out);
    Step decodeDataFrame(int at, Output& out);
    // A frame at `at` whose sum is wrong.
    void dropBadFrame(int at, int length, const QByteArray& header, Output& out);
    // A header at `at` that a later one shows to be false.
    void dropFalseHeader(int at, Output& out);
    void dropGarbage(Output& out);

    QString m_port;
    QByteArray m_buffer;
};
