/*
 * Draws non-ASCII characters into one-bit bitmaps and packs them into small-display upload frames,
 * keeping in comCon::smallScreenFontHash the characters the displays already hold.
 * smallScreenFontHandle builds an upload through smallScreenAddDefaultFontAll, which enters each
 * new character in the hash as soon as it is framed, and saves the hash to the font file when its
 * size has changed. uploadedGlyphs and forgetGlyphs take characters back out when an upload goes
 * unacknowledged. smallScreenFontDataInit fills the hash from the file at start-up; run it before
 * the first upload so that characters already held are skipped.
 */
#include "devices/surface/comcon_glyphs.h"

#include "core/comcon.h"
#include "core/platform.h"
#include "devices/surface/comcon_screen.h"
#include "devices/surface/surface_log.h"
#include "storage/comcon_storage.h"

#include <QDebug>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

namespace comCon {

namespace {

const char* const FontFile = "/_SmallScreenFont.txt";
const char* const InitMarker = "/ScreenInit.init";

constexpr unsigned char SUB_GLYPHS = 0xFA;
constexpr int LargestFrameLength = 0xFFFF;   // the frame's 16-bit length

// The displays' Song typeface when installed, else a CJK family that is.
QString glyphFontFamily()
{
    // Resolved on the first call and then kept, so fonts installed later are never seen. When none
    // of the candidates is installed, the Song name is still returned and QFont substitutes a
    // font.
    static const QString family = [] {
        const QString song = QString::fromUtf8("宋体");
        const QFontDatabase fonts;
        const QStringList families = fonts.families();
        if (families.contains(song))
            return song;
        for (const char* fallback : {"Noto Serif CJK SC", "Noto Sans CJK SC", "Noto Sans CJK TC"}) {
            if (families.contains(QLatin1String(fallback)))
                return QString::fromLatin1(fallback);
        }
        const QStringList chinese = fonts.families(QFontDatabase::SimplifiedChinese);
        return chinese.isEmpty() ? song : chinese.first();
    }();
    return family;
}

} // namespace

QByteArray StringToFontLib(const QString& text)
{
    // The empty check has to come first because at(0) needs a character. Only the first character
    // is drawn; the rest of text is ignored.
    if (text.isEmpty() || text.at(0).unicode() <= 126)
        return QByteArray();

    QImage image(GLYPH_WIDTH, GLYPH_HEIGHT, QImage::Format_RGB32);
    image.fill(Qt::black);
    QFont font(glyphFontFamily());
    font.setPixelSize(32);
    font.setWeight(75);
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text.left(1));
    painter.end();

    QByteArray bitmap(GLYPH_BYTES, 0);
    char* bits = bitmap.data();
    constexpr int rowBytes = GLYPH_WIDTH / 8;
    for (int y = 0; y < GLYPH_HEIGHT; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < GLYPH_WIDTH; ++x) {
            // Pixel x of row y sets bit 7 - x % 8 of byte y * 5 + x / 8. For example, pixel 13 of
            // row 2 goes to byte 11 with mask 0x04. Because antialiasing is off, every pixel is
            // either black or white at this threshold.
            if (qGray(row[x]) > 127)
                bits[y * rowBytes + x / 8] = char(bits[y * rowBytes + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return bitmap;
}

QByteArray smallScreenAddDefaultFontAll(int serial, const QString& text, bool key)
{
    if (key)
        return smallScreenKey(serial);

    QByteArray body(1, char(SUB_GLYPHS));
    for (const QChar character : text) {
        const int unit = character.unicode();
        // Code units up to 127 use the displays' own font. Characters already held are skipped,
        // and so is a repeat within text, because its first occurrence has just entered the hash.
        if (unit <= 127 || smallScreenFontHash.contains(unit))
            continue;
        // Length counts the body and its sum.
        if (body.size() + 2 + GLYPH_BYTES + 1 > LargestFrameLength)
            break;
        smallScreenFontHash.insert(unit, QString(character));
        body.append(char(unit >> 8));
        body.append(char(unit & 0xFF));
        body.append(StringToFontLib(QString(character)));
    }
    // A body that holds only the FA sub-code means every character was ASCII or already held.
    if (body.size() == 1)
        return QByteArray();
    return smallScreenFrame(serial, body);
}

SendPack smallScreenFontHandle(const QString& text)
{
    SendPack pack;
    if (text.isEmpty())
        return pack;
    // The frame and its key share one serial so that the acknowledgement can be matched. The key
    // call returns before it touches the hash.
    const unsigned char serial = getWriteSerial();
    pack.data = smallScreenAddDefaultFontAll(serial, text, false);
    pack.checkout = smallScreenAddDefaultFontAll(serial, text, true);
    pack.wait = true;
    // The data call above has already grown the hash, so this compares the hash size with the
    // count saved last.
    if (smallScreenFontHash.size() != smallScreenFontCount) {
        smallScreenFontCount = smallScreenFontHash.size();
        IS_SCREEN_LEVEL_SEND = false;
        smallScreenFontDataeSave();
    }
    return pack;
}

void smallScreenFontDataeSave()
{
    QString text;
    for (auto it = smallScreenFontHash.constBegin(); it != smallScreenFontHash.constEnd(); ++it) {
        text += ToHex_Char(it.key() / 256) + ToHex_Char(it.key() % 256);
        text += it.value();
        text += QLatin1Char('\n');
    }
    qCDebug(lcSurface) << "comCon::smallScreenFontDataeSave" << smallScreenFontHash.size();
    const QString path = Platform::path(QLatin1String(FontFile));
    if (FileWrite(path, text))
        qCDebug(lcSurface) << "Open" << path << "failed.";
}

QList<int> uploadedGlyphs(const QByteArray& frame)
{
    // B1 A5 32, serial, length (body and sum), body, sum
    constexpr int bodyStart = 6;
    constexpr int entryBytes = 2 + GLYPH_BYTES;
    QList<int> units;
    // The three-byte prefix is taken from an empty small-display frame, so only that envelope
    // carrying the FA sub-code is read.
    if (frame.size() <= bodyStart || !frame.startsWith(smallScreenFrame(0, QByteArray()).left(3))
        || static_cast<unsigned char>(frame.at(bodyStart)) != SUB_GLYPHS)
        return units;
    const int length = (static_cast<unsigned char>(frame.at(4)) << 8) | static_cast<unsigned char>(frame.at(5));
    // The length includes the sum, hence the -1. For one glyph the length is 174, bodyEnd is 179,
    // and the single entry at offset 7 ends exactly there.
    const int bodyEnd = qMin(frame.size(), bodyStart + length - 1);
    for (int at = bodyStart + 1; at + entryBytes <= bodyEnd; at += entryBytes)
        units.append((static_cast<unsigned char>(frame.at(at)) << 8) | static_cast<unsigned char>(frame.at(at + 1)));
    return units;
}

void forgetGlyphs(const QList<int>& units)
{
    int forgotten = 0;
    for (int unit : units)
        forgotten += smallScreenFontHash.remove(unit);
    if (forgotten == 0)
        return;
    smallScreenFontCount = smallScreenFontHash.size();
    smallScreenFontDataeSave();
}

void smallScreenFontDataInit()
{
    QFile file(Platform::path(QLatin1String(FontFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcSurface) << "Open _SmallScreenFont.txt failed.";
        smallScreenFontCount = 0;
        return;
    }
    QByteArray content = file.readAll();
    const int end = content.indexOf('\0');
    if (end >= 0)
        content.truncate(end);

    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        bool isHex = false;
        // Lines without four hex digits or without a character after them are skipped, such as the
        // empty piece after the final newline. Entries merge into whatever the hash already holds.
        const int unit = line.left(4).toInt(&isHex, 16);
        const QString character = line.mid(4);
        if (!isHex || character.isEmpty())
            continue;
        smallScreenFontHash.insert(unit, character);
        qCDebug(lcSurface) << "comCon::smallScreenFontDataInit" << Qt::hex << unit << character;
    }
    smallScreenFontCount = smallScreenFontHash.size();
}

void isSmallScreenInit()
{
    const QString marker = Platform::path(QLatin1String(InitMarker));
    // On later starts the marker exists and isScreenInit is left unchanged.
    if (QFile::exists(marker))
        return;
    if (FileWrite(marker, QString()))
        qCDebug(lcSurface) << "Open" << marker << "failed.";
    isScreenInit = true;
}

} // namespace comCon
