// Fader reports through the message hub: what a moved fader writes into the
// image and which messages announce it, by fader mode, bank, page, right-bank
// mode, custom layer and link group.

#include "core/comcon.h"
#include "core/metatypes.h"
#include "devices/hub/cmsghandle.h"
#include "boards.h"
#include "record_notation.h"
#include "testenvironment.h"

#include <QSignalSpy>
#include <QTest>

class TestFaderReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerMessageTypes(); }

    void init()
    {
        // Each case starts from an empty image, empty custom slots and no link groups; EN_FADER
        // must be on or reports are dropped, as the last test shows.
        env.clearImage();
        for (Relaxed<unionCH>& slot : comCon::CustomLayerCH)
            slot = unionCH();
        comCon::clearLinkGroups();
        comCon::EN_FADER.store(true);
        comCon::INITEND.store(true);
    }

    void reports_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QByteArray>("context");        // fader mode, page, right-bank mode, selected
        QTest::addColumn<unionCH>("current");
        QTest::addColumn<QList<int>>("moves");          // position, value, ...
        QTest::addColumn<QStringList>("messages");      // record_notation.h
        QTest::addColumn<QList<int>>("written");        // type, number, record byte, value

        // Move (3, 100) sets level 3 of 17; on bank 0 page 0 that strip is unionCH(1, 2), whose
        // record byte 0 becomes 100.
        QTest::newRow("levels, one input moved")
            << 0 << QByteArray("\x00\x00\x00\x02", 4) << unionCH(1, 2) << QList<int>{3, 100}
            << QStringList{"57@1.2=0:1.2 10.0"} << QList<int>{1, 2, 0, 100};
        // With right-bank mode 2, position 17, the last strip, writes to unionCH(11, 7).
        QTest::newRow("levels, DCA bank")
            << 0 << QByteArray("\x00\x00\x02\x02", 4) << unionCH(1, 2) << QList<int>{17, 100}
            << QStringList{"57@1.2=0:11.7"} << QList<int>{11, 7, 0, 100};
        // On expansion A page 1, position 1 writes unionCH(160, 8) while the move at position 9
        // yields nothing.
        QTest::newRow("levels, expansion A page 1, single strip ignored")
            << 1 << QByteArray("\x00\x01\x00\x02", 4) << unionCH(1, 2) << QList<int>{1, 100, 9, 100}
            << QStringList{"57@1.2=0:160.8"} << QList<int>{160, 8, 0, 100};
        QTest::newRow("AUX 3 sends of the inputs")
            << 0 << QByteArray("\x02\x00\x00\x17", 4) << unionCH(5, 2) << QList<int>{5, 100}
            << QStringList{"93@5.2=0:1.4", "57@5.2=0:10.0"} << QList<int>{1, 4, 49, 100};
        // Link group 1 pairs (1, 2) with (1, 3), so the send message is repeated for the partner.
        QTest::newRow("an input's sends, repeated for its link partner")
            << 0 << QByteArray("\x02\x00\x00\x02", 4) << unionCH(1, 2) << QList<int>{12, 100}
            << QStringList{"93@1.2=0:5.0", "93@1.3=0:5.0", "57@1.2=0:10.0"} << QList<int>{1, 2, 47, 100};
        // No moves: this row checks only the messages, and nothing is written.
        QTest::newRow("effect sends on the custom layer list every slot")
            << 0 << QByteArray("\x01\x0a\x00\x13", 4) << unionCH(4, 0) << QList<int>{}
            << QStringList{"95@4.0=0:1.0", "57@4.0=0:5.0"} << QList<int>{};
        QTest::newRow("effect sends, the stereo strip keeps its level")
            << 0 << QByteArray("\x01\x00\x00\x13", 4) << unionCH(4, 0) << QList<int>{9, 100}
            << QStringList{"57@4.0=0:3.0 10.0"} << QList<int>{3, 0, 0, 100};
        QTest::newRow("an input's effect sends")
            << 0 << QByteArray("\x01\x00\x00\x00", 4) << unionCH(1, 0) << QList<int>{11, 100}
            << QStringList{"95@1.0=0:4.1", "57@1.0=0:10.0"} << QList<int>{1, 0, 32, 100};
        // Selected byte 0x28 finds no table entry: no message, and record byte 0 stays 0.
        QTest::newRow("selected channel outside the tables")
            << 0 << QByteArray("\x02\x00\x00\x28", 4) << unionCH(1, 2) << QList<int>{3, 100}
            << QStringList{} << QList<int>{1, 2, 0, 0};
        QTest::newRow("unknown fader mode")
            << 0 << QByteArray("\x05\x00\x00\x02", 4) << unionCH(1, 2) << QList<int>{3, 100}
            << QStringList{} << QList<int>{1, 2, 0, 0};
    }

    void reports()
    {
        QFETCH(int, bank);
        QFETCH(QByteArray, context);
        QFETCH(unionCH, current);
        QFETCH(QList<int>, moves);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, written);

        comCon::global().faderBank = static_cast<unsigned char>(bank);
        comCon::setCurrentCH(current);
        // Shared by every row: two custom slots, record byte 29 of (1, 2) set to 2, and one link
        // group.
        comCon::CustomLayerCH[0] = unionCH(1, 0);
        comCon::CustomLayerCH[1] = unionCH(5, 0);
        env.setRecordByte(unionCH(1, 2), 29, 2);
        comCon::setLinkGroup(1, {unionCH(1, 2), unionCH(1, 3)});

        QVector<quint8> levels(17, 0);
        // Moves are pairs of a 1-based position and a value; unlisted positions stay 0.
        for (int i = 0; i + 1 < moves.size(); i += 2)
            levels[moves[i] - 1] = quint8(moves[i + 1]);
        const auto byte = [&context](int i) { return quint8(context.at(i)); };
        ReadQueue queue;
        CMsgHandle hub(queue);
        QSignalSpy changes(&hub, &CMsgHandle::sigDataChange);
        // The report is handled as if read from the FADER_FD line, with a null QTime.
        hub.AllDataAnalysis(SendType(QStringLiteral("FADER_FD")),
                            FaderBoard::report(byte(0), byte(1), byte(2), byte(3), levels), QTime());

        QCOMPARE(announced(changes), messages);
        // The custom-layer row writes nothing, so only its messages are compared.
        if (!written.isEmpty())
            QCOMPARE(env.recordByte(unionCH(quint8(written[0]), quint8(written[1])), written[2]), written[3]);
    }

    void ignoredWhileTheFadersAreDisabledOrTheReportIsShort()
    {
        comCon::setCurrentCH(unionCH(1, 2));
        ReadQueue queue;
        CMsgHandle hub(queue);
        QSignalSpy changes(&hub, &CMsgHandle::sigDataChange);
        QVector<quint8> levels(17, 0);
        levels[2] = 100;
        const QByteArray report = FaderBoard::report(0, 0, 0, 2, levels);

        // A report while EN_FADER is off must be ignored.
        comCon::EN_FADER.store(false);
        hub.AllDataAnalysis(SendType(QStringLiteral("FADER_FD")), report, QTime());
        comCon::EN_FADER.store(true);
        // Keeps the four header bytes, ten levels and the last byte, 15 bytes, and sets byte 3 to
        // 15 - 4 = 11 so the length agrees and only the missing levels make it short.
        QByteArray shortReport = report.left(4 + 10) + report.right(1);
        shortReport[3] = char(shortReport.size() - 4);
        hub.AllDataAnalysis(SendType(QStringLiteral("FADER_FD")), shortReport, QTime());

        QVERIFY(changes.isEmpty());
        QCOMPARE(env.recordByte(unionCH(1, 2), 0), 0);
    }

private:
    // Every message in the one message notation, releasing its gate for the
    // next case.
    static QStringList announced(const QSignalSpy& changes)
    {
        QStringList out;
        for (const QList<QVariant>& args : changes) {
            // Argument 1 of sigDataChange carries the message.
            const MessageCtl msg = args.at(1).value<MessageCtl>();
            out << describe(msg);
            comCon::removeMsg(msg);
        }
        return out;
    }

    TestEnvironment env;
};

QTEST_GUILESS_MAIN(TestFaderReports)
#include "test_fader_reports.moc"
