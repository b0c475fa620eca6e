#pragma once

// Glyph upload to the small displays. The displays hold a font for printable
// ASCII only; every other character of a user channel name is drawn here as a
// 40 x 34 one-bit bitmap and uploaded once before a name frame uses it. The
// characters the displays hold are kept in comCon::smallScreenFontHash and
// in "/_SmallScreenFont.txt" across restarts; "/ScreenInit.init" marks that
// the displays were set up once.
//
// Bitmap: 170 bytes, 34 rows of 5 bytes from the top, the most significant
// bit of a byte the leftmost pixel, 1 a lit pixel.
//
// Upload frame: small-display frame, body FA, then for each new character
// its UTF-16 code unit (high byte first) and its bitmap.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace comCon {

constexpr int GLYPH_WIDTH = 40;
constexpr int GLYPH_HEIGHT = 34;
constexpr int GLYPH_BYTES = GLYPH_WIDTH / 8 * GLYPH_HEIGHT;

// The bitmap of the text's first character when its code unit is above 126;
// empty otherwise. Drawn bold at 32 pixels in the displays' Song typeface,
// or in an installed CJK font when the board lacks it.
QByteArray StringToFontLib(const QString& text);

// The upload frame of the characters of text above 127 that the displays do
// not hold yet, each taken once and entered in the hash; empty when there is
// none. A character that would overflow the frame's 16-bit length waits for
// a later upload. With key true: the acknowledgement key.
QByteArray smallScreenAddDefaultFontAll(int serial, const QString& text, bool key);

// The glyph packet for a name, for the writer: empty for an empty text;
// otherwise a fresh serial, the upload frame (empty when nothing is new), its
// key and the wait flag. When the displays now hold more characters the
// meters pause (comCon::IS_SCREEN_LEVEL_SEND) and the file is saved.
SendPack smallScreenFontHandle(const QString& text);

// Writes "/_SmallScreenFont.txt" from the hash: one line per character,
// four lower-case hex digits of its code unit, the character, "\n".
void smallScreenFontDataeSave();

// The characters (UTF-16 code units) an upload frame carries; empty for any
// other frame. Reads only whole entries inside the frame.
QList<int> uploadedGlyphs(const QByteArray& frame);

// Characters whose upload the displays never acknowledged: they leave the
// hash and the file, so the next name that uses them uploads them again.
void forgetGlyphs(const QList<int>& units);

// Fills the hash from "/_SmallScreenFont.txt" at start-up.
void smallScreenFontDataInit();

// A first start of the displays: creates "/ScreenInit.init" when it is
// missing and sets comCon::isScreenInit.
void isSmallScreenInit();

} // namespace comCon
