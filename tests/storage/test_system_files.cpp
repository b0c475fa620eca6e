// The network settings, the model text and the names of the user modes.

#include "core/comcon_state.h"
#include "storage/system_files.h"
#include "testenvironment.h"

#include <QtTest>

class SystemFilesTest : public QObject {
    Q_OBJECT
private slots:
    void networkLines_data();
    void networkLines();
    void missingNetworkFileChangesNothing();
    void modelNameIsReadOrCreated();
    void userModeNamesComeFromSceneDirectories();
};

void SystemFilesTest::networkLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");   // IP, mask, gateway
    QTest::newRow("three lines") << QByteArray("IP=192.168.1.20\nMask=255.255.255.0\nGateway=192.168.1.1\n")
                                 << QStringList{"192.168.1.20", "255.255.255.0", "192.168.1.1"};
    QTest::newRow("blank after the key") << QByteArray("IP= 10.0.0.2\n") << QStringList{" 10.0.0.2", "", ""};
    QTest::newRow("both keys on a line") << QByteArray("Gateway=1.1.1.1 IP=2.2.2.2\n")
                                         << QStringList{"Gateway=1.1.1.1 2.2.2.2", "", ""};
    QTest::newRow("later line wins") << QByteArray("IP=1.1.1.1\r\nIP=2.2.2.2\r\nnoise\r\n") << QStringList{"2.2.2.2", "", ""};
}

void SystemFilesTest::networkLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    env.writeFile("/etc/eth0-setting", file);
    comCon::DataInit_network();
    QCOMPARE((QStringList{comCon::SysData.ip, comCon::SysData.mask, comCon::SysData.gateway}), expected);
}

void SystemFilesTest::missingNetworkFileChangesNothing()
{
    TestEnvironment env;
    comCon::SysData.ip = QStringLiteral("1.2.3.4");
    comCon::SysData.mac[0] = 0x12;
    QTest::ignoreMessage(QtDebugMsg, "Open network failed.");
    comCon::DataInit_network();
    QCOMPARE(comCon::SysData.ip, QStringLiteral("1.2.3.4"));
    QCOMPARE(int(comCon::SysData.mac[0]), 0x12);
}

void SystemFilesTest::modelNameIsReadOrCreated()
{
    TestEnvironment env;
    comCon::SysData.productName = QStringLiteral("Vovovi-Darizur Evavu");
    comCon::DataInit_ModelName();
    QCOMPARE(env.readFile("/Model/ModelName.txt"), QByteArray("Vovovi-Darizur Evavu"));

    comCon::SysData.productName = QStringLiteral("something else");
    comCon::DataInit_ModelName();
    QCOMPARE(comCon::SysData.productName, QStringLiteral("Vovovi-Darizur Evavu"));

    env.writeFile("/Model/ModelName.txt", QStringLiteral("VEVORO 混音台\n").toUtf8());
    comCon::DataInit_ModelName();
    QCOMPARE(comCon::SysData.productName, QStringLiteral("VEVORO 混音台\n"));
}

void SystemFilesTest::userModeNamesComeFromSceneDirectories()
{
    TestEnvironment env;
    env.writeFile("/Data/USER_1/UserModelName.txt", QStringLiteral("Sunday 礼拜").toUtf8());
    env.writeFile("/Data/USER_7/UserModelName.txt", QByteArray("Band\0junk", 9));
    env.writeFile("/Data/USER_8/UserModelName.txt", "");
    env.writeFile("/Data/USER_2/NULL.txt", "no name file");
    env.writeFile("/Data/USER_07/UserModelName.txt", "leading zero");
    env.writeFile("/Data/USER_x/UserModelName.txt", "not a number");
    env.writeFile("/Data/USER_101/UserModelName.txt", "beyond the modes");
    env.writeFile("/Data/USER_5", "a file, not a directory");
    comCon::setSceneName(50, QStringLiteral("stale"));

    comCon::DataInit_UserModelName();
    const QHash<int, QString> expected{{1, QStringLiteral("Sunday 礼拜")}, {7, QStringLiteral("Band")}, {8, QString()}};
    QCOMPARE(comCon::sceneNames(), expected);
}

QTEST_MAIN(SystemFilesTest)
#include "test_system_files.moc"
