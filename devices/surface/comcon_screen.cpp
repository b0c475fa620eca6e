/*
 * Builds the frames for the small channel displays. Every frame shares one envelope: B1 A5 32, a
 * serial, a big-endian 16-bit length counting the body and its sum, a body headed by a sub-code,
 * and an 8-bit sum of the body. With key true, each builder that takes a key returns only B1 A5 23
 * and the serial. Channels are addressed by a display group from GetSmallScreenNum, followed by
 * type and number, and their state byte comes from getByteCH. The fader, meter and layer frames
 * read the shown bank, page, right-bank mode, fader mode, current channel and GEQ_Flag, so their
 * content follows the surface layout at the moment of the call.
 */
#include "devices/surface/comcon_screen.h"

#include "core/comcon.h"
#include "core/image_field.h"
#include "core/language_text.h"
#include "core/comcon_surface.h"

#include <algorithm>

namespace comCon {

namespace {

// Group value for a channel with no place on the displays. It is also returned for any channel
// number 255.
constexpr unsigned char NoGroup = 255;

// Sub-codes of the display frames.
enum ScreenSubCode : unsigned char {
    // The first body byte of each display frame.
    SUB_LANGUAGE = 0xAE, SUB_ENABLE = 0xAF, SUB_CLEAR = 0xAB, SUB_CUSTOM_COLOR = 0xAD,
    SUB_GEQ_LAYER = 0xEB, SUB_DATA_ALL = 0xF0, SUB_LEVEL = 0xF1, SUB_FADER = 0xF2,
    SUB_DATA_CH = 0xF4, SUB_NAME_CLEAR = 0xF5, SUB_NAME_ENGLISH = 0xF6, SUB_NAME = 0xF7,
    SUB_NAME_CHINESE = 0xF8, SUB_GEQ_FREQ = 0xFD, SUB_CUSTOM_CH = 0xFE, SUB_LAYER = 0xFF,
};

// Scans only the first 16 custom-layer slots. Empty slots never match, even when type is
// CHANNEL_NONE.
bool customSlotHolds(int type, int number)
{
    return std::any_of(std::begin(CustomLayerCH), std::begin(CustomLayerCH) + 16, [&](const unionCH& slot) {
        return slot.type != CHANNEL_NONE && slot.type == type && slot.num == number;
    });
}

// Channel count per type of the F0 frame, 0 for a type without one.
int displayChannelCount(int type)
{
    // Used by smallScreenDataAll; a zero count leaves that frame with only its sub-code.
    switch (type) {
    case CHANNEL_INPUT:
    case CHANNEL_SLAVE_A_INPUT:
    case CHANNEL_SLAVE_B_INPUT:
        return 16;
    case CHANNEL_AUX:
        return 12;
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX:
        return 8;
    case CHANNEL_STEREO:
    case CHANNEL_FX:
        return 2;
    case CHANNEL_DIGIT:
    case CHANNEL_MAIN:
        return 1;
    default:
        return 0;
    }
}

// group, type, number: the address part of the per-channel frames.
QByteArray channelAddress(int type, int number)
{
    // For example, input number 8 falls in group 1, so the address is 01, the input type, 08.
    return bytes({GetSmallScreenNum(type, number), type, number});
}

// A name: its count of UTF-16 characters, then the characters.
QByteArray nameField(const QString& name)
{
    // The count is a single byte of UTF-16 units, and each unit then takes two bytes. "CH1"
    // becomes 03 00 43 00 48 00 31.
    QByteArray field;
    field.append(char(name.size()));
    field.append(unicodeToGBK(name));
    return field;
}

// The body is built even when key is true; only the key is returned then.
QByteArray keyOr(int serial, bool key, const QByteArray& body)
{
    return key ? smallScreenKey(serial) : smallScreenFrame(serial, body);
}

// Reads the channel in the levels mode with an empty current channel, whatever mode the faders are
// in.
unsigned char levelOf(unionCH channel)
{
    return faderValue(channel, FADER_LEVELS, unionCH());
}

unsigned char mainLevel()
{
    return levelOf(unionCH(CHANNEL_MAIN, 0));
}

// Fader values of the displays; false when the layer shows none.
bool faderValues(QByteArray& values)
{
    const auto append = [&values](unsigned char value) { values.append(char(value)); };

    // Expansion layout: eight shown inputs (left out on the custom page), an FF separator, eight
    // channels of the type following the unit's input type, then the main level.
    if (expansionBankShown()) {
        const bool unitA = comCon::loadField(&global().faderBank) == BANK_EXPANSION_A;
        const unsigned char inputs = unitA ? CHANNEL_SLAVE_A_INPUT : CHANNEL_SLAVE_B_INPUT;
        if (!customPageShown()) {
            for (int k = 0; k < 8; ++k)
                append(levelOf(unionCH(inputs, static_cast<unsigned char>(shownFirstInput() + k))));
        }
        append(0xFF);
        for (int k = 0; k < 8; ++k)
            append(levelOf(unionCH(static_cast<unsigned char>(inputs + 1), static_cast<unsigned char>(k))));
        append(mainLevel());
        return true;
    }

    const unionCH current = getCurrentCH();
    // The current channel must be a valid AUX or main bus, otherwise the frame is dropped. An AUX
    // bus gives 15 gains and 10 zero pads, the main bus 25 gains, and both end with the main
    // level, 26 values in all.
    if (GEQ_Flag) {
        // The graphic EQ's band gains lie on the faders.
        const int index = checkedChannelIndex(current);
        if (index < 0 || (current.type != CHANNEL_AUX && current.type != CHANNEL_MAIN))
            return false;
        const StrPEQ& eq = record(index).eq;
        const int bands = current.type == CHANNEL_AUX ? 15 : 25;
        for (int band = 0; band < bands; ++band)
            append(eq.gain[band]);
        for (int pad = bands; pad < 25; ++pad)
            append(0);
        append(mainLevel());
        return true;
    }

    const unsigned char rightBank = comCon::loadField(&global().rightBankMode);
    // Nine left positions (skipped on the custom page) and then the eight DCA or matrix levels,
    // with no main level after them.
    if (rightBank == RIGHT_DCA || rightBank == RIGHT_MATRIX) {
        if (!customPageShown()) {
            for (int position = 1; position <= 9; ++position)
                append(levelOf(localSurfaceChannel(position)));
        }
        const unsigned char type = rightBank == RIGHT_DCA ? CHANNEL_DCA : CHANNEL_MATRIX;
        for (int k = 0; k < 8; ++k)
            append(levelOf(unionCH(type, static_cast<unsigned char>(k))));
        return true;
    }

    // Effect sends follow every current channel up to the main bus, AUX sends
    // an AUX bus or a source; on pages 0 and 1 other current channels leave
    // only the main level. The custom layer follows every current channel.
    const int mode = comCon::loadField(&global().faderMode);
    if (!customPageShown()) {
        // The levels mode always follows. For example, AUX sends with the main bus current leave
        // only the main level on pages 0 and 1.
        const bool sendsFollow = mode == FADER_FX_SENDS ? current.type <= CHANNEL_MAIN
            : mode == FADER_AUX_SENDS ? current.type >= CHANNEL_INPUT && current.type <= CHANNEL_AUX
            : true;
        if (!sendsFollow) {
            append(mainLevel());
            return true;
        }
    }
    // Each surface position is read through the local layout in the current fader mode.
    for (int position = 1; position <= SURFACE_POSITIONS; ++position)
        append(faderValue(localSurfaceChannel(position), mode, current));
    return true;
}

// Meter values of the displays.
QByteArray meterValues()
{
    QByteArray values;
    // A channel that fails checkedChannelIndex meters as 0. left reads the left side only, while
    // louder takes the larger of the two sides.
    const auto left = [&values](unionCH channel) {
        const int index = checkedChannelIndex(channel);
        values.append(char(index >= 0 ? dbToLevel(AllLevel[index].left) : 0));
    };
    const auto louder = [&values](unionCH channel) {
        const int index = checkedChannelIndex(channel);
        values.append(char(index >= 0 ? dbToLevel(std::max(AllLevel[index].left, AllLevel[index].right)) : 0));
    };
    const auto silent = [&values](int count) { values.append(QByteArray(count, 0)); };
    const auto run = [](unsigned char type, int first, int count, auto meter) {
        for (int k = 0; k < count; ++k)
            meter(unionCH(type, static_cast<unsigned char>(first + k)));
    };

    // Unlike the fader values, the expansion meters end without a main meter.
    if (expansionBankShown()) {
        const bool unitA = comCon::loadField(&global().faderBank) == BANK_EXPANSION_A;
        const unsigned char inputs = unitA ? CHANNEL_SLAVE_A_INPUT : CHANNEL_SLAVE_B_INPUT;
        if (!customPageShown())
            run(inputs, shownFirstInput(), 8, left);
        silent(1);
        run(static_cast<unsigned char>(inputs + 1), 0, 8, louder);
        return values;
    }

    const unsigned char rightBank = comCon::loadField(&global().rightBankMode);
    // On the custom page, DCAs have no meters and send eight zeros, matrices send their left
    // meters, and otherwise every surface position sends its louder side.
    if (customPageShown()) {
        if (rightBank == RIGHT_DCA) {
            silent(8);
        } else if (rightBank == RIGHT_MATRIX) {
            run(CHANNEL_MATRIX, 0, 8, left);
        } else {
            for (int position = 1; position <= SURFACE_POSITIONS; ++position)
                louder(localSurfaceChannel(position));
        }
        return values;
    }

    // Eight inputs and one stereo channel lead. FX_AUX then adds two effects, AUX 1-5 and main,
    // RIGHT_AUX adds AUX 6-12 and main, and DCA or matrix adds eight values. Each known bank
    // therefore gives 17 meters; any other bank stops at 9.
    run(CHANNEL_INPUT, shownFirstInput(), 8, left);
    left(unionCH(CHANNEL_STEREO, static_cast<unsigned char>(shownStereo())));
    switch (rightBank) {
    case RIGHT_FX_AUX:
        run(CHANNEL_FX, 0, 2, louder);
        run(CHANNEL_AUX, 0, 5, left);
        louder(unionCH(CHANNEL_MAIN, 0));
        break;
    case RIGHT_AUX:
        run(CHANNEL_AUX, 5, 7, left);
        louder(unionCH(CHANNEL_MAIN, 0));
        break;
    case RIGHT_DCA:
        silent(8);
        break;
    case RIGHT_MATRIX:
        run(CHANNEL_MATRIX, 0, 8, left);
        break;
    default:
        break;
    }
    return values;
}

// What the faders carry in a sends mode, for the layer description: false
// when the current channel gives the description nothing to say.
bool sendsDescription(QByteArray& body, int mode, unionCH current)
{
    // The name is always taken in English. A valid effect return (or a valid AUX bus in AUX sends)
    // reads "To" its name. Other types up to the effect returns, including an invalid effect
    // return, read "from" the name. Any later type drops the frame. The levels mode adds a single
    // zero.
    const QString name = smallScreenName(current.type, current.num, 0);
    const bool currentValid = checkedChannelIndex(current) >= 0;
    if (mode == FADER_FX_SENDS) {
        if (current.type == CHANNEL_FX && currentValid) {
            body.append(bytes({0x01, 0x01}));
            body.append(nameField(QStringLiteral("To %1").arg(name)));
        } else if (current.type <= CHANNEL_FX) {
            body.append(bytes({0x01, 0x04}));
            body.append(nameField(QStringLiteral("from %1").arg(name)));
        } else {
            return false;
        }
    } else if (mode == FADER_AUX_SENDS) {
        if (current.type == CHANNEL_AUX && currentValid) {
            body.append(bytes({0x04, 0x01, 0x04, 0x02, 0x03}));
            body.append(nameField(QStringLiteral("To %1").arg(name)));
        } else if (current.type <= CHANNEL_FX) {
            body.append(bytes({0x01, 0x05}));
            body.append(nameField(QStringLiteral("from %1").arg(name)));
        } else {
            return false;
        }
    } else {
        body.append(char(0x00));
    }
    return true;
}

} // namespace

QByteArray smallScreenKey(int serial)
{
    // Carries only the serial, so an acknowledgement is matched to the frame sent with the same
    // serial.
    return bytes({0xB1, 0xA5, 0x23, serial});
}

QByteArray smallScreenFrame(int serial, const QByteArray& body)
{
    // The length counts the sum byte. A 3-byte body gives length 4, sent as 00 04.
    const int length = body.size() + 1;
    QByteArray frame = bytes({0xB1, 0xA5, 0x32, serial, length >> 8, length});
    frame.append(body);
    frame.append(char(checkSum(body)));
    return frame;
}

int GetSmallScreenNum(int type, int number)
{
    // Number 255 is tested before the type, so it yields no group for every type.
    if (number == 255)
        return NoGroup;
    // Groups: inputs 0-7 give 0 and 8-15 give 1; stereo 0 and 1 give 0 and 1; effects and AUX 1-5
    // give 2; AUX 6-12 give 3; main gives 4; expansion A inputs give 5-6 and B inputs 8-9, with
    // their AUX buses at 7 and 10; DCA gives 11; matrix gives 13.
    switch (type) {
    case CHANNEL_INPUT:
        if ((number >= 0 && number <= 7) || number == 17)
            return 0;
        if ((number >= 8 && number <= 15) || number == 18)
            return 1;
        break;
    case CHANNEL_STEREO:
        if (number == 0 || number == 1)
            return number;
        break;
    case CHANNEL_FX:
        if (number >= 0 && number <= 1)
            return 2;
        break;
    case CHANNEL_AUX:
        if (number >= 0 && number <= 4)
            return 2;
        if (number >= 5 && number <= 11)
            return 3;
        break;
    case CHANNEL_MAIN:
        if (number == 0 || number == 1)
            return 4;
        break;
    case CHANNEL_SLAVE_A_INPUT:
    case CHANNEL_SLAVE_B_INPUT: {
        const int first = type == CHANNEL_SLAVE_A_INPUT ? 5 : 8;
        if (number >= 0 && number <= 15)
            return first + number / 8;
        break;
    }
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX:
        if (number >= 0 && number <= 7)
            return type == CHANNEL_SLAVE_A_AUX ? 7 : 10;
        break;
    case CHANNEL_DCA:
        if (number >= 0 && number <= 15)
            return 11;
        break;
    case CHANNEL_MATRIX:
        if (number >= 0 && number <= 7)
            return 13;
        break;
    default:
        break;
    }
    // A channel outside every range above, such as the digital input, gets group 12 only when a
    // custom slot holds it.
    return customSlotHolds(type, number) ? 12 : NoGroup;
}

unsigned char getByteCH(int type, int number)
{
    // Types beyond the expansion-B AUX and channels that fail the index check give 0.
    if (type == CHANNEL_NONE || type > CHANNEL_SLAVE_B_AUX)
        return 0;
    const int index = checkedChannelIndex(static_cast<unsigned char>(type), static_cast<unsigned char>(number));
    if (index < 0 || number > 255)
        return 0;
    const StrCH& channel = record(index);
    // For an input, phantom power is read from its input source's record rather than from the
    // channel's own record.
    const int phantomRecord = type == CHANNEL_INPUT ? inputSourceIndex(index) : index;
    // The pages and the message thread switch these while the screens are drawn.
    const bool inDca = std::any_of(std::begin(channel.dca), std::end(channel.dca),
                                   [](const unsigned char& b) { return loadField(&b) != 0; });
    const int colour = channelColour(index);

    // Bits: 0x80 EQ on, 0x40 any DCA membership, 0x20 phantom, 0x10 the mf field, and colours 1-8
    // in the low bits. For example, EQ on with phantom on and colour 3 gives 0xA3.
    unsigned char attributes = 0;
    if (loadField(&channel.eq.sw) != 0)
        attributes |= 0x80;
    if (inDca)
        attributes |= 0x40;
    if (loadField(&record(phantomRecord).phantom) != 0)
        attributes |= 0x20;
    if (channel.mf != 0)
        attributes |= 0x10;
    if (colour >= 1 && colour <= 8)
        attributes |= static_cast<unsigned char>(colour);
    return attributes;
}

int ChToScreenCH(int type)
{
    // Listed channel types pass through unchanged, 177 maps to 250, and anything else maps to 0.
    switch (type) {
    case CHANNEL_INPUT: case CHANNEL_DIGIT: case CHANNEL_STEREO: case CHANNEL_FX:
    case CHANNEL_AUX: case CHANNEL_MATRIX: case CHANNEL_MAIN: case CHANNEL_DCA:
    case CHANNEL_SLAVE_A_INPUT: case CHANNEL_SLAVE_A_AUX: case CHANNEL_SLAVE_B_INPUT: case CHANNEL_SLAVE_B_AUX:
        return type;
    case 177:
        return 250;
    default:
        return 0;
    }
}

int ChannelTypeToScreenAttri(int type)
{
    switch (type) {
    case CHANNEL_INPUT: case CHANNEL_SLAVE_A_INPUT: case CHANNEL_SLAVE_B_INPUT:
        return 0xF8;
    case CHANNEL_DIGIT: case CHANNEL_STEREO: case CHANNEL_FX: case CHANNEL_AUX:
    case CHANNEL_MAIN: case CHANNEL_SLAVE_A_AUX: case CHANNEL_SLAVE_B_AUX:
        return 0xD0;
    case CHANNEL_MATRIX:
        return 0x80;
    case 177:
        return 0x04;
    default:
        return 0x00;
    }
}

QString smallScreenName(int type, int number, int language)
{
    // Only languages 0, 1 and 2 are accepted; any other value gives an empty name.
    if (language < 0 || language > 2)
        return QString();
    LanguageText names{};
    switch (type) {
    case CHANNEL_INPUT: case CHANNEL_SLAVE_A_INPUT: case CHANNEL_SLAVE_B_INPUT:
        names = {"CH%1", "通道%1", "通道%1"};
        break;
    case CHANNEL_DIGIT:
        names = {"DIG", "数字", "數字"};
        break;
    case CHANNEL_STEREO:
        names = {"ST%1", "立体声%1", "立體聲%1"};
        break;
    case CHANNEL_FX:
        names = {"FX%1", "效果%1", "效果%1"};
        break;
    case CHANNEL_AUX: case CHANNEL_SLAVE_A_AUX: case CHANNEL_SLAVE_B_AUX:
        names = {"AUX%1", "辅助%1", "輔助%1"};
        break;
    case CHANNEL_MATRIX:
        names = {"MTX%1", "矩阵%1", "矩陣%1"};
        break;
    case CHANNEL_MAIN:
        names = {"MAIN", "主通道", "主通道"};
        break;
    case CHANNEL_DCA:
        names = {"DCA%1", "DCA%1", "DCA%1"};
        break;
    default:
        return QString();
    }
    const QString text = names.in(language);
    // A placeholder takes number + 1, so input number 4 becomes "CH5". The digital input and main
    // names have no placeholder.
    return text.contains(QLatin1String("%1")) ? text.arg(number + 1) : text;
}

QByteArray unicodeToGBK(const QString& text)
{
    QByteArray units;
    units.reserve(text.size() * 2);
    // Each UTF-16 code unit is written high byte first without any table, so "A" becomes 00 41.
    for (const QChar c : text) {
        units.append(char(c.unicode() >> 8));
        units.append(char(c.unicode() & 0xFF));
    }
    return units;
}

bool smallScreenisChannel(int type)
{
    // Every type except the digital input counts. The digital input counts only when one of the
    // first 16 custom slots holds it.
    if (type != CHANNEL_DIGIT)
        return true;
    return std::any_of(std::begin(CustomLayerCH), std::begin(CustomLayerCH) + 16,
                       [](const unionCH& slot) { return slot.type == CHANNEL_DIGIT; });
}

QByteArray smallScreenEnable(int serial, int on, bool key)
{
    // Any nonzero on is sent as 7F.
    return keyOr(serial, key, bytes({SUB_ENABLE, on != 0 ? 0x7F : 0x00}));
}

QByteArray smallScreenLanguage(int serial, bool key)
{
    QByteArray body = bytes({SUB_LANGUAGE});
    const int language = SysData.language;
    // Language 0 sends 00 and languages 1 and 2 send 01. Any other value leaves the body with only
    // AE.
    if (language == 0)
        body.append(char(0x00));
    else if (language == 1 || language == 2)
        body.append(char(0x01));
    return keyOr(serial, key, body);
}

QByteArray smallScreenDataAll(int serial, int type, bool key)
{
    QByteArray body = bytes({SUB_DATA_ALL});
    const int count = displayChannelCount(type);
    // The input type gives AE's sibling body F0, the type and 16 state bytes: 18 bytes in all,
    // length 19.
    if (count > 0) {
        body.append(char(type));
        for (int number = 0; number < count; ++number)
            body.append(char(getByteCH(type, number)));
    }
    return keyOr(serial, key, body);
}

QByteArray smallScreenDataCH(int serial, int type, int number, bool key)
{
    QByteArray body = bytes({SUB_DATA_CH}) + channelAddress(type, number);
    body.append(char(getByteCH(type, number)));
    return keyOr(serial, key, body);
}

QByteArray smallScreenNameClear(int serial, int type, int number, bool key)
{
    return keyOr(serial, key, bytes({SUB_NAME_CLEAR}) + channelAddress(type, number));
}

QByteArray smallScreenNameDefault_E(int serial, int type, int number, bool key)
{
    return keyOr(serial, key, bytes({SUB_NAME_ENGLISH}) + channelAddress(type, number)
                                  + nameField(smallScreenName(type, number, 0)));
}

QByteArray smallScreenNameDefault_C(int serial, int type, int number, bool key)
{
    // Language 1 supplies the default name here, while the English variant uses language 0.
    return keyOr(serial, key, bytes({SUB_NAME_CHINESE}) + channelAddress(type, number)
                                  + nameField(smallScreenName(type, number, 1)));
}

QByteArray smallScreenNameCH_V2(int serial, int type, int number, const QString& name, bool key)
{
    return keyOr(serial, key, bytes({SUB_NAME}) + channelAddress(type, number) + nameField(name));
}

QByteArray smallScreenCustomCH(int serial, int slot, int group, int type, int number, bool key)
{
    // Byte order is slot, group, the mapped type, number and then the type's attribute.
    return keyOr(serial, key, bytes({SUB_CUSTOM_CH, slot, group, ChToScreenCH(type), number,
                                     ChannelTypeToScreenAttri(type)}));
}

QByteArray smallScreenCustomColor(int serial, int a, int b, bool key)
{
    return keyOr(serial, key, bytes({SUB_CUSTOM_COLOR, a, b}));
}

QByteArray smallScreenClear(int serial, int a, int b, bool key)
{
    return keyOr(serial, key, bytes({SUB_CLEAR, a, b}));
}

QByteArray smallScreenGeqFreq(int serial, int type, int number, int value, bool key)
{
    // The key returns before any check, so it is given even for a channel that yields no frame.
    if (key)
        return smallScreenKey(serial);
    const int index = checkedChannelIndex(static_cast<unsigned char>(type), static_cast<unsigned char>(number));
    if (index < 0 || number > 255 || (type != CHANNEL_AUX && type != CHANNEL_MAIN))
        return QByteArray();
    const bool aux = type == CHANNEL_AUX;
    // An AUX bus sends 15 frequencies and the main bus 31, each low byte first, unlike the
    // big-endian length. An AUX body is therefore 4 + 30 = 34 bytes.
    const int bands = aux ? 15 : 31;
    QByteArray body = bytes({SUB_GEQ_FREQ, value, aux ? 0x0A : 0x0B, bands});
    const StrPEQ& eq = record(index).eq;
    for (int band = 0; band < bands; ++band) {
        body.append(char(eq.freq[band] & 0xFF));
        body.append(char((eq.freq[band] >> 8) & 0xFF));
    }
    return smallScreenFrame(serial, body);
}

QByteArray smallScreenFader(int serial, int flag, bool key)
{
    if (key)
        return smallScreenKey(serial);
    QByteArray body = bytes({SUB_FADER, flag});
    // Empty when the graphic EQ is up but the current channel is not a valid AUX or main bus.
    if (!faderValues(body))
        return QByteArray();
    return smallScreenFrame(serial, body);
}

QByteArray smallScreenLevel()
{
    QByteArray body = bytes({SUB_LEVEL});
    body.append(meterValues());
    // The meter frame counts and carries its sum twice.
    const unsigned char sum = checkSum(body);
    // Serial 0 is used and no key exists. The length counts both sums, so 17 meters give a body of
    // 18 and a length of 20.
    const int length = body.size() + 2;
    QByteArray frame = bytes({0xB1, 0xA5, 0x32, 0x00, length >> 8, length});
    frame.append(body);
    frame.append(char(sum));
    frame.append(char(sum));
    return frame;
}

QByteArray smallScreenLayer(int serial, bool key)
{
    // Checked before key, so in the graphic-EQ mode the key also comes from smallScreenLayer_GEQ.
    if (GEQ_Flag)
        return smallScreenLayer_GEQ(serial, key);
    if (key)
        return smallScreenKey(serial);

    QByteArray body = bytes({SUB_LAYER});
    const unsigned char page = comCon::loadField(&global().faderPage);
    const bool custom = customPageShown();
    if (expansionBankShown()) {
        const bool unitA = comCon::loadField(&global().faderBank) == BANK_EXPANSION_A;
        const int firstInputGroup = unitA ? 5 : 8;
        // The group of the shown inputs, then the unit's AUX group. For example, unit B showing
        // input 9 upward sends 9, then 10; the custom page sends FF instead of the first group.
        body.append(char(custom ? 0xFF : firstInputGroup + shownFirstInput() / 8));
        body.append(char(unitA ? 7 : 10));
        body.append(bytes({0xFF, 0x00}));
        return smallScreenFrame(serial, body);
    }

    const unsigned char rightBank = comCon::loadField(&global().rightBankMode);
    if (rightBank == RIGHT_DCA || rightBank == RIGHT_MATRIX) {
        if (!custom)
            body.append(char(page));
        body.append(char(rightBank == RIGHT_DCA ? 11 : 13));
        body.append(bytes({0xFF, 0x00}));
        return smallScreenFrame(serial, body);
    }

    // The custom page sends 12 4 FF. Otherwise the page is sent, then 2 for the FX_AUX bank or 3
    // for any other bank, then 4.
    if (custom)
        body.append(bytes({12, 4, 0xFF}));
    else
        body.append(bytes({page, rightBank == RIGHT_FX_AUX ? 2 : 3, 4}));
    if (!sendsDescription(body, comCon::loadField(&global().faderMode), getCurrentCH()))
        return QByteArray();
    return smallScreenFrame(serial, body);
}

QByteArray smallScreenLayer_GEQ(int serial, bool key)
{
    if (key)
        return smallScreenKey(serial);
    QByteArray body = bytes({SUB_GEQ_LAYER});
    const unionCH current = getCurrentCH();
    // An invalid current channel, or any type that is not an AUX or main bus, leaves only the EB
    // sub-code. An expansion-A AUX number 2 reads "EXA-AUX3".
    if (checkedChannelIndex(current) >= 0) {
        switch (current.type) {
        case CHANNEL_AUX:
        case CHANNEL_SLAVE_A_AUX:
        case CHANNEL_SLAVE_B_AUX: {
            const QString prefix = current.type == CHANNEL_SLAVE_A_AUX ? QStringLiteral("EXA-")
                : current.type == CHANNEL_SLAVE_B_AUX ? QStringLiteral("EXB-") : QString();
            body.append(bytes({0x0A, 0xFF, 0xFF}));
            body.append(nameField(prefix + smallScreenName(current.type, current.num, 0)));
            break;
        }
        case CHANNEL_MAIN:
            body.append(bytes({0x0B, 0xFF, 0xFF}));
            body.append(nameField(QStringLiteral("MAIN")));
            break;
        default:
            break;
        }
    }
    return smallScreenFrame(serial, body);
}

} // namespace comCon
