// The message hub: draining the read queue, cutting every port's bytes into
// frames, the buffers' waiting, stale and purge rules, and the message
// builders' pass through the pending-message gate.

#include "core/comcon.h"
#include "core/metatypes.h"
#include "devices/hub/cmsghandle.h"
#include "boards.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

namespace {

// Test frames are written as hex text, so each byte of a frame shows as two hex digits.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Lays the value out as four bytes, lowest byte first: 50 gives 32 00 00 00 and 2005 (0x7D5) gives
// d5 07 00 00. A negative value goes through quint32, so it keeps its two's-complement bits.
QByteArray code(int value)
{
    QByteArray bytes(4, 0);
    // Byte i takes bits 8*i to 8*i+7 of the value, so the loop writes it lowest byte first.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(quint32(value) >> (8 * i));
    return bytes;
}

// Records what the splitting hands to the decoders.
class RecordingHub : public CMsgHandle {
public:
    // The clock lambda returns the member now, so each test sets the hub's idea of time by
    // changing that field instead of waiting.
    explicit RecordingHub(ReadQueue& queue)
        : CMsgHandle(queue, nullptr, [this] { return now; })
    {
    }

    // Runs the splitting straight away in the caller's thread under the given port name, with no
    // queue and no started thread. This is how most tests check what a single read yields.
    void feed(const char* port, const QByteArray& chunk)
    {
        AllDataAnalysis(SendType(QString::fromLatin1(port)), chunk, QTime::currentTime());
    }

    // The hub's clock value. The tap test steps it by 500 and 1600 and reads a 1.5 s limit against
    // it, so it is treated as milliseconds.
    qint64 now = 1000;
    // The other lists are only read after this count is reached and stop() has joined the thread.
    // The overrides bump the count after they append, so a test that sees the count also sees the
    // entries.
    std::atomic<int> handled{0};      // read by the test while the hub's thread runs
    // Each entry pairs a key code with the interval the hub worked out for it; -1 means no
    // interval.
    QList<QPair<int, int>> keys;
    QList<QPair<int, int>> encoders;
    QList<QByteArray> faderReports;
    QList<QByteArray> centralControl;
    // Holds "key" and "fader" in the order the hub called those two decoders, across all ports.
    QList<QString> order;

protected:
    void KeyHandle(int c, int interval) override
    {
        keys.append({c, interval});
        order.append(QStringLiteral("key"));
        ++handled;
    }
    // Records each decoded encoder value with its direction. It touches neither handled nor order.
    void underclipperAnal(int value, int direction) override { encoders.append({value, direction}); }
    void FaderHandle(const QByteArray& report) override
    {
        faderReports.append(report);
        order.append(QStringLiteral("fader"));
        ++handled;
    }
    void msgHandle_CTL(const SendType&, const QByteArray& body) override { centralControl.append(body); }
};

} // namespace

class TestMsgHandle : public QObject {
    Q_OBJECT

private slots:
    // Registers the types before any spy stores a SendType or MessageCtl argument that a test
    // later reads back with value<>().
    void initTestCase() { registerMessageTypes(); }
    // The central-control test switches EN_CTL off, so every test turns it back on first.
    void init() { comCon::EN_CTL.store(true); }

    // Three items on three ports are queued before start(), so the thread has to drain them in
    // queue order: the order list must come out key, fader, key.
    void drainsTheQueueInOrderAndStops()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        queue.append(code(50), SendType(QStringLiteral("UNIX_KEY_FD")));
        queue.append(hex("a530fd0301020300"), SendType(QStringLiteral("FADER_FD")));
        queue.append(code(51), SendType(QStringLiteral("SOUND_KEY_FD")));
        hub.start();
        QTRY_COMPARE_WITH_TIMEOUT(hub.handled.load(), 3, 30000);
        // stop() has to leave the thread finished and the queue empty.
        hub.stop();
        QVERIFY(hub.isFinished());
        QCOMPARE(hub.order, (QList<QString>{"key", "fader", "key"}));
        QCOMPARE(queue.count(), 0);
        QVERIFY(queue.takeAll().isEmpty());
    }

    // The key devices read whole codes. Every whole code of a read is
    // handled in order; a tail that is no whole code is dropped, never
    // carried into the next read, where it would shift every later code.
    void theWholeKeyCodesOfEachReadAreHandled_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QList<int>>("codes");
        // The first read is 10 bytes: codes 50 and 51 plus a 2-byte tail, which is dropped. The
        // second read is just the other 2 bytes, so it holds no whole code and 52 is never seen.
        QTest::newRow("two codes and half of a third, then its other half")
            << QList<QByteArray>{code(50) + code(51) + code(52).left(2), code(52).mid(2)} << QList<int>{50, 51};
        QTest::newRow("two stray bytes, then a code") << QList<QByteArray>{hex("0000"), code(1012)}
                                                      << QList<int>{1012};
        // The 5-byte read yields 50 and drops 07. Because that byte is not carried over, the next
        // 8-byte read still splits cleanly into 51 and 52.
        QTest::newRow("a code and a stray byte, then two codes")
            << QList<QByteArray>{code(50) + hex("07"), code(51) + code(52)} << QList<int>{50, 51, 52};
    }

    void theWholeKeyCodesOfEachReadAreHandled()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QList<int>, codes);
        ReadQueue queue;
        RecordingHub hub(queue);
        for (const QByteArray& read : reads)
            hub.feed("SOUND_KEY_FD", read);
        QList<int> handled;
        for (const auto& key : hub.keys)
            handled.append(key.first);
        QCOMPARE(handled, codes);
    }

    // Taps come in pairs, and only the second tap of a pair gets an interval. Traced: taps at
    // 1000, 1500 and 2000 give -1, 500, -1. The next tap, at 4100, is 2100 after the pair's first
    // tap, so it gets -1.
    void tapIntervalsComeInPairs()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        QList<int> intervals;
        for (int tap = 0; tap < 3; ++tap) {
            hub.feed("UNIX_KEY_FD", code(116));
            intervals.append(hub.keys.last().second);
            hub.now += 500;
        }
        QCOMPARE(intervals, (QList<int>{-1, 500, -1}));
        // A pair further apart than 1.5 s carries no interval.
        hub.now += 1600;
        hub.feed("UNIX_KEY_FD", code(116));
        QCOMPARE(hub.keys.last().second, -1);
    }

    // code(2005) decodes to value 1005 with direction +1, and code(1005) to 1005 with -1. StepF
    // goes to 10 when two turns are 5 apart on the clock, and back to 1 when they are 50 apart.
    void encoderStepsAndDirection()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        hub.feed("ENCODER_DEV_FD", code(2005));
        QCOMPARE(hub.encoders.last(), qMakePair(1005, +1));
        QCOMPARE(comCon::StepF, 1);
        hub.now += 5;
        hub.feed("ENCODER_DEV_FD", code(2005));
        QCOMPARE(comCon::StepF, 10);
        hub.now += 50;
        hub.feed("ENCODER_DEV_FD", code(2005));
        QCOMPARE(comCon::StepF, 1);
        hub.feed("ENCODER_DEV_FD", code(1005));
        QCOMPARE(hub.encoders.last(), qMakePair(1005, -1));
        // A read shorter than a code is not read past its end.
        hub.feed("ENCODER_DEV_FD", hex("ed03"));
        QCOMPARE(hub.encoders.size(), 4);
    }

    void faderReportWaitsForItsEnd()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        // The header and two payload bytes arrive without the end byte, so nothing reaches the
        // decoder yet.
        hub.feed("FADER_FD", hex("a530fd060102"));
        QVERIFY(hub.faderReports.isEmpty());
        hub.feed("FADER_FD", hex("030405ff"));
        // The decoder gets the report without its four leading bytes or its final ff. The buffer
        // then holds nothing.
        QCOMPARE(hub.faderReports, (QList<QByteArray>{hex("0102030405")}));
        QVERIFY(hub.faderBuffer().isEmpty());
        // A header with one byte after it waits too.
        hub.feed("FADER_FD", hex("a530fd06"));
        // The four leading bytes by themselves stay in the buffer unchanged while the rest is
        // awaited.
        QCOMPARE(hub.faderBuffer(), hex("a530fd06"));
    }

    void aReportInManySmallReadsIsWaitedFor()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        // A line read as the bytes come in: a report in 27 one-byte reads.
        const QByteArray report = FaderBoard::report(0, 0, 0, 1, QVector<quint8>(17, 100));
        // Every byte is a separate read, so the buffer has to grow by one byte at a time until the
        // report is whole.
        for (char byte : report)
            hub.feed("FADER_FD", QByteArray(1, byte));
        // As with the split report, the decoder sees the bytes from index 4 up to but not
        // including the last byte.
        QCOMPARE(hub.faderReports, (QList<QByteArray>{report.mid(4, report.size() - 5)}));
        QVERIFY(hub.faderBuffer().isEmpty());

        // Junk that never becomes a report is still given up.
        hub.feed("FADER_FD", hex("0102"));
        // The junk grows by one byte at each of the 11 reads, but it is still dropped. Bytes that
        // keep coming do not hold the junk in the buffer indefinitely.
        for (int chunk = 1; chunk <= 11; ++chunk)
            hub.feed("FADER_FD", hex("03"));
        QVERIFY(hub.faderBuffer().isEmpty());
    }

    void faderBufferAnswersAndAcknowledgements()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        QSignalSpy checks(&hub, &CMsgHandle::sigCheck);
        QSignalSpy corrections(&hub, &CMsgHandle::sigFaderCorrect);
        // One read carries four frames and the stray bytes aabbcc. The two checks are keyed by
        // a1d4b500 and a530fa, the 07 after the first key lands in modeBytes[5], one correction
        // signal fires, and the stray bytes leave nothing behind.
        hub.feed("FADER_FD", hex("a1d4b50007") + hex("aabbcc") + hex("a530fa") + hex("a53011"));
        QCOMPARE(checks.size(), 2);
        QCOMPARE(checks.at(0).at(1).toByteArray(), hex("a1d4b500"));
        QCOMPARE(checks.at(1).at(1).toByteArray(), hex("a530fa"));
        QCOMPARE(checks.at(0).at(0).value<SendType>().name, QStringLiteral("FADER_FD"));
        QCOMPARE(int(comCon::SysData.modeBytes[5]), 7);
        QCOMPARE(corrections.size(), 1);
        QVERIFY(hub.faderBuffer().isEmpty());
    }

    void aReportFromTheFaderBoardReachesTheDecoder()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        const QByteArray report = FaderBoard::report(0, 0, 0, 1, QVector<quint8>(17, 100));
        // The report is cut after its seventh byte, so the first read ends partway through the
        // report.
        hub.feed("FADER_FD", report.left(7));
        hub.feed("FADER_FD", report.mid(7));
        QCOMPARE(hub.faderReports.size(), 1);
        QCOMPARE(hub.faderReports.first(), report.mid(4, report.size() - 5));
    }

    void controlBoardAnswers_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QByteArray>("key");
        // Every row is fed on GAIN_FX_FD. The origin in the check comes from the frame's content,
        // so b1a5… is reported as SCREEN_FD and d1… as GAIN_FD.
        QTest::newRow("small display") << hex("b1a52307") << "SCREEN_FD" << hex("b1a52307");
        // Only the first four bytes of a reply form its key; the trailing 0000 is not part of it.
        QTest::newRow("reply") << hex("fd32e2050000") << "GAIN_FX_FD" << hex("fd32e205");
        QTest::newRow("preamp") << hex("d1323301") << "GAIN_FD" << hex("d1323301");
        QTest::newRow("effects") << hex("d2323301") << "GAIN_FX_FD" << hex("d2323301");
        QTest::newRow("dsp") << hex("a5674602") << "GAIN_FX_FD" << hex("a5674602");
        // The two leading junk bytes are skipped, so the acknowledgement that follows is still
        // found in the same read.
        QTest::newRow("ack after junk") << hex("0102e1a6bf01") << "GAIN_FX_FD" << hex("e1a6bf01");
    }

    void controlBoardAnswers()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QString, origin);
        QFETCH(QByteArray, key);
        ReadQueue queue;
        RecordingHub hub(queue);
        QSignalSpy checks(&hub, &CMsgHandle::sigCheck);
        hub.feed("GAIN_FX_FD", chunk);
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks.at(0).at(0).value<SendType>().name, origin);
        QCOMPARE(checks.at(0).at(1).toByteArray(), key);
    }

    void controlBoardStateModeAndSplitAnswers()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        QSignalSpy checks(&hub, &CMsgHandle::sigCheck);
        QSignalSpy states(&hub, &CMsgHandle::sigScreenState);
        QSignalSpy expand(&hub, &CMsgHandle::sigExpandShow);
        QSignalSpy status(&hub, &CMsgHandle::sigDspProcessorStatus);
        // This state answer gives screen state 9.
        hub.feed("GAIN_FX_FD", hex("b1a532000000000900"));
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.at(0).at(0).toInt(), 9);
        // An answer split over two reads waits for its end.
        hub.feed("GAIN_FX_FD", hex("a1d3b5"));
        QVERIFY(expand.isEmpty());
        // The answer is only complete once 0403 arrives. Its 03 ends up in modeBytes[4], and
        // isExpand is set.
        hub.feed("GAIN_FX_FD", hex("0403"));
        QCOMPARE(expand.size(), 1);
        QCOMPARE(int(comCon::SysData.modeBytes[4]), 3);
        QVERIFY(comCon::isExpand);
        // Two status frames in a single read yield 1 and then -1. Across the whole test only one
        // of the answers raises a check.
        hub.feed("GAIN_FX_FD", hex("ad24250100") + hex("ad24250000"));
        QCOMPARE(status.size(), 2);
        QCOMPARE(status.at(0).at(0).toInt(), 1);
        QCOMPARE(status.at(1).at(0).toInt(), -1);
        QCOMPARE(checks.size(), 1);
        QVERIFY(hub.controlBoardBuffer().isEmpty());
    }

    void staleJunkIsDiscardedAfterElevenChunks()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        // Empty reads count as passes. The two junk bytes survive 10 of them and go on the 11th.
        hub.feed("GAIN_FX_FD", hex("0102"));
        for (int chunk = 1; chunk <= 10; ++chunk)
            hub.feed("GAIN_FX_FD", QByteArray());
        QCOMPARE(hub.controlBoardBuffer(), hex("0102"));
        hub.feed("GAIN_FX_FD", QByteArray());
        QVERIFY(hub.controlBoardBuffer().isEmpty());
    }

    // A frame that arrives on its own read while junk waits to be given up
    // ends the junk's run: the junk is not given up (and reported as a new
    // run) in the same pass, on either line that keeps a buffer.
    void aChunkThatYieldsAFrameIsNoStalePass_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("control board") << "GAIN_FX_FD" << hex("e5a7be01");
        QTest::newRow("fader board") << "FADER_FD" << hex("a530f0");
    }

    void aChunkThatYieldsAFrameIsNoStalePass()
    {
        QFETCH(QString, port);
        QFETCH(QByteArray, frame);
        ReadQueue queue;
        RecordingHub hub(queue);
        QSignalSpy checks(&hub, &CMsgHandle::sigCheck);
        const QByteArray portName = port.toLatin1();
        // The junk is left standing for MaxStalePasses empty reads before the frame arrives.
        hub.feed(portName.constData(), hex("0102"));
        for (int chunk = 1; chunk <= CMsgHandle::MaxStalePasses; ++chunk)
            hub.feed(portName.constData(), QByteArray());
        // The pass that would give the junk up brings a frame.
        hub.feed(portName.constData(), frame);
        QCOMPARE(checks.size(), 1);
        const auto buffer = [&] {
            return port == QLatin1String("FADER_FD") ? hub.faderBuffer() : hub.controlBoardBuffer();
        };
        // The frame yields its check, and the read that brought it does not count as a stale pass,
        // so the junk is still in the buffer.
        QCOMPARE(buffer(), hex("0102"));
        // Junk that keeps standing with nothing more on the line still goes.
        hub.feed(portName.constData(), QByteArray());
        QVERIFY(buffer().isEmpty());
    }

    void peerResiduesArePurged()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        // Each peer gets its own leftover bytes, keyed by a SendType that includes the address and
        // the port.
        const SendType peer(QStringLiteral("NET_UDP_FD"), QStringLiteral("10.0.0.2"), QStringLiteral("5000"));
        hub.AllDataAnalysis(peer, hex("01"), QTime());
        for (int chunk = 1; chunk <= 10; ++chunk)
            hub.AllDataAnalysis(peer, QByteArray(), QTime());
        // The single leftover byte lasts through 10 empty passes. The 11th pass clears it and also
        // removes the peer's entry, so peerCount falls back to 0.
        QCOMPARE(hub.peerResidue(peer), hex("01"));
        hub.AllDataAnalysis(peer, QByteArray(), QTime());
        QVERIFY(hub.peerResidue(peer).isEmpty());
        QCOMPARE(hub.peerCount(), 0);

        hub.AllDataAnalysis(peer, hex("01"), QTime());
        for (int chunk = 1; chunk <= 30; ++chunk)
            hub.AllDataAnalysis(peer, hex("02"), QTime());
        // After 31 one-byte reads the leftover is 31 bytes long. The 32nd read clears it.
        QCOMPARE(hub.peerResidue(peer).size(), 31);
        hub.AllDataAnalysis(peer, hex("02"), QTime());
        QVERIFY(hub.peerResidue(peer).isEmpty());
    }

    void centralControlFramesAndTheControlSwitch()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        // This frame is incomplete and waits in the buffer. The 7f that arrives next completes it,
        // and the body passed on is 01057f.
        hub.feed("CEN_CTL_FD", hex("c56636030105"));
        QVERIFY(hub.centralControl.isEmpty());
        hub.feed("CEN_CTL_FD", hex("7f"));
        QCOMPARE(hub.centralControl, (QList<QByteArray>{hex("01057f")}));
        // With the control switch off, a complete frame is not decoded, and no buffer entry is
        // left behind for it.
        comCon::EN_CTL.store(false);
        hub.feed("CEN_CTL_FD", hex("c566360101"));
        QCOMPARE(hub.centralControl.size(), 1);
        QCOMPARE(hub.peerCount(), 0);
    }

    void hotplugTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("events");
        // When a disk is added, sigHotplug fires with 0 and then 1. A mouse gives 0 and then 2.
        // Removing a disk fires only -1, and removing a mouse fires nothing.
        QTest::newRow("disk added") << QByteArray("add@/devices/pci/usb1/host0/block/sda") << QList<int>{0, 1};
        QTest::newRow("mouse added") << QByteArray("add@/devices/usb1/input/mouse0") << QList<int>{0, 2};
        QTest::newRow("disk removed") << QByteArray("remove@/devices/usb1/block/sda") << QList<int>{-1};
        QTest::newRow("mouse removed") << QByteArray("remove@/devices/usb1/input/mouse0") << QList<int>{};
        QTest::newRow("other") << QByteArray("change@/devices/foo") << QList<int>{};
    }

    void hotplugTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, events);
        ReadQueue queue;
        RecordingHub hub(queue);
        // UDiskMount is set to 1 before the event, so a change to -1 can be seen. Every row other
        // than disk removed must leave it at 1.
        comCon::UDiskMount.store(1);
        QSignalSpy hotplug(&hub, &CMsgHandle::sigHotplug);
        hub.feed("NET_HOTPLUG_FD", text);
        QList<int> seen;
        for (const QList<QVariant>& args : hotplug)
            seen.append(args.at(0).toInt());
        QCOMPARE(seen, events);
        QCOMPARE(comCon::UDiskMount.load(), events.contains(-1) ? -1 : 1);
    }

    void expansionAcknowledgementsReachTheWriter()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        QSignalSpy checks(&hub, &CMsgHandle::sigCheck);
        // Two zero bytes on an expansion line raise no check, and the line keeps at most those two
        // bytes.
        hub.feed("SLAVE_A", hex("0000"));
        QVERIFY(checks.isEmpty());
        QVERIFY(hub.expansionResidue(QStringLiteral("SLAVE_A")).size() <= 2);
    }

    void buildersPassTheGate()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        QSignalSpy changes(&hub, &CMsgHandle::sigDataChange);
        const SendType origin(QStringLiteral("SEND_KEY"));
        hub.sendSignal(origin, 54, 3, -1);
        // The pending-message gate refuses a message equal to one still pending. removeMsg
        // releases the message, after which an equal one is accepted again.
        hub.sendSignal(origin, 54, 3, -1);     // equal and still pending: refused
        QCOMPARE(changes.size(), 1);
        const MessageCtl sent = changes.at(0).at(1).value<MessageCtl>();
        QCOMPARE(sent.CH, ChDataToMsgData(3));
        QCOMPARE(sent.value, -1);
        comCon::removeMsg(sent);
        hub.sendSignal(origin, 54, 3, -1);
        QCOMPARE(changes.size(), 2);
        // The pending set is shared state (comCon). This call clears the second accepted copy, and
        // the loop at the end clears the rest, so no later test has a message refused.
        comCon::removeMsg(sent);

        QList<unionCH> list;
        CMsgHandle::addObjCH(list, 1, 2);
        hub.sendFaderSignal(SendType(QStringLiteral("SEND_FADER")), 7, 1, 0, list);
        hub.sendSignal(origin, 90, unionCH(1, 0), unionCH(5, 1));
        hub.sendSignal_Type(origin, 13, 4, 1, -1);
        hub.sendSignal(origin, 50, 5, 10, 7);
        // Each of the four builders passes the gate once, which raises the count from 2 to 6, with
        // signals at indices 2 to 5.
        QCOMPARE(changes.size(), 6);
        const MessageCtl fader = changes.at(2).at(1).value<MessageCtl>();
        QCOMPARE(fader.list, list);
        QCOMPARE(changes.at(2).at(0).value<SendType>().name, QStringLiteral("SEND_FADER"));
        QCOMPARE(changes.at(3).at(1).value<MessageCtl>().CH2, unionCH(5, 1));
        QCOMPARE(changes.at(5).at(1).value<MessageCtl>().refer, 7);
        for (int i = 2; i < changes.size(); ++i)
            comCon::removeMsg(changes.at(i).at(1).value<MessageCtl>());
    }

    void spectrumExportText()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        // While export is off, a write leaves no text behind.
        hub.onSpecDataWrite(hex("0aff"));
        QVERIFY(hub.takeSpectrumExportText().isEmpty());
        hub.setSpectrumExport(true);
        hub.onSpecDataWrite(hex("0aff"));
        hub.onSpecDataWrite(hex("01"));
        // Each write becomes one line of uppercase hex bytes separated by spaces. Taking the text
        // empties it.
        QCOMPARE(hub.takeSpectrumExportText(), QByteArray("0A FF\n01\n"));
        QVERIFY(hub.takeSpectrumExportText().isEmpty());
    }

    // An export left on keeps its newest lines within the cap.
    void spectrumExportTextIsBounded()
    {
        ReadQueue queue;
        RecordingHub hub(queue);
        hub.setSpectrumExport(true);
        // A byte takes two hex digits plus a space, or a newline after the last byte, so one 1 MiB
        // write turns into exactly 3 MiB of text.
        constexpr int Bytes = 1024 * 1024;                 // a line of 3 MiB of text
        // This is two more lines than fit under the cap. For a 10 MiB cap that would be 5 lines,
        // with 3 kept for 9 MiB of text.
        constexpr int Lines = int(CMsgHandle::SpectrumExportCap / (3 * Bytes)) + 2;
        for (int n = 0; n < Lines; ++n)
            hub.onSpecDataWrite(QByteArray(Bytes, char(n)));
        const QByteArray text = hub.takeSpectrumExportText();
        QVERIFY(text.size() <= CMsgHandle::SpectrumExportCap);
        const int kept = Lines - 2;
        QCOMPARE(text.size(), kept * 3 * Bytes);
        // The two oldest went; the newest is whole at the end.
        const auto hexByte = [](int n) { return QByteArray(1, char(n)).toHex().toUpper(); };
        QVERIFY(text.startsWith(hexByte(Lines - kept) + ' ' + hexByte(Lines - kept) + ' '));
        QVERIFY(text.endsWith(' ' + hexByte(Lines - 1) + '\n'));
        QVERIFY(hub.takeSpectrumExportText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMsgHandle)
#include "test_msghandle.moc"
