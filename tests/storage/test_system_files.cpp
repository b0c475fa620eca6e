// The network settings, the model text, the names of the user modes, the
// service access code and the copies of large files.

#include "restricted_process.h"

#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/access_code.h"
#include "storage/comcon_storage.h"
#include "storage/system_files.h"
#include "testenvironment.h"

#include <QCryptographicHash>
#include <QTest>

#include <sys/stat.h>

// DataInit_network, DataInit_ModelName and DataInit_UserModelName fill the global comCon::SysData
// and the scene names, which outlive each test, so every test sets the fields it checks before the
// call it tests.
class SystemFilesTest : public QObject {
    Q_OBJECT
private slots:
    void networkLines_data();
    void networkLines();
    void anUnreadableNetworkFileKeepsTheTextsAndTheMacIsRead_data();
    void anUnreadableNetworkFileKeepsTheTextsAndTheMacIsRead();
    void networkSettingsAreWrittenAsTheyAreRead();
    void aFailedApplyPutsTheNetworkFileBack_data();
    void aFailedApplyPutsTheNetworkFileBack();
    void theAccessCode_data();
    void theAccessCode();
    void largeFilesAreCopiedWhole();
    void aLargeCopyThatFailsLeavesTheTargetAlone();
    void modelNameIsReadOrCreated();
    void userModeNamesComeFromSceneDirectories();
};

void SystemFilesTest::networkLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");   // IP, mask, gateway
    // Each value starts right after its key's "=" and runs to the end of the line.
    QTest::newRow("three lines") << QByteArray("IP=192.168.1.20\nMask=255.255.255.0\nGateway=192.168.1.1\n")
                                 << QStringList{"192.168.1.20", "255.255.255.0", "192.168.1.1"};
    // The space after "IP=" is kept, and keys missing from the file give empty strings, even after
    // an earlier row has filled them.
    QTest::newRow("blank after the key") << QByteArray("IP= 10.0.0.2\n") << QStringList{" 10.0.0.2", "", ""};
    QTest::newRow("both keys on a line") << QByteArray("Gateway=1.1.1.1 IP=2.2.2.2\n")
                                         << QStringList{"Gateway=1.1.1.1 2.2.2.2", "", ""};
    // With CRLF endings the carriage return does not become part of the value, a later IP line
    // replaces an earlier one, and a line without a key is ignored.
    QTest::newRow("later line wins") << QByteArray("IP=1.1.1.1\r\nIP=2.2.2.2\r\nnoise\r\n") << QStringList{"2.2.2.2", "", ""};
}

void SystemFilesTest::networkLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    env.writeFile("/etc/eth0-setting", file);
    comCon::DataInit_network();
    // DataInit_network reads the file written at /etc/eth0-setting in the environment into these
    // three SysData fields.
    QCOMPARE((QStringList{comCon::SysData.ip, comCon::SysData.mask, comCon::SysData.gateway}), expected);
}

void SystemFilesTest::anUnreadableNetworkFileKeepsTheTextsAndTheMacIsRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("no file") << "none";
    QTest::newRow("a folder at its name") << "folder";
    QTest::newRow("a FIFO at its name") << "fifo";
    QTest::newRow("bigger than a settings file") << "big";
}

void SystemFilesTest::anUnreadableNetworkFileKeepsTheTextsAndTheMacIsRead()
{
    QFETCH(QString, file);
    TestEnvironment env;
    const QString path = env.makeDir("/etc") + QStringLiteral("/eth0-setting");
    // Each row puts something other than a readable settings file at the name: nothing, a folder,
    // a FIFO (this row would hang if the read waited on it), or a file one line longer than
    // SETTINGS_FILE_LIMIT whose IP line must not be taken.
    if (file == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (file == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (file == QLatin1String("big"))
        env.writeFile("/etc/eth0-setting", "IP=10.0.0.9\n" + QByteArray(comCon::SETTINGS_FILE_LIMIT, '#'));
    const QByteArray interfaceMac("\x00\x1a\x2b\x3c\x4d\x5e", 6);
    // The MAC comes from this injected source, so it is read even when the file is refused.
    Platform::setMacSource([interfaceMac] { return interfaceMac; });
    comCon::SysData.ip = QStringLiteral("1.2.3.4");
    // The IP must stay as set here, while the first MAC byte must be overwritten.
    comCon::SysData.mac[0] = 0x12;

    QTest::ignoreMessage(QtDebugMsg, "Open network failed.");
    comCon::DataInit_network();
    // The texts from before the call still stand; only the MAC has changed.
    QCOMPARE(comCon::SysData.ip, QStringLiteral("1.2.3.4"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::SysData.mac), 6), interfaceMac);

    // An interface that cannot be asked gives zeros, the file read or not.
    Platform::setMacSource([] { return QByteArray(); });
    QTest::ignoreMessage(QtDebugMsg, "Open network failed.");
    comCon::DataInit_network();
    // An empty answer from the source sets all six bytes to zero rather than keeping the earlier
    // MAC.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(comCon::SysData.mac), 6), QByteArray(6, '\0'));
}

void SystemFilesTest::networkSettingsAreWrittenAsTheyAreRead()
{
    TestEnvironment env;
    env.makeDir("/etc");
    // A link planted at the name is replaced, never written through.
    env.writeFile("/outside", "kept");
    // The link must be replaced by a regular file, and the file it points at keeps its bytes.
    QVERIFY(QFile::link(env.path("/outside"), env.path("/etc/eth0-setting")));
    STR_SYS texts;
    texts.ip = QStringLiteral("10.1.2.3");
    texts.mask = QStringLiteral("255.0.0.0");
    texts.gateway = QString();
    QVERIFY(comCon::writeNetworkSettings(texts));
    // One key per line, each ended by a line feed, with an empty gateway written as "Gateway=";
    // reading the file back gives the same three values, so the writer and the reader agree.
    QCOMPARE(env.readFile("/etc/eth0-setting"), QByteArray("IP=10.1.2.3\nMask=255.0.0.0\nGateway=\n"));
    QCOMPARE(env.readFile("/outside"), QByteArray("kept"));
    comCon::DataInit_network();
    QCOMPARE((QStringList{comCon::SysData.ip, comCon::SysData.mask, comCon::SysData.gateway}),
             (QStringList{"10.1.2.3", "255.0.0.0", ""}));

    // With /etc gone, the write reports false.
    QDir(env.path("/etc")).removeRecursively();
    QVERIFY(!comCon::writeNetworkSettings(texts));
}

void SystemFilesTest::aFailedApplyPutsTheNetworkFileBack_data()
{
    QTest::addColumn<QString>("entry");         // what stands at the name: "file", "none", "link", "dangling link"
    QTest::addColumn<QByteArray>("before");     // the file's (or the link target's) bytes
    QTest::addColumn<QString>("ipAtNextStart");

    // CRLF line ends, a comment line and no final line feed, so only a byte-for-byte restore gives
    // it back.
    const QByteArray own("IP=10.0.0.1\r\nMask=255.0.0.0\r\n# the board's note\nGateway=10.0.0.254");
    QTest::newRow("a file of its own, byte for byte") << "file" << own << "10.0.0.1";
    // "unchanged" means the next start cannot read the file, so SysData.ip keeps the marker set
    // just before DataInit_network.
    QTest::newRow("no file") << "none" << QByteArray() << "unchanged";
    QTest::newRow("a link into the board's configuration") << "link" << own << "10.0.0.1";
    // Dangling because /board/eth0 is only written for the plain link row.
    QTest::newRow("a dangling link") << "dangling link" << QByteArray() << "unchanged";
    // The start cannot read it, and the apply leaves it as it found it.
    QTest::newRow("a file too big to read") << "file" << QByteArray(comCon::SETTINGS_FILE_LIMIT + 1, '#')
                                           << "unchanged";
}

void SystemFilesTest::aFailedApplyPutsTheNetworkFileBack()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, before);
    QFETCH(QString, ipAtNextStart);

    TestEnvironment env;
    env.makeDir("/etc");
    const QString path = env.path("/etc/eth0-setting");
    if (entry == QLatin1String("file"))
        env.writeFile("/etc/eth0-setting", before);
    if (entry == QLatin1String("link"))
        env.writeFile("/board/eth0", before);
    // Both link rows end in "link"; only the plain link row has a target.
    if (entry.endsWith(QLatin1String("link")))
        QVERIFY(QFile::link(env.path("/board/eth0"), path));
    // Snapshot including hidden and system entries, to show that the restore leaves no backup or
    // temporary name behind.
    const QStringList entriesBefore = QDir(env.path("/etc")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                                       | QDir::NoDotAndDotDot);
    STR_SYS texts;
    texts.ip = QStringLiteral("192.168.7.7");
    texts.mask = QStringLiteral("255.255.255.0");
    texts.gateway = QStringLiteral("192.168.7.1");
    // The apply puts a regular file at the name, in place of any link, holding the three new
    // lines.
    QVERIFY(comCon::replaceNetworkSettings(texts));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(env.readFile("/etc/eth0-setting"), QByteArray("IP=192.168.7.7\nMask=255.255.255.0\nGateway=192.168.7.1\n"));
    // restoreNetworkSettings follows a replace; it returns true and puts back whatever stood there
    // before: a link, a file or nothing.
    QVERIFY(comCon::restoreNetworkSettings());

    // What stood at the name stands there again, and nothing beside it.
    QCOMPARE(QDir(env.path("/etc")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             entriesBefore);
    QCOMPARE(QFileInfo(path).isSymLink(), entry.endsWith(QLatin1String("link")));
    if (QFileInfo(path).isSymLink())
        QCOMPARE(QFileInfo(path).symLinkTarget(), env.path("/board/eth0"));
    QCOMPARE(env.readFile("/etc/eth0-setting"), before);
    // A value no settings file holds, so an unreadable file shows up as "unchanged".
    comCon::SysData.ip = QStringLiteral("unchanged");
    if (ipAtNextStart == QLatin1String("unchanged"))
        QTest::ignoreMessage(QtDebugMsg, "Open network failed.");
    comCon::DataInit_network();
    QCOMPARE(comCon::SysData.ip, ipAtNextStart);

    // An apply that succeeds keeps nothing beside the file.
    QVERIFY(comCon::replaceNetworkSettings(texts));
    // A replace followed by forgetPreviousNetworkSettings drops the saved copy, leaving
    // eth0-setting alone in /etc.
    comCon::forgetPreviousNetworkSettings();
    QCOMPARE(QDir(env.path("/etc")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"eth0-setting"});
    // The apply never writes to the link's target.
    if (entry == QLatin1String("link"))
        QCOMPARE(env.readFile("/board/eth0"), before);
}

void SystemFilesTest::theAccessCode_data()
{
    QTest::addColumn<QByteArray>("setting");   // "none": no file; "link": a link to a good line
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QStringList>("refused");

    // The digest line of "new-code-1" with the salt "00ff".
    const QByteArray newCode = "sha256:00ff:" + QCryptographicHash::hash("00ffnew-code-1", QCryptographicHash::Sha256).toHex();
    // Near misses of the factory code: empty, upper case, one character short, one extra, a
    // leading space and a trailing line feed; all are refused, so the comparison is exact.
    const QStringList near{"", "QZ-ROWKAP730", "qz-rowkap73", "qz-rowkap7300", " qz-rowkap730", "qz-rowkap730\n"};
    QTest::newRow("factory code without the file") << QByteArray("none") << QStringList{"qz-rowkap730"} << near;
    // Once a code of its own is stored, the factory code no longer works, and neither does a
    // prefix of the new code or the salted string that was hashed.
    QTest::newRow("a code of its own") << newCode << QStringList{"new-code-1"}
                                       << QStringList{"qz-rowkap730", "new-code-", "", "00ffnew-code-1"};
    // A line feed after the digest line is tolerated; the empty code is still refused.
    QTest::newRow("the line ended by a line feed") << newCode + "\n" << QStringList{"new-code-1"} << QStringList{""};
    // A file holding a code in clear matches nothing, not even that same text.
    QTest::newRow("a code in clear") << QByteArray("qz-rowkap730") << QStringList{}
                                     << QStringList{"qz-rowkap730", "", "sha256"};
    // An empty file or a short digest refuses every code, the factory code included, rather than
    // falling back to it.
    QTest::newRow("an empty file") << QByteArray() << QStringList{} << QStringList{"qz-rowkap730", ""};
    QTest::newRow("a short digest") << QByteArray("sha256:00:abcd") << QStringList{} << QStringList{"qz-rowkap730", ""};
    // A link at the file's name is refused even when its target holds a good line.
    QTest::newRow("a link") << QByteArray("link") << QStringList{} << QStringList{"new-code-1", "qz-rowkap730"};
}

void SystemFilesTest::theAccessCode()
{
    QFETCH(QByteArray, setting);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, refused);

    TestEnvironment env;
    env.makeDir("/Data");
    // "link" and "none" are markers; any other setting is written as the file's content.
    if (setting == "link") {
        env.writeFile("/elsewhere", "sha256:00ff:" + QCryptographicHash::hash("00ffnew-code-1", QCryptographicHash::Sha256).toHex());
        QVERIFY(QFile::link(env.path("/elsewhere"), env.path("/Data/AccessCode.conf")));
    } else if (setting != "none") {
        env.writeFile("/Data/AccessCode.conf", setting);
    }
    // QVERIFY2 names the code whose check failed.
    for (const QString& code : taken)
        QVERIFY2(comCon::accessCodeMatches(code), qPrintable(code));
    for (const QString& code : refused)
        QVERIFY2(!comCon::accessCodeMatches(code), qPrintable(code));
}

void SystemFilesTest::largeFilesAreCopiedWhole()
{
    TestEnvironment env;
    // Beyond what a stored file may hold, and not a whole number of chunks.
    QByteArray content(5 * 1024 * 1024 + 17, '\0');
    // Each byte depends on its offset, and the i / 4099 term shifts the pattern at steps that
    // match no power-of-two size, so a block copied to the wrong place shows in the compare.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 4099);
    env.writeFile("/udisk/pkg/program", content);
    env.writeFile("/Zuzivi/ZuziviApp", "old");
    // Owner read, write and execute are asked for, and read and execute for group and others.
    QVERIFY(comCon::copyLargeFile(env.path("/udisk/pkg/program"), env.path("/Zuzivi/ZuziviApp"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    QCOMPARE(env.readFile("/Zuzivi/ZuziviApp"), content);
    // QFile::Permissions keeps owner bits in the 0xF000 digit and the current user's in the 0x0F00
    // digit; the 0x0777 mask compares user, group and other, which for the file's owner reads
    // 0x0755, that is rwxr-xr-x.
    QCOMPARE(QFileInfo(env.path("/Zuzivi/ZuziviApp")).permissions() & 0x0777, QFile::Permissions(0x0755));
    // Only the target is left in the folder, so no temporary name stayed behind.
    QCOMPARE(QDir(env.path("/Zuzivi")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"ZuziviApp"});

    // A link on the disk is not followed into the console's own files.
    QVERIFY(QFile::link(env.path("/Zuzivi/ZuziviApp"), env.path("/udisk/pkg/link")));
    // A symbolic link on the disk pointing at a console file is refused, and so are a folder and a
    // missing source; in each case no target is made.
    QVERIFY(!comCon::copyLargeFile(env.path("/udisk/pkg/link"), env.path("/Data/Logo.jpg"), QFile::ReadOwner));
    QVERIFY(!QFileInfo::exists(env.path("/Data/Logo.jpg")));
    QVERIFY(!comCon::copyLargeFile(env.path("/udisk/pkg"), env.path("/Data/Logo.jpg"), QFile::ReadOwner));
    QVERIFY(!comCon::copyLargeFile(env.path("/udisk/pkg/missing"), env.path("/Data/Logo.jpg"), QFile::ReadOwner));
}

void SystemFilesTest::aLargeCopyThatFailsLeavesTheTargetAlone()
{
    TestEnvironment env;
    env.writeFile("/udisk/pkg/program", QByteArray(3 * 1024 * 1024, 'n'));
    env.writeFile("/Zuzivi/ZuziviApp", "old");
    {
        // The 3 MiB source cannot be written under the 1 MiB limit, so the copy must fail.
        const FileSizeLimit fullDisk(1024 * 1024);
        QVERIFY(!comCon::copyLargeFile(env.path("/udisk/pkg/program"), env.path("/Zuzivi/ZuziviApp"), QFile::ReadOwner));
    }
    // The old target and the folder listing are as they were: no partial file replaced the target
    // or was left beside it.
    QCOMPARE(env.readFile("/Zuzivi/ZuziviApp"), QByteArray("old"));
    QCOMPARE(QDir(env.path("/Zuzivi")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"ZuziviApp"});
}

void SystemFilesTest::modelNameIsReadOrCreated()
{
    TestEnvironment env;
    comCon::SysData.productName = QStringLiteral("Vovovi-Darizur Evavu");
    // With no ModelName.txt present, the current productName is written to a new file.
    comCon::DataInit_ModelName();
    QCOMPARE(env.readFile("/Model/ModelName.txt"), QByteArray("Vovovi-Darizur Evavu"));

    comCon::SysData.productName = QStringLiteral("something else");
    // Once the file exists, its content wins over the value in SysData.
    comCon::DataInit_ModelName();
    QCOMPARE(comCon::SysData.productName, QStringLiteral("Vovovi-Darizur Evavu"));

    env.writeFile("/Model/ModelName.txt", QStringLiteral("VEVORO 混音台\n").toUtf8());
    // The text is decoded as UTF-8 and taken whole, trailing line feed included.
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
    // An entry set beforehand must be gone afterwards, so the names are rebuilt rather than added
    // to.
    comCon::setSceneName(50, QStringLiteral("stale"));

    comCon::DataInit_UserModelName();
    // Only USER_ folders whose suffix is a plain number within the modes and that hold a name file
    // count: the UTF-8 name is decoded, the NUL in USER_7's file ends its name, and an empty file
    // still gives an entry with an empty name; USER_2, USER_07, USER_x, USER_101 and the file
    // USER_5 give none.
    const QHash<int, QString> expected{{1, QStringLiteral("Sunday 礼拜")}, {7, QStringLiteral("Band")}, {8, QString()}};
    QCOMPARE(comCon::sceneNames(), expected);
}

// QTEST_MAIN supplies main() for this test class.
QTEST_MAIN(SystemFilesTest)
#include "test_system_files.moc"
