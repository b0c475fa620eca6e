// Every picture the pages, forms and style sheets name by resource path is in
// the collection and loads (the names listed here, and every resource path
// of a picture found in the sources); the switch button's default paths name
// nothing; the branding pictures installed into /Data load at their shown
// sizes.
// The collection is registered by the test environment, as the program does
// in main().

#include "checkout_sources.h"
#include "testenvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kPrefix = QStringLiteral(":/new/prefix1/image/");

// Every file name the code base uses under kPrefix.
const QStringList kImages = {
    // title bar, lock overlay, sync mark
    "EX", "home_2", "level_2", "MP3_2", "Scenes_2", "SysSet", "Sync", "lock",
    // faders, drop-down arrow, channel stepping arrows
    "Fader", "Fader_ON", "down_white", "left", "right",
    // strips and overview
    "FXMODE_OFF", "FXMODE_ON", "blueTooch", "linke2",
    // player transport and modes
    "play", "pause", "Pause_min", "Pre", "Next", "stop", "record", "sequence", "single", "random",
    "location", "Refresh", "addDir2",
    // file lists and sources
    "IDir", "IMP3", "IFile", "delete", "checked_checkbox_s", "unchecked_checkbox_2", "Disk", "Disk_ON",
    "Udisk", "Udisk_ON",
    // audio network routing grid
    "select2", "TopLeft", "Input", "Output",
};

// The switch button's default pictures, which name images that do not
// exist: a button shows a picture only when given one.
const QStringList kNamingNothing = {":/image/btncheckoff1.png", ":/image/btncheckon1.png"};

QString dataPicture(const char* name)
{
    return QDir::cleanPath(QStringLiteral(VEVORO_TEST_DATA "/../../../resources/data/") + QLatin1String(name));
}

} // namespace

class ImagesTest : public QObject {
    Q_OBJECT
private slots:
    void namedImageLoads_data();
    void namedImageLoads();
    void everyPictureTheSourcesNameLoads();
    void collectionHoldsExactlyTheNamedImages();
    void imagesShownUnscaledHaveTheirSize_data();
    void imagesShownUnscaledHaveTheirSize();
    void describedColours();
    void pathsThatNameNoImageStayAbsent_data();
    void pathsThatNameNoImageStayAbsent();
    void brandingPictures();

private:
    TestEnvironment env;
};

void ImagesTest::namedImageLoads_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& name : kImages)
        QTest::newRow(qPrintable(name)) << kPrefix + name + QStringLiteral(".png");
}

void ImagesTest::namedImageLoads()
{
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QPixmap pixmap(path);
    QVERIFY2(!pixmap.isNull(), qPrintable(path));
}

// The resource paths of pictures as the forms, style sheets and code of the
// checkout write them (a form's sheet or icon, a page's QPixmap), each with
// the first file that names it: a name the collection lacks is a fault of
// that file, which Qt only reports when the picture is drawn.
void ImagesTest::everyPictureTheSourcesNameLoads()
{
    static const QRegularExpression picturePath(
        QStringLiteral("(?:qrc)?:(/[A-Za-z0-9_][A-Za-z0-9_./-]*\\.(?:png|jpe?g|svg|gif|bmp|ico))(?![A-Za-z0-9_])"));
    const QDir top(QStringLiteral(VEVORO_SOURCE_ROOT));
    QMap<QString, QString> namedBy;
    for (const QString& source : checkoutSources(top.path(), {"*.ui", "*.cpp", "*.h", "*.qml", "*.qss"})) {
        QFile file(source);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(source));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = picturePath.globalMatch(text); it.hasNext();) {
            const QString path = QLatin1Char(':') + it.next().captured(1);
            if (!namedBy.contains(path))
                namedBy.insert(path, top.relativeFilePath(source));
        }
    }
    // Every picture of the collection is named somewhere, so the scan saw
    // the sources.
    QVERIFY2(namedBy.size() >= kImages.size(), qPrintable(QString::number(namedBy.size())));
    QStringList missing;
    for (auto it = namedBy.cbegin(); it != namedBy.cend(); ++it) {
        if (!kNamingNothing.contains(it.key()) && QPixmap(it.key()).isNull())
            missing << it.value() + QStringLiteral(": ") + it.key();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void ImagesTest::collectionHoldsExactlyTheNamedImages()
{
    QStringList found;
    QDirIterator it(kPrefix, QDir::Files);
    while (it.hasNext()) {
        it.next();
        found << it.fileName();
    }
    QStringList expected;
    for (const QString& name : kImages)
        expected << name + QStringLiteral(".png");
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

// Pictures drawn as style-sheet backgrounds are not scaled, the arrow images
// are laid out from their own size, and the gear and bluetooth pictures are
// scaled down by the forms from sizes of their own: these sizes are part of
// the look.
void ImagesTest::imagesShownUnscaledHaveTheirSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("fader cap") << "Fader" << QSize(38, 78);
    QTest::newRow("focused fader cap") << "Fader_ON" << QSize(38, 78);
    QTest::newRow("effect mode, unlit") << "FXMODE_OFF" << QSize(146, 76);
    QTest::newRow("effect mode, lit") << "FXMODE_ON" << QSize(146, 76);
    QTest::newRow("drop-down arrow") << "down_white" << QSize(744, 442);
    QTest::newRow("left arrow") << "left" << QSize(96, 96);
    QTest::newRow("right arrow") << "right" << QSize(96, 96);
    QTest::newRow("settings gear, scaled into 50 x 50") << "SysSet" << QSize(1251, 1251);
    QTest::newRow("bluetooth mark, scaled into 21 x 21") << "blueTooch" << QSize(200, 200);
}

void ImagesTest::imagesShownUnscaledHaveTheirSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QCOMPARE(QImage(kPrefix + name + QStringLiteral(".png")).size(), size);
}

void ImagesTest::describedColours()
{
    // The fader cap is a dark knob with a blue centre line; the focused cap's
    // line is amber like the focused fader's border.
    const QImage fader(kPrefix + QStringLiteral("Fader.png"));
    const QColor line = fader.pixelColor(19, 39);
    QVERIFY(line.blue() > 150 && line.red() < 80);
    const QColor knob = fader.pixelColor(19, 30);
    QVERIFY(knob.alpha() == 255 && knob.lightness() < 90);
    const QColor focused = QImage(kPrefix + QStringLiteral("Fader_ON.png")).pixelColor(19, 39);
    QVERIFY(focused.red() > 150 && focused.blue() < 80);

    // A white chevron on a transparent ground.
    const QImage arrow(kPrefix + QStringLiteral("down_white.png"));
    QCOMPARE(arrow.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(arrow.pixelColor(372, 441).alpha(), 0);
    QCOMPARE(arrow.pixelColor(372, 320), QColor(Qt::white));

    // The lit effect-mode backdrop has a blue ground, the unlit one a dark one.
    const QColor lit = QImage(kPrefix + QStringLiteral("FXMODE_ON.png")).pixelColor(2, 2);
    QVERIFY(lit.blue() > 200 && lit.red() < 60);
    QVERIFY(QImage(kPrefix + QStringLiteral("FXMODE_OFF.png")).pixelColor(2, 2).lightness() < 60);
}

void ImagesTest::pathsThatNameNoImageStayAbsent_data()
{
    QTest::addColumn<QString>("path");
    // Nothing may answer to them.
    for (const QString& path : kNamingNothing)
        QTest::newRow(qPrintable(path)) << path;
}

void ImagesTest::pathsThatNameNoImageStayAbsent()
{
    QFETCH(QString, path);
    QVERIFY(!QFile::exists(path));
    QVERIFY(QPixmap(path).isNull());
}

void ImagesTest::brandingPictures()
{
    const QImage splash(dataPicture("Logo.jpg"));
    QCOMPARE(splash.size(), QSize(1280, 800));
    const QImage title(dataPicture("MenuLogo.png"));
    QVERIFY(!title.isNull());
    // The title label holds it between 80 x 80 and 500 x 80.
    QCOMPARE(title.height(), 80);
    QVERIFY(title.width() >= 80 && title.width() <= 500);
}

QTEST_MAIN(ImagesTest)
#include "test_images.moc"
