#pragma once

// Frames to the small displays of the fader strips, all on "SCREEN_FD":
//
//   B1 A5 32, serial, L (16 bit, high first: body and sum), body, sum
//
// The body starts with a sub-code. Each builder returns the acknowledgement
// key B1 A5 23 serial instead of the frame when its last argument is true; an
// empty result means nothing to send. Names travel as UTF-16 code units, high
// byte first. The meter frame goes with serial 0, unacknowledged, and carries
// its sum twice.

#include <QByteArray>
#include <QString>

namespace comCon {

// The frame around a body, and the key the display controller answers with.
QByteArray smallScreenFrame(int serial, const QByteArray& body);
QByteArray smallScreenKey(int serial);

// The block of displays a channel belongs to: 0/1 inputs 1-8/9-16 (with
// stereo 1/2), 2 effect returns and AUX 1-5, 3 AUX 6-12, 4 main, 5/6/7
// expansion-A inputs 1-8, 9-16 and AUX, 8/9/10 the same of unit B, 11 DCAs,
// 13 matrices, 12 any other channel held by a custom-layer slot, 255 none.
int GetSmallScreenNum(int type, int number);

// Attribute byte of a channel: bit 7 EQ on, 6 in a DCA, 5 phantom power (an
// input's from its source), 4 feedback suppression, 0-3 colour 1-8.
unsigned char getByteCH(int type, int number);

// Type code and type attribute of a custom-layer slot frame.
int ChToScreenCH(int type);
int ChannelTypeToScreenAttri(int type);

// Default name of a channel in a UI language (0 English, 1 simplified,
// 2 traditional Chinese); empty for other types and languages.
QString smallScreenName(int type, int number, int language);

// UTF-16 code units, each high byte first.
QByteArray unicodeToGBK(const QString& text);

// False only for the digital input while no custom-layer slot holds it: its
// display traffic is skipped then.
bool smallScreenisChannel(int type);

QByteArray smallScreenEnable(int serial, int on, bool key);                            // AF
QByteArray smallScreenLanguage(int serial, bool key);                                  // AE
QByteArray smallScreenDataAll(int serial, int type, bool key);                         // F0
QByteArray smallScreenDataCH(int serial, int type, int number, bool key);              // F4
QByteArray smallScreenNameClear(int serial, int type, int number, bool key);           // F5
QByteArray smallScreenNameDefault_E(int serial, int type, int number, bool key);       // F6
QByteArray smallScreenNameDefault_C(int serial, int type, int number, bool key);       // F8
QByteArray smallScreenNameCH_V2(int serial, int type, int number, const QString& name, bool key);   // F7
QByteArray smallScreenCustomCH(int serial, int slot, int group, int type, int number, bool key);   // FE
QByteArray smallScreenCustomColor(int serial, int a, int b, bool key);                 // AD
QByteArray smallScreenClear(int serial, int a, int b, bool key);                       // AB

// The band frequencies of an AUX bus (15) or the main bus (31) for the
// graphic-EQ layer; nothing for other channels.
QByteArray smallScreenGeqFreq(int serial, int type, int number, int value, bool key);   // FD

// The fader values of the layer shown; flag 0 after a layer change or at
// start-up, 127 for a periodic refresh.
QByteArray smallScreenFader(int serial, int flag, bool key);                           // F2

// The meters of the layer shown, serial 0.
QByteArray smallScreenLevel();                                                          // F1

// The layer description (the graphic-EQ one while that layer is shown).
QByteArray smallScreenLayer(int serial, bool key);                                     // FF
QByteArray smallScreenLayer_GEQ(int serial, bool key);                                 // EB

} // namespace comCon
