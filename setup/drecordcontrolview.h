#pragma once

// The auto-mixer: the DSP mixes two groups of inputs, X and Y, automatically.
// The page switches it on and off, fills each group's member slots and its
// priority channel with local or expansion inputs (a channel sits in one slot
// at most), empties a group at once, and hands the front-panel encoder the
// gain compensation of a group.
//
// Every edit writes the auto-mix area of the image and the group byte of
// the channels it moves (record byte 28: 0 none, 1 X, 2 Y), then announces
// it; slot captions are redrawn only by the echo.

#include "core/comcon_types.h"
#include "core/encoder_targets.h"
#include "widgets/pagestyles.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QToolButton;
class Ui_DRecordControlView;

class DRecordControlView : public QWidget {
    Q_OBJECT
public:
    // Ids of the slot buttons: the member slots of X are 0..7, those of Y
    // 100..107. They are also the values of the slot messages.
    static constexpr int kPriorityX = 20;
    static constexpr int kGainX = comCon::AUTO_MIX_GAIN_CONTROL_X;
    static constexpr int kPriorityY = 120;
    static constexpr int kGainY = comCon::AUTO_MIX_GAIN_CONTROL_Y;
    // The values of the messages after a group's Clear.
    static constexpr int kClearedX = 200;
    static constexpr int kClearedY = 300;

    explicit DRecordControlView(QWidget* parent = nullptr);
    ~DRecordControlView() override;

    // Redraws the whole page from the image and shows the groups.
    void init();
    // The expansion units' inputs in the channel picker.
    void showExpand();
    void hideExpand();
    void setText();

    // The caption of slot `id` (0..7, 20, 100..107, 120); other ids do nothing.
    void setAutoMixButtonText(int id, const QString& text);
    // The picker's button of a ChannelIndex; null for a channel it does not offer.
    QToolButton* findButtonCH(int index) const;

    // The slot the picker acts on; -1 before the first slot was chosen.
    int editedSlot() const { return m_editedSlot; }

signals:
    void sigDataChange(SendType send, MessageCtl msg);

public slots:
    void onHandleUI(const MessageCtl& msg);

protected slots:
    void onAutoMixGroupXY(int num);
    void onButtonGroupCH(int num);

private slots:
    void on_widget_AutoMix_SW_checkedChanged(bool SW);
    void on_toolButton_Mix_Clear_X_clicked();
    void on_toolButton_Mix_Clear_Y_clicked();
    void on_toolButton_Number_clicked();
    void on_toolButton_X_clicked();

private:
    void sendSignal(int ctl, int chType, int chNum, int value);
    void sendSignal(int ctl, unionCH ch, int value);

    // Echoes.
    void onSwitch(const MessageCtl& msg);
    void onSlots(const MessageCtl& msg);
    void onGain(const MessageCtl& msg);

    // Recaptions slot `id` from the image.
    void showSlot(int id);
    void showAllSlots();
    void showGains();
    // Empties every member slot of a group and announces it as `cleared`.
    void clearGroup(unionCH* members, qint32& count, int cleared);
    // Takes `ch` out of its group: its group byte back to 0. False when the
    // slot held no channel the page puts into groups (nothing was written).
    static bool leaveGroup(unionCH ch);
    // Enables every picker button, then disables those of channels in a slot.
    void preparePicker();

    Ui_DRecordControlView* ui;
    int m_editedSlot = -1;
    QButtonGroup* m_slotGroup;
    QButtonGroup* m_channelGroup;
    QList<QToolButton*> m_disabledButtons;
    FocusHighlight m_gainFocus;
};
