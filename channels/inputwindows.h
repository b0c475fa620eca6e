#pragma once

// The input channel page: one of the 16 local inputs or of the 16 inputs of
// either expansion unit at a time, its preview strip beside the set-up, gate,
// EQ, compressor and sends sub-pages (the frame is ChannelPageFrame's).
//
// The set-up sub-page shows the channel's name, colour, phase, phantom power,
// link, input source, feedback suppressor, pan and delay. A local input takes
// its preamp gain and phantom power from the record of the physical input it
// is patched to (record bytes 430-431); an expansion input keeps its own. The
// feedback-suppressor, pan and delay buttons only aim the front-panel encoder
// at their value, whose turns come back as echoes.
//
// The sends sub-page shows the sends to the two effect returns, the 12 AUX
// buses, the 8 AUX buses of each expansion unit and the 8 matrices, the
// pre/post switch of every AUX send and the main assignment; its faders hand
// the encoder to the send they stand for and it mirrors the sends-on-faders
// mode.
//
// Sources: inputwindows.cpp (construction, sub-page hooks, tabs, touch areas,
// texts), inputwindows_echoes.cpp (incoming changes), inputwindows_setup.cpp
// (the set-up sub-page), inputwindows_identity.cpp (name, colour, copy and
// reset), inputwindows_sends.cpp (the sends sub-page).

#include "channels/channelpageframe.h"

class CopyTargets;
class QButtonGroup;
class Ui_InputWindows;

class InputWindows : public ChannelPageFrame {
    Q_OBJECT
public:
    explicit InputWindows(QWidget* parent = nullptr);
    ~InputWindows() override;

    // The set-up sub-page from the record; its value displays one by one.
    void Init_CHSetPage();
    void setSourceValue();
    void setGainValue();
    void set48vValue();
    void setAutoMixValue();
    void setDcaValue();
    // The sends sub-page from the record.
    void Init_CHSendPage();

    // The copy-target row of the set-up sub-page.
    CopyTargets* copyTargets() const { return m_copy; }
    void setCopy(int n);

    // The link caption of an input in a language: its 1-based number and
    // its partner's, never an expansion prefix; empty for a language other
    // than 0-2.
    static QString linkCaption(unionCH ch, int language);

    // The feedback-suppressor text: "OFF" for 0, "FB" and the number else.
    static QString setFebk(int n);
    // The delay text of raw 0.2 ms steps: "1.0ms" for 5.
    static QString delayText(int raw);
    // The phantom-power question for a channel in a language; empty for a
    // language other than 0, 1, 2.
    static QString phantomQuestion(unionCH ch, int language);
    // The prompt refusing a link on the custom fader layer, by language.
    static QString linkRefusedPrompt(int language);

signals:
    void sigCopy(SendType send, TypeNumCH ch, QList<TypeNumCH> targets);

public slots:
    void onHandleUI(const MessageCtl& msg);

    void on_tabWidget_tabBarClicked(int index);
    // A tap on the feedback-suppressor, pan or delay button (its id).
    void all_Slider_slot(int id);
    void Button48VSW(bool on);
    void ButtonLinkSW(bool on);
    void ButtonPADSW(bool on);
    void on_toolButton_Source_clicked();
    void on_toolButton_Phase_clicked();

    // Copy: the main window carries it out.
    void on_BUTTON_Copy_clicked();

protected:
    bool carriesSendsOnFaders(unionCH ch) const override;
    bool showsOwnKind(unionCH ch) const override { return isInput(ch); }
    void initSetupPage() override { Init_CHSetPage(); }
    void initSendsPage() override { Init_CHSendPage(); }
    void registerTouchAreas(bool moved) override;
    QVector<PageCaption> ownCaptions(int language) const override;
    void writeTextTableCaptions() override;

private:
    // Whether `ch` is a channel this page shows: a local or expansion input
    // with a record.
    static bool isInput(unionCH ch);

    // Incoming changes (inputwindows_echoes.cpp).
    void onSourceChanged(const MessageCtl& msg);
    void onGainChanged(const MessageCtl& msg);
    void onPhantomChanged(const MessageCtl& msg);
    void onAutoMix(const MessageCtl& msg);
    void onLink(const MessageCtl& msg);
    void onDelay(const MessageCtl& msg);
    void onMf(const MessageCtl& msg);
    void onFxLevels(const MessageCtl& msg);
    void setUpSends();

    // The record of an input, and the record its gain and phantom power live
    // in; null for a channel that is no input with a record.
    static StrCH* recordOf(unionCH ch);
    static StrCH* sourceRecordOf(unionCH ch);
    StrCH* record() const { return recordOf(CurrentCH); }
    // The 0-based physical input a local input uses: its source when bytes
    // 430/431 name a local input, else its own number.
    static int sourceOf(unionCH ch);
    void showDelay(int raw);

    Ui_InputWindows* ui;
    QButtonGroup* SetButtonGroup;
    CopyTargets* m_copy;
};
