// The shared UI words in three languages.

#include "core/comcon.h"

#include <QTest>

class TextTest : public QObject {
    Q_OBJECT
private slots:
    void wordsByLanguage_data();
    void wordsByLanguage();
};

void TextTest::wordsByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("english CH") << 0 << 0 << "CH";
    QTest::newRow("english SideChain") << 0 << 62 << "SideChain";
    QTest::newRow("simplified CH") << 1 << 0 << QString::fromUtf8("通道");
    QTest::newRow("traditional HPF Freq") << 2 << 17 << QString::fromUtf8("高通频率");
    QTest::newRow("traditional EQ OUT") << 2 << 27 << QString::fromUtf8("均衡關");
    QTest::newRow("simplified Post") << 1 << 56 << QString::fromUtf8("推子后");
    QTest::newRow("id 9 is empty") << 1 << 9 << QString();
    QTest::newRow("id 63 is empty") << 0 << 63 << QString();
    QTest::newRow("id -1 is empty") << 0 << -1 << QString();
    QTest::newRow("unknown language") << 3 << 0 << QString();
}

void TextTest::wordsByLanguage()
{
    QFETCH(int, language);
    QFETCH(int, id);
    QFETCH(QString, text);
    comCon::SysData.language = language;
    QCOMPARE(comCon::set_text(id), text);
    comCon::SysData.language = 0;
}

QTEST_MAIN(TextTest)
#include "test_text.moc"
