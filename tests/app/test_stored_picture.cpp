// The console's own pictures: decoded once while the file stays the same,
// decoded afresh once it is replaced or let go, and refused when the file is
// not a plain one.

#include "testenvironment.h"

#include "app/storedpicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

QByteArray pngOf(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

class StoredPictureTest : public QObject {
    Q_OBJECT
private slots:
    void sharedWhileTheFileStaysTheSame();
    void aReplacedFileIsReadAgain();
    void refusedFilesGiveNoPicture();
};

void StoredPictureTest::sharedWhileTheFileStaysTheSame()
{
    TestEnvironment env;
    QVERIFY(env.writeFile(QStringLiteral("/Data/Logo.jpg"), pngOf(40, 30, Qt::red)));
    const QPixmap first = storedPicture(QStringLiteral("/Data/Logo.jpg"));
    const QPixmap second = storedPicture(QStringLiteral("/Data/Logo.jpg"));
    QCOMPARE(first.size(), QSize(40, 30));
    // An equal cacheKey means both pixmaps share one decoded picture.
    QCOMPARE(second.cacheKey(), first.cacheKey());     // the same decoded picture

    // Once let go, it is decoded afresh.
    forgetStoredPicture(QStringLiteral("/Data/Logo.jpg"));
    const QPixmap third = storedPicture(QStringLiteral("/Data/Logo.jpg"));
    QCOMPARE(third.size(), QSize(40, 30));
    // A new cacheKey shows the file was decoded again after being let go.
    QVERIFY(third.cacheKey() != first.cacheKey());
}

void StoredPictureTest::aReplacedFileIsReadAgain()
{
    TestEnvironment env;
    QVERIFY(env.writeFile(QStringLiteral("/Data/MenuLogo.png"), pngOf(40, 30, Qt::red)));
    QCOMPARE(storedPicture(QStringLiteral("/Data/MenuLogo.png")).size(), QSize(40, 30));

    // The same path is rewritten with a new size and colour; getting 80×20 blue back shows the old
    // picture was not reused.
    QVERIFY(env.writeFile(QStringLiteral("/Data/MenuLogo.png"), pngOf(80, 20, Qt::blue)));
    const QImage replaced = storedPicture(QStringLiteral("/Data/MenuLogo.png")).toImage();
    QCOMPARE(replaced.size(), QSize(80, 20));
    QCOMPARE(replaced.pixelColor(0, 0), QColor(Qt::blue));
}

void StoredPictureTest::refusedFilesGiveNoPicture()
{
    TestEnvironment env;
    QVERIFY(env.writeFile(QStringLiteral("/Data/real.png"), pngOf(40, 30, Qt::red)));
    // The link points at a valid picture, yet a picture read through the link must still come back
    // null.
    QVERIFY(QFile::link(env.path(QStringLiteral("/Data/real.png")), env.path(QStringLiteral("/Data/Logo.jpg"))));
    QVERIFY(storedPicture(QStringLiteral("/Data/Logo.jpg")).isNull());            // through a link
    QVERIFY(storedPicture(QStringLiteral("/Data/MenuLogo.png")).isNull());        // missing
    // A plain file whose bytes are no picture also gives a null pixmap.
    QVERIFY(env.writeFile(QStringLiteral("/Data/MenuLogo.png"), "not a picture"));
    QVERIFY(storedPicture(QStringLiteral("/Data/MenuLogo.png")).isNull());
}

QTEST_MAIN(StoredPictureTest)
#include "test_stored_picture.moc"
