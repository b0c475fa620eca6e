/*
 * Decides which front-panel LEDs are lit by setting bits in LED_Data through setLed. It reads
 * tables that map surface positions to LED numbers, the channel records and global fields of the
 * parameter image, the current channel via getCurrentCH, and shared flags such as EQ_Band,
 * LoadMode, GEQ_Flag, Adjust_Lock and ST_CH. Led_init runs Led_Layer, Led_UserMode and
 * Led_UserKey. Led_Layer first runs Led_Sele_CH, which calls showSectionLeds, Led_Post_Value and
 * Led_EQ_Band, so one layer refresh redraws the select, section, sends and EQ-band LEDs before
 * each strip's mute and solo. LED_Flash keeps a blink phase that flips on every call.
 */
#include "core/comcon_led.h"

#include "core/comcon.h"
#include "core/ports.h"
#include "core/comcon_surface.h"
#include "core/image_field.h"

#include <initializer_list>

namespace comCon {

namespace {

// Select, mute and solo LEDs of surface positions 1-17.
constexpr int SelectLeds[SURFACE_POSITIONS] = {225, 273, 272, 274, 275, 276, 277, 278, 279,
                                               369, 368, 371, 374, 373, 372, 375, 376};
// Indexed like SelectLeds, by position - 1: position 10 gives mute LED 385.
constexpr int MuteLeds[SURFACE_POSITIONS] = {241, 257, 256, 258, 259, 260, 261, 262, 263,
                                             385, 384, 387, 390, 389, 388, 391, 392};
constexpr int SoloLeds[SURFACE_POSITIONS] = {289, 305, 304, 306, 307, 308, 309, 310, 311,
                                             435, 434, 441, 440, 439, 436, 437, 438};

// Indexed by the key 0-4 that eqBandKey returns: key 2 lights LED_EQ_BAND_3 (83).
constexpr int EqBandKeyLeds[5] = {LED_EQ_BAND_1, LED_EQ_BAND_2, LED_EQ_BAND_3, LED_EQ_BAND_4, LED_EQ_BAND_5};
constexpr int UserKeyLeds[8] = {LED_USER_KEY_1, LED_USER_KEY_2, LED_USER_KEY_3, LED_USER_KEY_4,
                                LED_USER_KEY_5, LED_USER_KEY_6, LED_USER_KEY_7, LED_USER_KEY_8};

// The channel the dedicated digital select, mute and solo keys stand for; compared against a
// selected index to decide whether those keys follow it.
constexpr int DigitalInputIndex = firstChannelIndex(CHANNEL_DIGIT);
// The dedicated stereo keys show FirstStereoIndex + ST_CH (see dedicatedStereoIndex).
constexpr int FirstStereoIndex = firstChannelIndex(CHANNEL_STEREO);

// Every LED change in this file goes through here. ledSelect, ledMute and ledSolo return -1 for
// positions outside 1-17, and callers pass that value straight on.
void setLed(int led, bool lit)
{
    LED_Data.set(led, lit);
}

void setLeds(std::initializer_list<int> leds, bool lit)
{
    for (int led : leds)
        setLed(led, lit);
}

// Both ends inclusive: (12, 16) touches five positions.
void setSelectLeds(int firstPosition, int lastPosition, bool lit)
{
    for (int position = firstPosition; position <= lastPosition; ++position)
        setLed(ledSelect(position), lit);
}

// Lights the select LED of every custom slot (positions 1-16) holding a
// channel whose type passes the test.
template <typename TypeTest>
void selectCustomSlots(TypeTest holds)
{
    // Slots 1-16 read CustomLayerCH[0..15]; position 17 is never tested.
    for (int slot = 1; slot < SURFACE_POSITIONS; ++slot) {
        // load() takes the slot's channel in one read, so the type tested is a single consistent
        // value.
        const unsigned char type = CustomLayerCH[slot - 1].load().type;
        if (type != CHANNEL_NONE && holds(type))
            setLed(ledSelect(slot), true);
    }
}

// Only pages 0 and 1 count; CUSTOM_PAGE and any other page give false.
bool leftPagesShown()
{
    const unsigned char page = loadField(&global().faderPage);
    return page == 0 || page == 1;
}

// The stereo input whose dedicated mute and solo keys are shown, as a
// ChannelIndex, or -1 when comCon::ST_CH names neither.
int dedicatedStereoIndex()
{
    // ST_CH 0 or 1 picks the first or second stereo index; ST_CH 2 gives -1, and the dedicated
    // stereo keys are then left alone.
    return ST_CH <= 1 ? FirstStereoIndex + ST_CH : -1;
}

// The pages, the panel's keys (message thread) and central control flip the
// switches these LEDs show while the control core draws them: each is read
// whole.
void showMute(int index, int led)
{
    // Inverted: the mute LED is lit while the mute field is 0.
    setLed(led, loadField(&record(index).mute) == 0);
}

void showSolo(int index, int led)
{
    // Direct: the solo LED is lit while the PFL field is non-zero.
    setLed(led, loadField(&record(index).pfl) != 0);
}

void clearSectionLeds()
{
    setLeds({LED_PHANTOM, LED_GATE_ON_A, LED_GATE_ON_B, LED_HAS_GATE,
             LED_HIGH_CUT_A, LED_HIGH_CUT_B, LED_LOW_CUT_A, LED_LOW_CUT_B,
             LED_EQ_ON_A, LED_EQ_ON_B, LED_EQ_ON_C, LED_EQ_ON_D,
             LED_COMP_ON_A, LED_COMP_ON_B}, false);
}

// Phantom power, gate, filters, EQ and compressor of the selected channel.
void showSectionLeds(unsigned char type, int index)
{
    // A negative index from checkedChannelIndex darkens every section LED.
    if (index < 0) {
        clearSectionLeds();
        return;
    }
    const StrCH& channel = record(index);
    bool hasGate = false;
    bool phantom = false;
    switch (type) {
    case CHANNEL_INPUT:
        hasGate = true;
        // An input takes its phantom state from the record of its source (inputSourceIndex), not
        // from its own record.
        phantom = loadField(&record(inputSourceIndex(index)).phantom) != 0;
        break;
    case CHANNEL_SLAVE_A_INPUT:
    case CHANNEL_SLAVE_B_INPUT:
        hasGate = true;
        phantom = loadField(&channel.phantom) != 0;
        break;
    // Stereo inputs have a gate but never light the phantom LED.
    case CHANNEL_STEREO:
        hasGate = true;
        break;
    // These types have no gate or phantom; their filter, EQ and compressor LEDs are still read
    // from the record below.
    case CHANNEL_DIGIT:
    case CHANNEL_FX:
    case CHANNEL_AUX:
    case CHANNEL_MAIN:
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX:
        break;
    // Returning here keeps every other type from reading record fields for sections.
    default:   // matrices, DCAs: no sections
        clearSectionLeds();
        return;
    }
    // Types without a gate keep the gate LEDs dark even when gate.sw is set.
    const bool gateOn = hasGate && loadField(&channel.gate.sw) != 0;
    setLed(LED_PHANTOM, phantom);
    setLeds({LED_GATE_ON_A, LED_GATE_ON_B}, gateOn);
    setLed(LED_HAS_GATE, hasGate);
    setLeds({LED_HIGH_CUT_A, LED_HIGH_CUT_B}, loadField(&channel.eq.hpfType) != 0);
    setLeds({LED_LOW_CUT_A, LED_LOW_CUT_B}, loadField(&channel.eq.lpfType) != 0);
    setLeds({LED_EQ_ON_A, LED_EQ_ON_B, LED_EQ_ON_C, LED_EQ_ON_D}, loadField(&channel.eq.sw) != 0);
    setLeds({LED_COMP_ON_A, LED_COMP_ON_B}, loadField(&channel.comp.sw) != 0);
}

// The EQ band key (0-4) owning a band of a channel type's EQ, or -1.
int eqBandKey(unsigned char type, int band)
{
    if (isInputSide(type))
        return band >= 0 && band < 5 ? band : -1;
    // 15 bands, three per key: band 7 gives key 7 / 3 = 2; band 15 gives -1.
    if (isAuxLike(type))
        return band >= 0 && band < 15 ? band / 3 : -1;
    if (type == CHANNEL_MAIN) {
        // 31 bands: 7 on the first key, 6 on each of the others.
        constexpr int lastBandOfKey[5] = {6, 12, 18, 24, 30};
        // Picks the first key whose last band reaches the band: band 13 passes key 2 (last band
        // 18). Band 31 and above, or a negative band, give -1.
        for (int key = 0; key < 5; ++key) {
            if (band >= 0 && band <= lastBandOfKey[key])
                return key;
        }
    }
    // Any other type has no band keys, so Led_EQ_Band leaves all five dark.
    return -1;
}

} // namespace

int ledSelect(int position)
{
    // Positions are 1-based: position 10 gives SelectLeds[9] = 369.
    return position >= 1 && position <= SURFACE_POSITIONS ? SelectLeds[position - 1] : -1;
}

int ledMute(int position)
{
    return position >= 1 && position <= SURFACE_POSITIONS ? MuteLeds[position - 1] : -1;
}

int ledSolo(int position)
{
    return position >= 1 && position <= SURFACE_POSITIONS ? SoloLeds[position - 1] : -1;
}

void ControlLed(int led, int value)
{
    setLed(led, value != 0);
}

int BytToint_Led(const QByteArray& image, int led)
{
    // Bounded by the array's own size, not by 56: LED 447 needs at least 56 bytes.
    if (led < 0 || led / 8 >= image.size())
        return 0;
    // Bit 0 is the least significant: LED 10 is bit 2 of byte 1.
    return (static_cast<unsigned char>(image.at(led / 8)) >> (led % 8)) & 1;
}

QByteArray charToByteArray_LED(int type)
{
    // Any type other than 1 gives an empty array.
    return type == 1 ? LED_Data.snapshot() : QByteArray();
}

QByteArray LED_Demo()
{
    // The flag starts true and flips before use, so calls give 00, FF, 00 and so on.
    static bool allLit = true;   // flipped before use: the first image is dark
    allLit = !allLit;
    return QByteArray(62, allLit ? char(0xFF) : char(0x00));
}

void LED_Flash()
{
    // The blink phase lives for the process; only the control core blinks.
    static bool phaseOn = true;

    // Adjust_Lock is read once, so the darkening and the relighting of the lock LED act on the
    // same value.
    const bool locked = Adjust_Lock;
    // Each call first darkens these keys. On the dark phase they stay dark, and on the lit phase
    // they are relit below, which makes them blink.
    setLeds({LED_AUX_SENDS_ON_FADERS, LED_FX_SENDS_ON_FADERS, LED_DCA_LAYER}, false);
    if (locked)
        setLed(LED_PANEL_LOCK, false);
    phaseOn = !phaseOn;
    // Set before the phase check, so the expansion LED is lit steadily, on both phases, whenever
    // the fader bank is not BANK_LOCAL.
    setLed(LED_EXPANSION, loadField(&global().faderBank) != BANK_LOCAL);
    if (!phaseOn)
        return;

    const qint32 mode = loadField(&global().faderMode);
    if (mode == FADER_AUX_SENDS)
        setLed(LED_AUX_SENDS_ON_FADERS, true);
    else if (mode == FADER_FX_SENDS)
        setLed(LED_FX_SENDS_ON_FADERS, true);
    if (locked)
        setLed(LED_PANEL_LOCK, true);
    // On the lit phase a connected ExpansionA also lights it, and so does ExpansionB while
    // haveRecordOutput is false.
    const QList<SendType> peers = connectObjList();
    if (peers.contains(SendType(CorePort::ExpansionA))
        || (peers.contains(SendType(CorePort::ExpansionB)) && !haveRecordOutput))
        setLed(LED_EXPANSION, true);
    // Lit only on the lit phase, so the DCA-layer LED blinks while the right bank is RIGHT_DCA.
    if (loadField(&global().rightBankMode) == RIGHT_DCA)
        setLed(LED_DCA_LAYER, true);
}

void Led_Sele_Key(int key)
{
    // Keys 50-66 map to positions key - 49: key 50 is position 1 and key 66 is position 17.
    if (key == 24)
        setLed(LED_STEREO_SELECT, true);
    else if (key == 27)
        setLed(LED_DIGITAL_SELECT, true);
    else if (key >= 50 && key <= 66)
        setLed(ledSelect(key - 49), true);
}

void Led_Sele_CH(int type, int num)
{
    // Every select LED is darkened before the channel's own ones are lit, so only the new
    // selection remains. Both selection LEDs are lit on every call.
    setSelectLeds(1, SURFACE_POSITIONS, false);
    setLeds({LED_STEREO_SELECT, LED_DIGITAL_SELECT}, false);
    setLeds({LED_SELECTION_A, LED_SELECTION_B}, true);

    const int index = checkedChannelIndex(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    for (int position : surfacePositions(index))
        setLed(ledSelect(position), true);
    if (index == DigitalInputIndex)
        setLed(LED_DIGITAL_SELECT, true);
    // Any valid stereo input lights the stereo select key, not only the one named by ST_CH.
    if (type == CHANNEL_STEREO && index >= 0)
        setLed(LED_STEREO_SELECT, true);

    showSectionLeds(static_cast<unsigned char>(type), index);
    Led_Post_Value(index, loadField(&global().faderMode));
    Led_EQ_Band();
}

void Led_Post_Value(int index, int mode)
{
    // Both send keys start dark; outside the two send modes they stay dark and no select LED is
    // touched.
    setLeds({LED_AUX_SENDS_ON_FADERS, LED_FX_SENDS_ON_FADERS}, false);
    const bool pages = leftPagesShown();
    const bool custom = customPageShown();
    const unsigned char rightBank = loadField(&global().rightBankMode);

    if (mode == FADER_FX_SENDS) {
        setLed(LED_FX_SENDS_ON_FADERS, true);
        // In FX-send mode the stereo and digital select keys are darkened.
        setLeds({LED_STEREO_SELECT, LED_DIGITAL_SELECT}, false);
        if (isIndexOf(index, CHANNEL_FX)) {
            // An effect return: the inputs carry their sends to it.
            if (pages) {
                // With an effect return selected on pages 0-1, positions 1-8 are lit and 9 is
                // darkened.
                setSelectLeds(1, 8, true);
                setSelectLeds(9, 9, false);
            } else if (custom) {
                selectCustomSlots([](unsigned char type) { return type == CHANNEL_INPUT; });
            }
        } else if (isIndexOf(index, CHANNEL_INPUT)) {
            // An input: the effect returns carry its sends.
            if (custom) {
                selectCustomSlots([](unsigned char type) { return type == CHANNEL_FX; });
            } else if (pages) {
                setSelectLeds(10, 11, true);
                setSelectLeds(12, SURFACE_POSITIONS, false);
            }
        }
    } else if (mode == FADER_AUX_SENDS) {
        setLed(LED_AUX_SENDS_ON_FADERS, true);
        if (isIndexOf(index, CHANNEL_AUX)) {
            // An AUX bus: the sources carry their sends to it.
            setLeds({LED_STEREO_SELECT, LED_DIGITAL_SELECT}, true);
            if (pages)
                setSelectLeds(1, 9, true);
            else if (custom)
                selectCustomSlots([](unsigned char type) { return type >= CHANNEL_INPUT && type <= CHANNEL_FX; });
            // With RIGHT_FX_AUX on the right bank, positions 10-11 are lit as well.
            if ((pages || custom) && rightBank == RIGHT_FX_AUX)
                setSelectLeds(10, 11, true);
        } else if (index >= 0 && index <= lastChannelIndex(CHANNEL_FX)) {
            // A source: the AUX buses carry its sends.
            if (custom) {
                selectCustomSlots([](unsigned char type) { return type == CHANNEL_AUX; });
            } else if (pages && rightBank == RIGHT_FX_AUX) {
                setSelectLeds(12, 16, true);
                setSelectLeds(17, 17, false);
            } else if (pages && rightBank == RIGHT_AUX) {
                setSelectLeds(10, 16, true);
                setSelectLeds(17, 17, false);
            }
        }
    }
}

void Led_EQ_Band()
{
    for (int led : EqBandKeyLeds)
        setLed(led, false);
    // getCurrentCH reads the current channel under lockRW; its type chooses the band layout.
    const int key = eqBandKey(getCurrentCH().type, EQ_Band);
    if (key >= 0)
        setLed(EqBandKeyLeds[key], true);
}

void Led_Mute_CH(int type, int num)
{
    const int index = checkedChannelIndex(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    // An index that fails the check leaves every LED as it was.
    if (index < 0)
        return;
    for (int position : surfacePositions(index))
        showMute(index, ledMute(position));
    if (index == DigitalInputIndex)
        showMute(index, LED_DIGITAL_MUTE);
    if (index == dedicatedStereoIndex())
        showMute(index, LED_STEREO_MUTE);
}

void LED_SoloCH(int type, int num)
{
    const int index = checkedChannelIndex(static_cast<unsigned char>(type), static_cast<unsigned char>(num));
    // Indexes from the first DCA onward, and failed lookups, return with no change.
    if (index < 0 || index >= firstChannelIndex(CHANNEL_DCA))   // DCAs have no solo
        return;
    for (int position : surfacePositions(index))
        showSolo(index, ledSolo(position));
    // In the DCA layer the dedicated solo keys are left as they are.
    if (!expansionBankShown() && leftPagesShown() && loadField(&global().rightBankMode) == RIGHT_DCA)
        return;
    if (index == DigitalInputIndex)
        showSolo(index, LED_DIGITAL_SOLO);
    if (index == dedicatedStereoIndex())
        showSolo(index, LED_STEREO_SOLO);
}

void Led_Layer()
{
    // While GEQ_Flag is set, only the two page keys are darkened and everything else keeps its
    // state.
    if (GEQ_Flag) {
        setLeds({LED_PAGE_0, LED_PAGE_1}, false);
        return;
    }
    const unionCH current = getCurrentCH();
    // The selection refresh runs first, so the select, section and sends LEDs match the current
    // channel before the strips are drawn.
    Led_Sele_CH(current.type, current.num);

    const unsigned char page = loadField(&global().faderPage);
    const bool expansion = expansionBankShown();
    setLed(LED_EXPANSION, expansion);
    if (!expansion) {
        // CUSTOM_PAGE lights both page keys; page 1 lights only LED_PAGE_1.
        setLed(LED_PAGE_0, page == 0 || page == CUSTOM_PAGE);
        setLed(LED_PAGE_1, page == 1 || page == CUSTOM_PAGE);
        if (leftPagesShown()) {
            // These layer LEDs change only while pages 0-1 are shown; on other pages they keep
            // their last state.
            setLed(LED_DCA_LAYER, loadField(&global().rightBankMode) == RIGHT_DCA);
            setLed(LED_MATRIX_LAYER, loadField(&global().rightBankMode) == RIGHT_MATRIX);
        }
    } else {
        // With the expansion bank shown, the custom page lights neither page key.
        setLed(LED_PAGE_0, page == 0);
        setLed(LED_PAGE_1, page == 1);
    }

    // Every strip: a strip without a channel goes dark.
    for (int position = 1; position <= SURFACE_POSITIONS; ++position) {
        // A position with no channel, or with one that fails the check, gets a dark mute and solo
        // LED.
        const int index = checkedChannelIndex(surfaceChannel(position));
        if (index < 0) {
            setLed(ledMute(position), false);
            setLed(ledSolo(position), false);
            continue;
        }
        showMute(index, ledMute(position));
        showSolo(index, ledSolo(position));
    }
    // The dedicated digital and stereo keys are redrawn only outside the expansion bank.
    if (!expansion) {
        showMute(DigitalInputIndex, LED_DIGITAL_MUTE);
        showSolo(DigitalInputIndex, LED_DIGITAL_SOLO);
        const int stereo = dedicatedStereoIndex();
        if (stereo >= 0) {
            showMute(stereo, LED_STEREO_MUTE);
            showSolo(stereo, LED_STEREO_SOLO);
        }
    }
}

void Led_UserMode()
{
    // LoadMode 1-3 lights exactly one of these LEDs; any other value leaves all three dark.
    setLed(LED_SCENE_MODE_1, LoadMode == 1);
    setLed(LED_SCENE_MODE_2, LoadMode == 2);
    setLed(LED_SCENE_MODE_3, LoadMode == 3);
}

void Led_UserKey()
{
    const unionCH current = getCurrentCH();
    for (int k = 0; k < 8; ++k) {
        // Key k drives UserKeyLeds[k], so custom key 0 is LED_USER_KEY_1 (113).
        const CustomKeyRecord key = customKey(k);
        bool lit = false;
        switch (key.KeyType) {
        case 1:   // scene recall: lit while its mode is the one loaded
            lit = key.KeyTarget.type == CHANNEL_PSEUDO_17 && key.KeyTarget.num == LoadMode;
            break;
        case 2:   // mute group: lit while its members are not muted by it
            lit = !key.KeyChannels.isEmpty() && key.KeyMuteState == 0;
            break;
        case 3:   // DCA group: lit while its DCA is the current channel
            // Lit only when the whole target, not just its type, equals the current channel.
            lit = key.KeyTarget.type == CHANNEL_DCA && key.KeyTarget == current;
            break;
        default:
            break;
        }
        setLed(UserKeyLeds[k], lit);
    }
}

void Led_init()
{
    Led_Layer();
    Led_UserMode();
    Led_UserKey();
}

} // namespace comCon
