// Operations on whole channels that the pages and the peers ask for: copying
// one channel onto others, resetting a channel, naming it, and dropping every
// link of the local inputs. Each keeps link partners and shared input
// sources in step, refreshes the small displays and the preamps, and
// announces the result.

#include "app/mainwindow.h"

#include "core/image_field.h"
#include "ui_mainwindow.h"

#include "app/app_log.h"
#include "app/mainwindow_notices.h"
#include "core/comcon_dsp.h"
#include "core/comcon_expansion.h"
#include "core/comcon_frames.h"
#include "core/comcon_names.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"
#include "core/comcon_text.h"
#include "core/ports.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/surface/comcon_fader_frames.h"
#include "devices/surface/comcon_screen.h"
#include "storage/channel_operations.h"
#include "strips/selectview.h"

#include <algorithm>
#include <iterator>

using MainWindowNotices::Texts;

namespace {

const SendType kPreamps(CorePort::Preamps);
const SendType kFaders(CorePort::Faders);
// Both expansion units listen on this one line.
const SendType kExpansionLine(CorePort::ExpansionA);

// Preamp frame of every input's gain and phantom power.
constexpr int kAllPreamps = 2;
// Fader-board link state that drops every link (sent for fader 0).
constexpr int kAllLinksCleared = 240;
// The value of a link message that carries no level.
constexpr int kLinksCleared = 100;

// The overview page that starts each layer mode (local, expansion A, B).
constexpr int kFirstOverviewPage[] = {0, 7, 10};

struct ExpansionUnit {
    unsigned char inputType;
    unsigned char presentBit;      // in comCon::Bit_SoundStatus
};
constexpr ExpansionUnit kExpansionUnits[] = {{CHANNEL_SLAVE_A_INPUT, 1}, {CHANNEL_SLAVE_B_INPUT, 2}};

const Texts kDone{"Done", "完成", "完成"};
const Texts kNameTooLong{"Word count out of range !", "字数超出范围 !", "字數超出範圍 !"};
const Texts kResetQuestion{"Are you sure reset ", "是否要重置 ", "是否重置 "};
const Texts kClearLinksQuestion{"Clear all the Linked？", "取消所有联调？", "取消所有聯調？"};

// How the reset question names a channel: its default short name from the
// shared text table, with the 1-based number where the kind has several.
struct ResetName {
    unsigned char type;
    int text;
    bool numbered;
};
constexpr ResetName kResetNames[] = {
    {CHANNEL_INPUT, 0, true}, {CHANNEL_DIGIT, 3, false}, {CHANNEL_STEREO, 2, true},
    {CHANNEL_FX, 5, true},    {CHANNEL_AUX, 6, true},    {CHANNEL_MAIN, 24, false},
};

QString resetName(unionCH ch)
{
    for (const ResetName& name : kResetNames) {
        if (name.type == ch.type)
            return comCon::set_text(name.text) + (name.numbered ? QString::number(ch.num + 1) : QString());
    }
    return QString();
}

// The link group (0..31) of a local input, or -1 when it is not linked.
int localLinkGroup(unionCH input)
{
    if (input.type != CHANNEL_INPUT)
        return -1;
    const int group = comCon::record(comCon::checkedChannelIndex(input)).linkGroup;
    return group >= 1 && group <= comCon::LINK_GROUPS ? group - 1 : -1;
}

// Copies the preamp setting `kind` (CTL_GAIN or CTL_48V) of each listed
// input's source on to the sources of the channels linked with its users.
void passInputSources(int kind, const QList<unionCH>& inputs)
{
    QList<int> handled;
    for (const unionCH& input : inputs) {
        const int source = comCon::localInputSource(input);
        if (source < 0)
            continue;
        if (!handled.contains(source))
            handled << source;
        comCon::inputSounrceLinkHandle(kind, handled, source);
    }
}

} // namespace

void MainWindow::onCopy(SendType send, TypeNumCH CH, QList<TypeNumCH> objList)
{
    qCDebug(lcApp) << "MainWindow::onCopy" << send.name << objList.size();
    if (objList.isEmpty())
        return;
    const bool inputCopy = comCon::isInputLike(CH.type);
    if (!inputCopy && !comCon::isAuxLike(CH.type))
        return;
    // The lists may come from a peer: every channel is checked before any is copied.
    if (comCon::checkedChannelIndex(CH) < 0) {
        qCWarning(lcApp) << "MainWindow::onCopy: no source channel" << CH.type << CH.num;
        return;
    }
    QList<unionCH> targets;
    for (const unionCH& target : objList) {
        if (comCon::checkedChannelIndex(target) >= 0)
            targets << target;
        else
            qCWarning(lcApp) << "MainWindow::onCopy: no target channel" << target.type << target.num;
    }
    if (targets.isEmpty())
        return;

    QList<unionCH> announced = targets;
    QList<unionCH> received;
    for (const unionCH& target : targets) {
        if (inputCopy ? !comCon::isInputLike(target.type) : !comCon::isAuxLike(target.type))
            continue;
        comCon::Copy_To_CH(target, CH);
        received << target;
        // A linked local input hands its new settings on to its partners.
        const int group = inputCopy ? localLinkGroup(target) : -1;
        if (group < 0)
            continue;
        const int targetIndex = comCon::checkedChannelIndex(target);
        for (const unionCH& member : comCon::linkGroup(group)) {
            const int memberIndex = comCon::checkedChannelIndex(member);
            if (member == target || memberIndex < 0)
                continue;
            if (!announced.contains(member))
                announced << member;
            received << member;
            comCon::CopyLinkData(memberIndex, targetIndex);
        }
    }
    if (CH.type == CHANNEL_INPUT) {
        passInputSources(CTL_48V, targets);
        passInputSources(CTL_GAIN, targets);
    }

    // The small displays of the source's kind and of every kind that took
    // the copy, then the preamps.
    QList<unsigned char> screenTypes{CH.type};
    for (const unionCH& channel : received) {
        if (!screenTypes.contains(channel.type))
            screenTypes << channel.type;
    }
    for (unsigned char type : screenTypes)
        frames.smallScreen([type](int serial, bool key) { return comCon::smallScreenDataAll(serial, type, key); });
    frames.keyed(kPreamps, [](bool key) { return comCon::ChartoByteArray_Gain(kAllPreamps, -1, key); });
    // Each present expansion unit whose inputs took the copy gets its preamp data.
    for (const ExpansionUnit& unit : kExpansionUnits) {
        const bool reached = std::any_of(received.cbegin(), received.cend(),
                                         [&unit](const unionCH& ch) { return ch.type == unit.inputType; });
        if (!reached || (comCon::Bit_SoundStatus & unit.presentBit) == 0)
            continue;
        SendPack pack;
        pack.wait = true;
        comCon::ExDataHandle(pack, CTL_DATA_UPDATE, unit.inputType, -1);
        frames.pack(kExpansionLine, pack);
    }

    const int bank = comCon::loadField(&comCon::global().faderBank);
    if (bank >= 0 && bank < int(std::size(kFirstOverviewPage)))
        overviewPage->PageInit(kFirstOverviewPage[bank]);
    MainWindowNotices::notify(kDone);
    sendSignal(send, CTL_COPY, CH, announced);
}

void MainWindow::onClearCH(TypeNumCH CH)
{
    const int index = comCon::checkedChannelIndex(CH);
    if (index < 0) {
        qCWarning(lcApp) << "MainWindow::onClearCH: no channel" << CH.type << CH.num;
        return;
    }
    comCon::INITEND = false;
    const QString name = resetName(CH);
    const QString question = kResetQuestion.current();
    if (!MainWindowNotices::ask(question.isEmpty() ? QString() : question + name + QLatin1Char('?'))) {
        comCon::INITEND = true;
        return;
    }

    const int group = localLinkGroup(CH);
    if (group >= 0) {
        for (const unionCH& member : comCon::linkGroup(group)) {
            if (member != CH)
                sendSignal(CTL_LINK, CH.type, CH.num, -1);
        }
    }
    comCon::CH_Clear(CH);
    if (CH.type == CHANNEL_INPUT) {
        passInputSources(CTL_48V, {CH});
        passInputSources(CTL_GAIN, {CH});
    }
    comCon::removeChannelName(index);
    comCon::setChannelColour(index, 0);
    sendSignal(CTL_CLEAR_CH, CH.type, CH.num, -1);
    comCon::INITEND = true;
}

void MainWindow::onNameCHChange(TypeNumCH CH, QString name)
{
    qCDebug(lcApp) << "MainWindow::onNameCHChange" << CH.type << CH.num << name;
    const int nul = name.indexOf(QChar(0));
    if (nul >= 0)
        name.truncate(nul);
    if (!comCon::isValidChannelName(name)) {
        MainWindowNotices::notify(kNameTooLong);
        return;
    }
    // Only channels with a record keep a name; the others still announce it.
    const int index = comCon::checkedChannelIndex(CH);
    if (index >= 0) {
        comCon::StoredTablesWriteLock locker;
        comCon::removeChannelName(index);
        if (!name.isEmpty())
            comCon::setChannelName(index, name);
    }
    sendSignal(CTL_NAME, CH.type, CH.num, -1);
}

bool MainWindow::clearLink()
{
    bool linked = false;
    for (int n = comCon::RANGE_INPUTS.first; n <= comCon::RANGE_INPUTS.last; ++n)
        linked = linked || comCon::record(comCon::checkedChannelIndex(CHANNEL_INPUT, uchar(n))).linkGroup != 0;
    if (!linked)
        return true;

    comCon::INITEND = false;
    if (!MainWindowNotices::ask(kClearLinksQuestion.current())) {
        comCon::INITEND = true;
        return false;
    }
    if (comCon::global().linkReload == 0)
        frames.keyed(kFaders, [](bool key) { return comCon::FaderCtl(0, kAllLinksCleared, key); });
    for (int n = comCon::RANGE_INPUTS.first; n <= comCon::RANGE_INPUTS.last; ++n)
        comCon::record(comCon::checkedChannelIndex(CHANNEL_INPUT, uchar(n))).linkGroup = 0;
    sendSignal(CTL_LINK, currentCH.type, currentCH.num, kLinksCleared);
    comCon::INITEND = true;
    return true;
}
