#pragma once

// The talkback page: which local input is the talkback microphone, which
// output bus (an AUX bus or the main bus) it speaks into, at what level, and
// the switch. Everything lives in the talkback area of the image; the page
// announces each change and shows it from the area when the echo comes back.
// Talkback is on only while an input and an output are chosen: switching on
// without both is refused, and choosing a channel while it is on switches it
// off first.

#include "core/comcon_types.h"

#include <QWidget>

class QButtonGroup;
class QToolButton;
class Ui_TalkbackWindows;

class TalkbackWindows : public QWidget {
    Q_OBJECT
public:
    explicit TalkbackWindows(QWidget* parent = nullptr);
    ~TalkbackWindows() override;

    // The whole page from the area; the encoder then adjusts the level.
    void init();
    void setText();
    // The button of a ChannelIndex (an input, an AUX bus or the main bus),
    // null for any other.
    QToolButton* findButton(int index) const;

    // The input and output whose buttons wear the selected look.
    unionCH shownInput() const { return m_shownInput; }
    unionCH shownOutput() const { return m_shownOutput; }

signals:
    void sigDataChange(SendType send, MessageCtl msg);

public slots:
    void onHandleUI(const MessageCtl& msg);
    void allButton_ButtonGroup(int CH);
    void on_widget_Talkback_SW_checkedChanged(bool SW);
    void on_verticalSlider_Talkback_Val_sliderMoved(int position);

private:
    void sendSignal(int ctl, int type, int num, int value);
    void sendSwitch();
    void showLevel();
    void showSwitch();
    // The look of a channel's button, when it has one.
    void setLook(unionCH ch, bool selected);

    Ui_TalkbackWindows* ui;
    QButtonGroup* m_channels;
    unionCH m_shownInput;
    unionCH m_shownOutput;
};
