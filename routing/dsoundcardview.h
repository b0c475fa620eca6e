#pragma once

// The sound card's routing view: which console channel feeds each of the
// card's eight record inputs and which one each of its eight play outputs
// carries, the recording's channel mode, and the volumes the front-panel
// encoder adjusts. It edits the sound-card block of the parameter image and
// announces every edit with the sound card as channel; a host creates it,
// relays sigDataChange, calls init() when it is shown and hands it every
// echo through onHandleUI.
//
// The channel picker is the USB player's: the same leg table, lookup and
// captions (widgets/playerlegs.h).

#include "core/comcon_types.h"
#include "widgets/pagestyles.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QToolButton;

namespace Ui {
class DSoundCardView;
}

class DSoundCardView : public QWidget {
    Q_OBJECT
public:
    explicit DSoundCardView(QWidget* parent = nullptr);
    ~DSoundCardView() override;

    // Reloads the whole page from the image and shows the routing overview.
    void init();
    void onHandleUI(const MessageCtl& msg);
    void setText();
    void showExpand();
    void hideExpand();

    // The caption of a routed channel ("X" for none, empty for a value the
    // picker cannot give).
    static QString PlayName(unionCH ch);
    // Slot 0..7: the caption of play output or record input slot + 1 from
    // its route; another slot does nothing.
    void setPlayText(int slot);
    void setRecordText(int slot);
    // Volume index 0..15 or 100: the caption of its button from its byte.
    void setSoundVolCH(int index);
    void setSelectButtonVolStyle(int index, const QString& style);
    void setRecordButtonStyle(int slot, const QString& style);
    void setPlayButtonStyle(int slot, const QString& style);

    // The picker button of a channel index and side (0 left, 1 right), or of
    // a route; null when the picker offers none.
    QToolButton* findButtonEnabled(int index, int side) const;
    QToolButton* findButtonEnabled(unionCH route) const;
    // Enables the buttons the last opening disabled and disables those of
    // every routed channel.
    void buttonSelectInit();
    void sendSignal(int ctl, int type, int num, int value);

    int recordSlotUnderEdit() const { return m_recordEdit; }
    int playSlotUnderEdit() const { return m_playEdit; }
    int selectedVolume() const { return m_volumes.selected(); }

signals:
    void sigDataChange(SendType send, MessageCtl ctl);

private slots:
    void onTypeSelectGroupSlots(int tab);
    void onRecordGroupSlots(int slot);
    void onPlayGroupSlots(int slot);
    void onSelectGroupSlots(int index);
    void onRecordCHGroupSlot(int id);
    void on_widget_Tdm_SW_checkedChanged(bool on);
    void on_toolButton_Vol_clicked();
    void on_toolButton_Number_clicked();
    void on_toolButton_Clear_clicked();

private:
    void openPicker(int recordSlot, int playSlot, int tab);
    void storeRoute(unionCH route);
    void selectVolume(int index);
    void showChannelMode(bool eightChannels);
    void showOverview();
    QAbstractButton* volumeButton(int index) const;

    // Bound to the host's messages.
    void onRecordRoute(const MessageCtl& msg);
    void onPlayRoute(const MessageCtl& msg);
    void onTdmSwitch(const MessageCtl& msg);
    void onVolume(const MessageCtl& msg);

    Ui::DSoundCardView* ui;
    QButtonGroup* m_tabGroup;
    QButtonGroup* m_recordGroup;
    QButtonGroup* m_playGroup;
    QButtonGroup* m_volumeGroup;
    QButtonGroup* m_channelCountGroup;
    int m_recordEdit = -1;   // record input under edit, -1 none
    int m_playEdit = -1;     // play output under edit, -1 none
    FocusHighlight m_volumes{PageStyle::SetupButtonPlain, PageStyle::SetupButtonFocus};
    QList<QToolButton*> m_disabled;   // disabled by the last opening of the picker
};
