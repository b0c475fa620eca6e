// The readers of the older fixed-layout state text, on a fixture of each
// layout that marks fields at the start, the end and the seams of every
// section; every other field of the fixtures is 00.

#include "core/platform.h"
#include "image_notation.h"
#include "storage/legacy_scene.h"
#include "testenvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstring>

namespace {

QString fixture(const char* name)
{
    QFile file(QStringLiteral(VEVORO_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

void fillImage()
{
    std::memset(comCon::UserData, 0x55, comCon::IMAGE_SIZE);
    std::memset(comCon::CurrentMode, 0x55, sizeof comCon::CurrentMode);
    for (CutTypes& types : comCon::OldHLType)
        types = CutTypes();
}

QByteArray image() { return QByteArray(reinterpret_cast<const char*>(comCon::UserData), comCon::IMAGE_SIZE); }

} // namespace

class LegacySceneTest : public QObject {
    Q_OBJECT
private slots:
    void mainLayout_data();
    void mainLayout();
    void mainLayoutRemembersCutTypes();
    void charactersAfterTheLayoutAreIgnored();
    void emptyTextClearsTheLayout();
    void expansionLayout_data();
    void expansionLayout();
    void oldStateFilesAreRemoved();
};

void LegacySceneTest::mainLayout_data()
{
    QTest::addColumn<QString>("expected");
    QTest::newRow("flat blocks") << "0.1=7f 33.1=7f 1.1=00 15.4=7f 18.3=2a 0.5=03 1.6=7f 0.32=64 15.34=11 20.58=5a "
                                    "0.59=7f 32.72=be 18.81=c8 20.105=21 0.106=7f 3.114=31 20.129=7f 21.1=00";
    QTest::newRow("input 1") << "0.0=be 0.132=50 0.133=00 0.134=00 0.136=02 0.140=20 0.141=4e 0.144=00 0.145=7f "
                                "0.146=78 0.150=83 0.151=55 0.177=0a 0.181=0e 0.208=64 0.212=c8 0.216=e8 0.217=03 "
                                "0.224=10 0.225=27 0.228=55 0.14=14 0.18=08 0.19=23 0.25=01 0.26=55 0.10=7f 0.11=00 0.7=7f";
    QTest::newRow("shelf flags") << "0.332=01 0.333=00 0.334=00 0.335=00 0.336=00 0.337=55 20.0=01 20.332=00 20.336=02";
    QTest::newRow("AUX 1") << "21.0=c0 21.132=19 21.136=01 21.140=40 21.141=1f 21.144=04 21.145=7f 21.146=90 21.208=32 "
                              "21.264=20 21.265=4e 21.10=40 21.11=01 21.12=c8 21.13=00 21.7=7f 21.8=03 21.346=00 21.347=55";
    QTest::newRow("AUX 12") << "32.8=05 32.0=00";
    QTest::newRow("main bus") << "33.0=be 33.176=f0 33.328=20 33.329=4e 33.10=01 33.11=00 33.12=02 33.13=00 33.7=7f "
                                 "33.81=64 33.362=00";
    QTest::newRow("effect units") << "19.368=05 mode.0=01 mode.4=05 19.369=7f 19.370=00 20.368=15 22.368=28 mode.19=0a "
                                     "22.409=99 23.368=55";
}

void LegacySceneTest::mainLayout()
{
    QFETCH(QString, expected);
    TestEnvironment env;
    fillImage();
    comCon::Anal_total(fixture("legacy_main.txt"));
    QCOMPARE(ImageNotation::mismatches(expected), QString());
}

void LegacySceneTest::mainLayoutRemembersCutTypes()
{
    TestEnvironment env;
    fillImage();
    comCon::Anal_total(fixture("legacy_main.txt"));
    QCOMPARE(int(comCon::OldHLType[0].high), 2);
    QCOMPARE(int(comCon::OldHLType[0].low), 1);
    QCOMPARE(int(comCon::OldHLType[21].high), 1);
    QCOMPARE(int(comCon::OldHLType[21].low), 4);
    QCOMPARE(int(comCon::OldHLType[34].high), 0);
}

void LegacySceneTest::charactersAfterTheLayoutAreIgnored()
{
    TestEnvironment env;
    fillImage();
    comCon::Anal_total(fixture("legacy_main.txt"));
    const QByteArray exact = image();
    fillImage();
    comCon::Anal_total(fixture("legacy_main.txt") + "7f7f7f7f");
    QCOMPARE(image(), exact);
}

void LegacySceneTest::emptyTextClearsTheLayout()
{
    TestEnvironment env;
    fillImage();
    comCon::Anal_total(QString());
    QCOMPARE(ImageNotation::mismatches("0.1=00 33.1=00 0.0=00 0.4=00 0.133=00 0.332=00 0.333=00 20.336=00 21.8=00 21.346=00 "
                                       "33.362=00 33.81=00 19.368=00 22.409=00 mode.0=00 mode.19=00 0.26=55 34.1=55"),
             QString());
    for (int c = 0; c <= 33; ++c) {
        QCOMPARE(int(comCon::OldHLType[c].high), 1);
        QCOMPARE(int(comCon::OldHLType[c].low), 1);
    }
}

void LegacySceneTest::expansionLayout_data()
{
    QTest::addColumn<bool>("unitA");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unit A") << true
        << "57.72=be 49.81=64 34.31=11 49.58=22 34.59=7f 34.98=33 34.106=44 34.114=5a 34.122=66 57.1=7f 34.2=7f "
           "34.3=30 34.6=7f 49.5=02 34.0=be 34.332=05 34.336=00 34.333=55 34.10=7f 34.11=00 50.0=c0 50.10=40 "
           "50.11=01 50.8=03 50.346=55 58.1=55 33.1=55";
    QTest::newRow("unit B") << false
        << "81.72=be 73.81=64 58.31=11 58.114=33 58.122=44 58.98=5a 58.106=66 81.1=7f 58.0=be 58.332=05 74.0=c0 "
           "74.8=03 57.1=55 82.1=55";
}

void LegacySceneTest::expansionLayout()
{
    QFETCH(bool, unitA);
    QFETCH(QString, expected);
    TestEnvironment env;
    fillImage();
    if (unitA)
        comCon::Anal_EXA_total(fixture("legacy_unit.txt"));
    else
        comCon::Anal_EXB_total(fixture("legacy_unit.txt"));
    QCOMPARE(ImageNotation::mismatches(expected), QString());
    const int first = unitA ? 34 : 58;
    QCOMPARE(int(comCon::OldHLType[first].high), 1);
    QCOMPARE(int(comCon::OldHLType[first + 23].low), 1);
}

void LegacySceneTest::oldStateFilesAreRemoved()
{
    TestEnvironment env;
    const QStringList old{"USER_0.txt", "CustomColor_0.txt", "ChName_0.txt", "EXA_USER_0.txt", "EXB_USER_0.txt", "LinkUser_0.txt"};
    for (const QString& name : old)
        env.writeFile("/Data/" + name, "old");
    env.writeFile("/Data/USER_1.txt", "stays");
    comCon::removeDefault();
    for (const QString& name : old)
        QVERIFY2(!QFileInfo::exists(env.path("/Data/" + name)), qPrintable(name));
    QVERIFY(QFileInfo::exists(env.path("/Data/USER_1.txt")));
    QVERIFY(env.commands().isEmpty());
}

QTEST_MAIN(LegacySceneTest)
#include "test_legacy_scene.moc"
