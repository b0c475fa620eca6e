// The configuration side of the player page: the record and play set-up
// pages with their routing buttons and volumes, the master volume, the
// channel picker and the recorder's channel mode.

#include "media/musicplayer.h"

#include "ui_musicplayer.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/encoder_targets.h"
#include "media/media_log.h"
#include "storage/settings_files.h"
#include "widgets/cs_slider.h"
#include "widgets/pageedits.h"
#include "widgets/promptbox.h"

#include <QButtonGroup>
#include <QSignalMapper>

namespace {

constexpr int kMasterId = 100;          // volume id and message value of the master volume
constexpr int kRecordIdBase = 10;       // volume ids of the record sliders: 10..17
constexpr int kRecordValueBase = 8;     // their CTL_FADER values: 8..15
// The stackedWidget page of the channel picker.
constexpr int kPickerPage = 3;
// The value of Mp3Data.playState while recording.
constexpr int kRecordingState = 3;
// The value mp3TdmSw takes for eight channels; tdmInit treats any nonzero value as eight.
constexpr unsigned char kEightChannels = 127;

// Style of the selected left-menu button.
const char* const kMenuShown = "background-color: rgb(84, 169, 182);";
// Style of the selected picker tab.
const char* const kTabShown = "border-bottom:1px solid rgb(108, 216, 255);";

// The log tag under which sendSignal's announcements are recorded.
const PageEdit::EditLog kSendLog{"MusicPlayer::sendSignal", lcMedia};

const PlayerLegs::Leg* legOf(unionCH ch)
{
    return PlayerLegs::find(ch);
}

} // namespace

void MusicPlayer::setupRouting()
{
    // Menu ids 0..2 are also the stackedWidget page indices, because onbuttonGroupSlot passes the
    // id straight to setCurrentIndex.
    menuGroup = new QButtonGroup(this);
    menuGroup->addButton(ui->toolButton_List, 0);
    menuGroup->addButton(ui->toolButton_Record_Set, 1);
    menuGroup->addButton(ui->toolButton_Play_Set, 2);
    connect(menuGroup, &QButtonGroup::idClicked, this, &MusicPlayer::onbuttonGroupSlot);

    tabGroup = new QButtonGroup(this);
    tabGroup->addButton(ui->toolButton_Input, 0);
    tabGroup->addButton(ui->toolButton_Output, 1);
    tabGroup->addButton(ui->toolButton_Expand_Input, 2);
    tabGroup->addButton(ui->toolButton_Expand_Output, 3);
    connect(tabGroup, &QButtonGroup::idClicked, this, &MusicPlayer::onTypeSelectGroupSlots);

    recordGroup = new QButtonGroup(this);
    playGroup = new QButtonGroup(this);
    const QList<QToolButton*> recordButtons{ui->toolButton_Record1, ui->toolButton_Record2, ui->toolButton_Record3,
                                            ui->toolButton_Record4, ui->toolButton_Record5, ui->toolButton_Record6,
                                            ui->toolButton_Record7, ui->toolButton_Record8};
    const QList<QToolButton*> playButtons{ui->toolButton_Play1, ui->toolButton_Play2, ui->toolButton_Play3,
                                          ui->toolButton_Play4, ui->toolButton_Play5, ui->toolButton_Play6,
                                          ui->toolButton_Play7, ui->toolButton_Play8};
    // Button ids 0..7 are the slot numbers that onRecordGroupSlots and onPlayGroupSlots receive.
    for (int n = 0; n < 8; ++n) {
        recordGroup->addButton(recordButtons.at(n), n);
        playGroup->addButton(playButtons.at(n), n);
    }
    connect(recordGroup, &QButtonGroup::idClicked, this, &MusicPlayer::onRecordGroupSlots);
    connect(playGroup, &QButtonGroup::idClicked, this, &MusicPlayer::onPlayGroupSlots);

    // The picker's buttons from the leg table; the effect returns are never
    // offered.
    PlayerLegs::groupPicker(this, [this](const PlayerLegs::Leg& leg) { chooseLeg(&leg); });
    for (const PlayerLegs::Leg& leg : PlayerLegs::table()) {
        // Legs of type 4 keep their buttons but hide them, so they can never be chosen.
        if (leg.ch.type != 4)
            continue;
        if (auto* button = findChild<QToolButton*>(QString::fromLatin1(leg.button)))
            button->hide();
    }

    recordChannelGroup = new QButtonGroup(this);
    recordChannelGroup->addButton(ui->checkBox_CH2, 0);
    recordChannelGroup->addButton(ui->checkBox_CH8, 1);
    connect(recordChannelGroup, &QButtonGroup::idClicked, this, &MusicPlayer::onRecordCHGroupSlot);

    playSliders = {ui->verticalSlider_play_1, ui->verticalSlider_play_2, ui->verticalSlider_play_3,
                   ui->verticalSlider_play_4, ui->verticalSlider_play_5, ui->verticalSlider_play_6,
                   ui->verticalSlider_play_7, ui->verticalSlider_play_8};
    recordSliders = {ui->verticalSlider_record_1, ui->verticalSlider_record_2, ui->verticalSlider_record_3,
                     ui->verticalSlider_record_4, ui->verticalSlider_record_5, ui->verticalSlider_record_6,
                     ui->verticalSlider_record_7, ui->verticalSlider_record_8};
    playLabels = {ui->label_Play_V1, ui->label_Play_V2, ui->label_Play_V3, ui->label_Play_V4,
                  ui->label_Play_V5, ui->label_Play_V6, ui->label_Play_V7, ui->label_Play_V8};
    recordLabels = {ui->label_Record_V1, ui->label_Record_V2, ui->label_Record_V3, ui->label_Record_V4,
                    ui->label_Record_V5, ui->label_Record_V6, ui->label_Record_V7, ui->label_Record_V8};

    // Moves map to the master, record and play handlers. Presses all go to one handler, with ids
    // 0..7 for play, 10..17 for record and 100 for the master, the same ids sliderHighlight uses.
    masterMapper = new QSignalMapper(this);
    recordMapper = new QSignalMapper(this);
    playMapper = new QSignalMapper(this);
    pressMapper = new QSignalMapper(this);
    connectSliderVol(ui->verticalSlider_MP3_VOL, masterMapper, kMasterId);
    connectSliderPress(ui->verticalSlider_MP3_VOL, pressMapper, kMasterId);
    for (int n = 0; n < 8; ++n) {
        // Record moves use 0..7 while record presses use 10+n; each handler adds its own offset.
        connectSliderVol(recordSliders.at(n), recordMapper, n);
        connectSliderVol(playSliders.at(n), playMapper, n);
        connectSliderPress(playSliders.at(n), pressMapper, n);
        connectSliderPress(recordSliders.at(n), pressMapper, kRecordIdBase + n);
    }
    connect(masterMapper, &QSignalMapper::mappedInt, this, &MusicPlayer::all_SliderVol_slot);
    connect(recordMapper, &QSignalMapper::mappedInt, this, &MusicPlayer::all_SliderVol_record_slot);
    connect(playMapper, &QSignalMapper::mappedInt, this, &MusicPlayer::all_SliderVol_play_slot);
    connect(pressMapper, &QSignalMapper::mappedInt, this, &MusicPlayer::all_SliderVol_Press_slot);

    sliderHighlight.add(kMasterId, ui->verticalSlider_MP3_VOL);
    for (int n = 0; n < 8; ++n) {
        sliderHighlight.add(n, playSliders.at(n));
        sliderHighlight.add(kRecordIdBase + n, recordSliders.at(n));
    }
    // Every CS_Slider on the page takes the send-fader scale, the master included.
    for (QSlider* slider : findChildren<QSlider*>()) {
        if (auto* fader = qobject_cast<CS_Slider*>(slider))
            PageStyle::setSendFaderScale(fader);
    }
}

void MusicPlayer::connectSliderVol(QSlider* slider, QSignalMapper* mapper, int id)
{
    mapper->setMapping(slider, id);
    // Only sliderMoved is mapped, which a drag emits and setValue does not, so reloadVolumes and
    // setSlider*Vol send no messages.
    connect(slider, &QSlider::sliderMoved, mapper, qOverload<>(&QSignalMapper::map));
}

void MusicPlayer::connectSliderPress(QSlider* slider, QSignalMapper* mapper, int id)
{
    mapper->setMapping(slider, id);
    connect(slider, &QSlider::sliderPressed, mapper, qOverload<>(&QSignalMapper::map));
}

QSlider* MusicPlayer::volumeSlider(int id) const
{
    // Null for an id that sliderHighlight does not know.
    return qobject_cast<QSlider*>(sliderHighlight.control(id));
}

QLabel* MusicPlayer::volumeLabel(int id) const
{
    if (id == kMasterId)
        return ui->label_MP3_V;
    if (id >= 0 && id < 8)
        return playLabels.at(id);
    if (id >= kRecordIdBase && id < kRecordIdBase + 8)
        return recordLabels.at(id - kRecordIdBase);
    return nullptr;
}

// One message with the given control, channel and value, announced under kSendLog.
void MusicPlayer::sendSignal(int ctl, unionCH ch, int value)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.CH = ch;
    msg.value = value;
    PageEdit::announce(this, msg, kSendLog);
}

// Left menu and pages.

void MusicPlayer::onbuttonGroupSlot(int k)
{
    // Every menu button style and the slider focus are cleared before the page k is styled and
    // shown. A k without a button still switches the page.
    for (QAbstractButton* button : menuGroup->buttons())
        button->setStyleSheet(QString());
    sliderHighlight.clear();
    focusSlider = -1;
    if (QAbstractButton* shown = menuGroup->button(k))
        shown->setStyleSheet(QString::fromLatin1(kMenuShown));
    ui->stackedWidget->setCurrentIndex(k);
}

void MusicPlayer::onTypeSelectGroupSlots(int t)
{
    for (QAbstractButton* button : tabGroup->buttons())
        button->setStyleSheet(QString());
    // Member pointers pick the Ui page for tab t. An out-of-range t returns after the styles are
    // cleared, leaving no tab marked.
    static QWidget* Ui::MusicPlayer::*const pages[] = {&Ui::MusicPlayer::page_InputM, &Ui::MusicPlayer::page_OutputM,
                                                        &Ui::MusicPlayer::page_InputEx, &Ui::MusicPlayer::page_OutputEx};
    if (t < 0 || t > 3)
        return;
    tabGroup->button(t)->setStyleSheet(QString::fromLatin1(kTabShown));
    ui->stackedWidget_2->setCurrentWidget(ui->*pages[t]);
}

void MusicPlayer::openPicker(int playSlot, int recordSlot, int tab)
{
    // Exactly one of the two slots is 0 or more; chooseLeg and Clear test the record slot first.
    playSlotEdit = playSlot;
    recordSlotEdit = recordSlot;
    const int language = comCon::SysData.language;
    const int number = (playSlot >= 0 ? playSlot : recordSlot) + 1;
    QString title;
    // Language 0 gives English. Other languages get a Chinese play title, and a record title that
    // is traditional for 2 and simplified otherwise. Outside 0..2 the button text is not changed.
    if (playSlot >= 0)
        title = language == 0 ? QStringLiteral("Play CH%1") : QStringLiteral("播放通道%1");
    else
        title = language == 0   ? QStringLiteral("Record CH%1")
                : language == 2 ? QStringLiteral("錄音通道%1")
                                : QStringLiteral("录音通道%1");
    if (language >= 0 && language <= 2)
        ui->toolButton_Number->setText(title.arg(number));
    if (playSlot >= 0)
        buttonPlaySelectInit();
    else
        buttonRecordSelectInit();
    onTypeSelectGroupSlots(tab);
    // The page to come back to is saved before the picker replaces it.
    returnPage = ui->stackedWidget->currentIndex();
    ui->stackedWidget->setCurrentIndex(kPickerPage);
}

void MusicPlayer::onPlayGroupSlots(int n)
{
    // Play slots open on the output tab (1), record slots on the input tab (0).
    if (n >= 0 && n < 8)
        openPicker(n, -1, 1);
}

void MusicPlayer::onRecordGroupSlots(int n)
{
    if (n >= 0 && n < 8)
        openPicker(-1, n, 0);
}

void MusicPlayer::disableTaken(const unionCH* legs, QList<QToolButton*>& taken)
{
    // Buttons disabled by either earlier call are enabled again first. Then each leg already used
    // in this route is disabled, so a leg cannot be picked twice on the same side. A leg with no
    // button is skipped.
    for (QToolButton* button : qAsConst(playTakenButtons))
        button->setEnabled(true);
    for (QToolButton* button : qAsConst(recordTakenButtons))
        button->setEnabled(true);
    playTakenButtons.clear();
    recordTakenButtons.clear();
    for (int n = 0; n < 8; ++n) {
        if (QToolButton* button = findButtonEnabled(legs[n])) {
            button->setEnabled(false);
            taken.append(button);
        }
    }
}

void MusicPlayer::buttonPlaySelectInit()
{
    disableTaken(comCon::tail().playRoute, playTakenButtons);
}

void MusicPlayer::buttonRecordSelectInit()
{
    disableTaken(comCon::tail().recordRoute, recordTakenButtons);
}

QToolButton* MusicPlayer::findButtonEnabled(unionCH leg) const
{
    // Null when no leg matches or no child button carries the leg's name.
    const PlayerLegs::Leg* found = legOf(leg);
    return found ? findChild<QToolButton*>(QString::fromLatin1(found->button)) : nullptr;
}

QToolButton* MusicPlayer::findButtonEnabled(int index, int side) const
{
    const PlayerLegs::Leg* found = PlayerLegs::findByIndex(index, side);
    return found ? findChild<QToolButton*>(QString::fromLatin1(found->button)) : nullptr;
}

void MusicPlayer::chooseLeg(const PlayerLegs::Leg* leg)
{
    if (!leg)
        return;
    // The route is written into the image's tail, its button text follows, and the peers get
    // CTL_RECORD_ROUTE or CTL_PLAY_ROUTE on the player channel with value 0.
    StrTail& tail = comCon::tail();
    int kind = 0;
    if (recordSlotEdit >= 0 && recordSlotEdit < 8) {
        tail.recordRoute[recordSlotEdit] = leg->ch;
        setRecordText(recordSlotEdit);
        kind = CTL_RECORD_ROUTE;
    } else if (playSlotEdit >= 0 && playSlotEdit < 8) {
        tail.playRoute[playSlotEdit] = leg->ch;
        setPlayText(playSlotEdit);
        kind = CTL_PLAY_ROUTE;
    } else {
        return;
    }
    ui->stackedWidget->setCurrentIndex(returnPage);
    sendSignal(kind, unionCH(CHANNEL_PLAYER, 0), 0);
}

void MusicPlayer::on_toolButton_Clear_clicked()
{
    StrTail& tail = comCon::tail();
    if (recordSlotEdit >= 0 && recordSlotEdit < 8) {
        // A default unionCH empties the slot. Returning through onbuttonGroupSlot also clears the
        // slider focus and the menu styles.
        tail.recordRoute[recordSlotEdit] = unionCH();
        setRecordText(recordSlotEdit);
        sendSignal(CTL_RECORD_ROUTE, unionCH(CHANNEL_PLAYER, 0), 0);
    } else if (playSlotEdit >= 0 && playSlotEdit < 8) {
        tail.playRoute[playSlotEdit] = unionCH();
        setPlayText(playSlotEdit);
        sendSignal(CTL_PLAY_ROUTE, unionCH(CHANNEL_PLAYER, 0), 0);
    }
    onbuttonGroupSlot(returnPage);
}

void MusicPlayer::on_toolButton_Number_clicked()
{
    // Leaves the picker without changing the route.
    onbuttonGroupSlot(returnPage);
}

void MusicPlayer::setPlayText(int n)
{
    if (n >= 0 && n < 8)
        playGroup->button(n)->setText(PlayerLegs::PlayName(comCon::tail().playRoute[n]));
}

void MusicPlayer::setRecordText(int n)
{
    if (n >= 0 && n < 8)
        recordGroup->button(n)->setText(PlayerLegs::PlayName(comCon::tail().recordRoute[n]));
}

// Volumes.

void MusicPlayer::setSliderPlayVol(int n, int step)
{
    // n is either 0..7 or kMasterId, which addresses the master slider.
    const int id = n == kMasterId ? kMasterId : n;
    if (id != kMasterId && (n < 0 || n >= 8))
        return;
    volumeSlider(id)->setValue(step);
    volumeLabel(id)->setText(QString_Vol(step));
}

void MusicPlayer::setSliderRecordVol(int n, int step)
{
    // Record slot n uses id 10+n, so n 2 gives id 12, the third record slider.
    const int id = n == kMasterId ? kMasterId : kRecordIdBase + n;
    if (id != kMasterId && (n < 0 || n >= 8))
        return;
    volumeSlider(id)->setValue(step);
    volumeLabel(id)->setText(QString_Vol(step));
}

void MusicPlayer::setSliderStyle(int id, const QString& style)
{
    sliderHighlight.setStyle(id, style);
}

void MusicPlayer::reloadVolumes()
{
    const StrTail& tail = comCon::tail();
    for (int n = 0; n < 8; ++n) {
        // Every slider and level label is set from the stored levels without announcing anything.
        setSliderRecordVol(n, tail.recordLevel[n]);
        setSliderPlayVol(n, tail.playLevel[n]);
    }
    setSliderPlayVol(kMasterId, tail.playerMaster);
}

void MusicPlayer::all_SliderVol_play_slot(int n)
{
    if (n < 0 || n >= 8)
        return;
    const int value = playSliders.at(n)->value();
    playLabels.at(n)->setText(QString_Vol(value));
    // The level is stored as one byte. Its CTL_FADER value is the slot number 0..7.
    comCon::tail().playLevel[n] = static_cast<unsigned char>(value);
    sendSignal(CTL_FADER, unionCH(CHANNEL_PLAYER, 0), n);
}

void MusicPlayer::all_SliderVol_record_slot(int n)
{
    if (n < 0 || n >= 8)
        return;
    const int value = recordSliders.at(n)->value();
    setSliderRecordVol(n, value);
    comCon::tail().recordLevel[n] = static_cast<unsigned char>(value);
    // Record levels announce 8..15, so record slot 3 sends 11.
    sendSignal(CTL_FADER, unionCH(CHANNEL_PLAYER, 0), n + kRecordValueBase);
}

void MusicPlayer::all_SliderVol_slot(int)
{
    const int value = ui->verticalSlider_MP3_VOL->value();
    ui->label_MP3_V->setText(QString_Vol(value));
    comCon::tail().playerMaster = static_cast<unsigned char>(value);
    // The master announces 100.
    sendSignal(CTL_FADER, unionCH(CHANNEL_PLAYER, 0), kMasterId);
}

void MusicPlayer::all_SliderVol_Press_slot(int id)
{
    // Unknown ids are ignored. The pressed slider is highlighted and its id is handed to the
    // encoder as the player-level parameter.
    if (!volumeSlider(id))
        return;
    sliderHighlight.select(id);
    focusSlider = id;
    comCon::setClickParam(comCon::ENCODER_PLAYER_LEVEL, id);
    comCon::setClickCH(unionCH(CHANNEL_PLAYER, 0), unionCH(CHANNEL_PLAYER, 0));
}

// Channel mode.

void MusicPlayer::onRecordCHGroupSlot(int k)
{
    StrTail& tail = comCon::tail();
    // While recording, the check boxes go back to the stored mode and the notice holds the GUI, so
    // the mode cannot change under the recorder.
    if (comCon::Mp3Data.playState == kRecordingState) {
        ui->checkBox_CH2->setChecked(tail.mp3TdmSw == 0);
        ui->checkBox_CH8->setChecked(tail.mp3TdmSw != 0);
        notify(QStringLiteral("Currently recording!"), QStringLiteral("当前正在录音！"),
               QStringLiteral("當前正在錄音！"), true);
        return;
    }
    // k 0 stores 0 and k 1 stores 127; any other k keeps the stored mode, which is shown and saved
    // again.
    if (k == 0)
        tail.mp3TdmSw = 0;
    else if (k == 1)
        tail.mp3TdmSw = kEightChannels;
    tdmInit();
    comCon::Save_Other();
}

void MusicPlayer::tdmInit()
{
    const bool eight = comCon::tail().mp3TdmSw != 0;
    ui->checkBox_CH2->setChecked(!eight);
    ui->checkBox_CH8->setChecked(eight);
    const QList<QWidget*> inputs3to8{
        ui->toolButton_Record3, ui->toolButton_Record4, ui->toolButton_Record5, ui->toolButton_Record6,
        ui->toolButton_Record7, ui->toolButton_Record8, ui->label_R3, ui->label_R4, ui->label_R5, ui->label_R6,
        ui->label_R7, ui->label_R8};
    for (QWidget* widget : inputs3to8)
        widget->setVisible(eight);
    // In two-channel mode the record inputs 3..8 hide with their names, sliders and level labels,
    // leaving only the first two.
    for (int n = 2; n < 8; ++n) {
        recordSliders.at(n)->setVisible(eight);
        recordLabels.at(n)->setVisible(eight);
    }
}
