// Applying the messages the control core echoes to the pages, and the
// window's own announcements.

#include "app/mainwindow.h"

#include "core/image_field.h"
#include "ui_mainwindow.h"

#include "app/app_log.h"
#include "buses/mainoutputwindow.h"
#include "buses/outputwindows.h"
#include "core/comcon_gate.h"
#include "core/comcon_state.h"
#include "core/ports.h"
#include "strips/selectview.h"
#include "widgets/popupview.h"

#include <QLabel>

namespace {

// The talkback level every talkback message carries when nobody turned it;
// only a real change from the panel or a peer shows the level dialog.
constexpr int kTalkbackUnchanged = 100;
// Page code of the full-screen logo picture (channel type 18, the fader demo).
constexpr int kLogoPage = 50;

// This relies on the type codes from CHANNEL_AUTO_MIX to CHANNEL_TALKBACK being one contiguous
// range. In overview routing, every type in it goes to the system page.
bool isSystemChannelType(unsigned char type)
{
    return type >= CHANNEL_AUTO_MIX && type <= CHANNEL_TALKBACK;
}

// These are the console's own types with a detail page. faderHandle uses this to keep send-level
// echoes away from expansion channel pages.
bool isLocalChannelPageType(unsigned char type)
{
    switch (type) {
    case CHANNEL_INPUT:
    case CHANNEL_DIGIT:
    case CHANNEL_STEREO:
    case CHANNEL_FX:
    case CHANNEL_AUX:
    case CHANNEL_MAIN: return true;
    default: return false;
    }
}

// Only CTL, CH and value are set, with CTL narrowed to qint16. CH2, list and the other fields keep
// what a default MessageCtl holds.
MessageCtl plainMessage(int ctl, unionCH ch, int value)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.CH = ch;
    msg.value = value;
    return msg;
}

} // namespace

// A front page that takes EveryEchoInFront was already echoed by messageHandle, so it is skipped
// here. Without this it would get the message twice. A null page, or one that does not take
// Echoes, hears nothing.
void MainWindow::handToPage(PageKind kind, const SendType& send, const MessageCtl& msg)
{
    pages::HostedPage* page = pageOf(kind);
    if (!page || !page->takes(pages::Echoes))
        return;
    if (page->takes(pages::EveryEchoInFront) && visiblePage() == page->widget())
        return;
    echoTo(*page, send, msg);
}

// The port decides the path: messages from CorePort::FromFaders take the lighter faderHandle path,
// all others take the full routing.
void MainWindow::onMessageHandle(SendType send, MessageCtl msg)
{
    if (send.name == CorePort::FromFaders)
        faderHandle(send, msg);
    else
        messageHandle(send, msg);
}

// removeMsgUI runs first, before any page sees the message.
void MainWindow::messageHandle(SendType send, const MessageCtl& msg)
{
    comCon::removeMsgUI(msg);
    qCDebug(lcApp) << "MainWindow::onMessageHandle" << msg.CTL << currentCH.type << currentCH.num << msg.CH.type
                   << msg.CH.num << msg.value;

    // Selecting a channel clears overviewActive before routing. The selection therefore always
    // goes through routeDetail and then switchToSelectedPage. A language change retexts the window
    // before the pages hear of it.
    if (msg.CTL == CTL_SELECT_CH) {
        currentCH = msg.CH;
        overviewActive = false;
    } else if (msg.CTL == CTL_LANGUAGE) {
        SetText();
    }

    // The service page on screen sees every message.
    pages::HostedPage* front = pageOf(visiblePage());
    if (front && front->takes(pages::EveryEchoInFront))
        echoTo(*front, send, msg);

    routeToPages(send, msg);

    if (msg.CTL == CTL_SUB_PAGE)
        PopupView::viewHide();
    // The panel and peers send talkback messages with value 100 even when nobody turned the knob.
    // Example: value 100 from a peer shows no dialog, 80 does. Touch-originated messages never
    // open it.
    if (msg.CTL == CTL_TALKBACK_VOL && send.name != CorePort::FromTouch && msg.value != kTalkbackUnchanged)
        onTalDialog();

    if (msg.CTL == CTL_SELECT_CH)
        switchToSelectedPage();

    // With the overview on screen, an active overview is made current again. Otherwise oldPage
    // records the page showPage() now shows, and mainPage follows whatever is visible.
    if (visiblePage() == overviewPage) {
        if (overviewActive) {
            ui->stackedWidget->setCurrentWidget(overviewPage);
        } else {
            comCon::oldPage = showPage();
        }
        mainPage = visiblePage();
    }
}

void MainWindow::routeToPages(const SendType& send, const MessageCtl& msg)
{
    if (overviewActive)
        routeOverview(send, msg);
    else
        routeDetail(send, msg);
}

// The overview is the main page and the detail pages are hidden behind it:
// only the pages that stand on their own hear of the message, and the
// overview shows it on every strip it concerns.
void MainWindow::routeOverview(const SendType& send, const MessageCtl& msg)
{
    // In overview mode, only the system, player and DCA pages hear of messages for their own
    // types.
    const unsigned char type = msg.CH.type;
    if (isSystemChannelType(type))
        handToPage(PageKind::System, send, msg);
    else if (type == CHANNEL_PLAYER)
        handToPage(PageKind::Player, send, msg);
    else if (type == CHANNEL_DCA)
        handToPage(PageKind::Dca, send, msg);

    echoTo(*overviewRow, send, msg);

    // A linked input changes its partners with it; their strips show it too.
    if (type != CHANNEL_INPUT)
        return;
    const int index = comCon::checkedChannelIndex(msg.CH);
    if (index < 0)
        return;
    // linkGroup is stored 1-based, with 0 meaning unlinked. Example: a stored 3 is group 2, and a
    // stored 0 gives -1 and returns.
    const int group = comCon::record(index).linkGroup - 1;
    if (group < 0 || group >= comCon::LINK_GROUPS)
        return;
    const QList<unionCH> members = comCon::linkGroup(group);
    // Each partner gets a copy with only CH replaced, so every strip of the group shows the
    // change; the original channel is skipped since it was echoed above.
    for (const unionCH member : qAsConst(members)) {
        if (member == msg.CH)
            continue;
        MessageCtl copy = msg;
        copy.CH = member;
        echoTo(*overviewRow, send, copy);
    }
}

// The page of the message's own channel type hears first, then the pages implied by a second
// channel or by the control.
void MainWindow::routeDetail(const SendType& send, const MessageCtl& msg)
{
    handToPage(comCon::pageKindOf(msg.CH.type), send, msg);

    // An effect as the second channel goes to the effects page. An AUX as the second channel, or
    // an expansion AUX as the channel itself, goes to the AUX page.
    if (msg.CH2.type == CHANNEL_FX)
        handToPage(PageKind::Fx, send, msg);
    else if (msg.CH2.type == CHANNEL_AUX || msg.CH.type == CHANNEL_SLAVE_A_AUX || msg.CH.type == CHANNEL_SLAVE_B_AUX)
        handToPage(PageKind::Aux, send, msg);

    switch (msg.CTL) {
    case CTL_TO_AUX_VOL: handToPage(PageKind::Aux, send, msg); break;
    case CTL_TO_FX_VOL: handToPage(PageKind::Fx, send, msg); break;
    // Only sends that involve Dante or the signal generator on either side reach the system page.
    case CTL_SEND_TO_CH:
        if (msg.CH.type == CHANNEL_DANTE || msg.CH2.type == CHANNEL_DANTE || msg.CH.type == CHANNEL_SIGNAL_GEN
            || msg.CH2.type == CHANNEL_SIGNAL_GEN)
            handToPage(PageKind::System, send, msg);
        break;
    case CTL_DCA_ASSIGN: handToPage(PageKind::Dca, send, msg); break;
    case CTL_AUTO_MIX_SW:
    case CTL_AUTO_MIX_GROUP:
    case CTL_AUTO_MIX: handToPage(PageKind::System, send, msg); break;
    default: break;
    }

    // A selection is not echoed to the overview row.
    if (msg.CTL != CTL_SELECT_CH)
        echoTo(*overviewRow, send, msg);
}

// A selected channel opens its detail page, also when it is the one already
// selected and the overview is on screen.
void MainWindow::switchToSelectedPage()
{
    // setNewPage picks the page from the selected type, and showPage runs only when that differs
    // from oldPage. The logo page (50) also shows the main background.
    comCon::setNewPage(currentCH.type);
    inputMainPage();
    onSwitchLayerType(comCon::loadField(&comCon::global().faderBank));
    changeExFlag();
    showMainBackground(comCon::newPage == kLogoPage);
    if (comCon::newPage != comCon::oldPage)
        comCon::oldPage = showPage();
    mainPage = visiblePage();
    PopupView::viewHide();
}

// While the overview is the main page, fader messages go to the overview row alone.
void MainWindow::faderHandle(SendType send, const MessageCtl& msg)
{
    comCon::removeMsgUI(msg);
    qCDebug(lcApp) << "MainWindow::faderHandle" << send.name << msg.CTL << msg.CH.type << msg.CH.num
                   << currentCH.type << currentCH.num;

    if (mainPage == overviewPage) {
        echoTo(*overviewRow, send, msg);
        return;
    }

    const PageKind currentPage = comCon::pageKindOf(currentCH.type);
    switch (msg.CTL) {
    // Bands are taken from the list entries' numbers. Only a message for the current channel with
    // a record updates, and only on the main or AUX page, using that record's EQ.
    case CTL_EQ_GAIN: {
        // The EQ layer: one list entry per band moved, the band in its number.
        QList<int> bands;
        for (const unionCH entry : msg.list)
            bands.append(entry.num);
        const int index = comCon::checkedChannelIndex(currentCH);
        if (msg.CH != currentCH || index < 0)
            break;
        StrPEQ& peq = comCon::record(index).eq;
        if (currentCH.type == CHANNEL_MAIN) {
            observe(*pageOf(PageKind::Main), "updatePEQ_G", send, msg, bands.size());
            mainOutputWindow()->updatePEQ_G(peq, bands);
        } else if (currentCH.type == CHANNEL_AUX) {
            observe(*pageOf(PageKind::Aux), "updatePEQ_G", send, msg, bands.size());
            outputWindows()->updatePEQ_G(peq, bands);
        }
        break;
    }
    // Channel pages hear only when a moved entry is the current channel. Effects, DCA and matrix
    // pages hear once per list entry, so three moved faders give three echoes.
    case CTL_FADER:
        for (const unionCH moved : msg.list) {
            switch (currentPage) {
            case PageKind::Input:
            case PageKind::Digital:
            case PageKind::Stereo:
            case PageKind::Aux:
            case PageKind::Main:
                if (moved == currentCH)
                    handToPage(currentPage, send, msg);
                break;
            case PageKind::Fx:
            case PageKind::Dca:
            case PageKind::Matrix: handToPage(currentPage, send, msg); break;
            default: break;
            }
        }
        break;
    case CTL_TO_AUX_VOL:
    case CTL_TO_FX_VOL:
        // Only the pages of the console's own channel types; an expansion
        // channel's page is not told.
        if (msg.CH == currentCH && isLocalChannelPageType(currentCH.type))
            handToPage(currentPage, send, msg);
        break;
    default: break;
    }
}

// sigDataChange is emitted only when comCon::SignalSend accepts the message; otherwise only the
// debug line remains.
void MainWindow::emitChecked(const SendType& send, const MessageCtl& msg, const char* tag)
{
    qCDebug(lcApp) << tag << msg.CTL << msg.CH.type << msg.CH.num << msg.value;
    if (comCon::SignalSend(msg))
        emit sigDataChange(send, msg);
}

// This is sent as if from the touch port. refer becomes the value, and the type and number are
// narrowed to uchar.
void MainWindow::sendSignal(int CTL, int chType, int num, int refer)
{
    emitChecked(SendType(CorePort::FromTouch), plainMessage(CTL, unionCH(uchar(chType), uchar(num)), refer),
                "MainWindow::sendSignal");
}

void MainWindow::sendSignal_sendType(SendType send, int CTL, int chType, int num, int refer)
{
    emitChecked(send, plainMessage(CTL, unionCH(uchar(chType), uchar(num)), refer), "MainWindow::sendSignal_sendType");
}

// The list form keeps the given port and carries value -1. The touch-port form below carries value
// 0.
void MainWindow::sendSignal(SendType send, int CTL, TypeNumCH T_CH, QList<TypeNumCH> list)
{
    MessageCtl msg = plainMessage(CTL, T_CH, -1);
    msg.list = list;
    emitChecked(send, msg, "MainWindow::sendSignal");
}

void MainWindow::sendSignal(int CTL, TypeNumCH T_CH, QList<TypeNumCH> list)
{
    MessageCtl msg = plainMessage(CTL, T_CH, 0);
    msg.list = list;
    emitChecked(SendType(CorePort::FromTouch), msg, "MainWindow::sendSignal");
}
