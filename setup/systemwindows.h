#pragma once

// The system page: a menu column beside a stack of sub-pages, and the one
// link between those sub-pages and the rest of the console. The main window
// hands it the echoes that concern it and it routes each to its sub-page; the
// sub-pages' messages and device writes leave through its signals.
//
// Three sub-pages are sections of the page's own form and its members: the
// settings page (network, language and about, with the software update and
// the factory reset), and the signal generator. The other six are views of
// their own.
//
// Sources: systemwindows.cpp (frame, menu, captions, routing, messages),
// systemwindows_settings.cpp (network, language, about, factory reset),
// systemwindows_update.cpp (software update), systemwindows_generator.cpp
// (signal generator).

#include "core/comcon_types.h"

#include <QByteArray>
#include <QWidget>

class FrequencySpectrum;
class QButtonGroup;
class QTimer;
class QToolButton;
class Ui_SystemWindows;

class SystemWindows : public QWidget {
    Q_OBJECT
public:
    // The ids of the menu entries; no entry carries 5.
    enum MenuEntry {
        MenuNetwork = 0,
        MenuLanguage = 1,
        MenuCustomLayer = 2,
        MenuAbout = 3,
        MenuAutoMix = 4,
        MenuSignal = 6,
        MenuAnalyser = 7,
        MenuUserKeys = 8,
        MenuTalkback = 9,
        MenuAudioCard = 10,
    };

    // How long the reset button is held for the reset that erases the user
    // modes too.
    static constexpr int kResetHoldMs = 1500;

    explicit SystemWindows(QWidget* parent = nullptr);
    ~SystemWindows() override;

    // Captions, then the About entry: what the page shows each time the main
    // window switches to it.
    void init();
    // The same as a tap on the menu entry `num`.
    void setView(int num);
    void setSysGroupStyle(int id, const QString& style);
    // The captions of the menu, the title and the page-level labels.
    void setText();
    // The expansion-unit controls of the custom layer, user keys and
    // auto-mixer views.
    void showExpand();
    void hideExpand();
    // Hides the page and emits sigHide().
    void close();

    int currentMenu() const { return m_menu; }
    // The menu entry that is open, by its button's name ("toolButton_About"):
    // the Network and About entries open the same sub-page.
    QString shownView() const;
    // Whether the analyser view is up: spectra handed now are seen, so the
    // main window runs the analysis only then.
    bool showsSpectrum() const;

    // The settings page (systemwindows_settings.cpp).
    void Network_SetText();
    void About_SetText();

    // The signal generator (systemwindows_generator.cpp).
    void Signal_SetText();
    // The type buttons and the frequency field for generator type `type`.
    void SignalType(int type);
    // The output button `id` (a bus's ChannelIndex) from its switch byte.
    void SignalOutStyle(int id);
    // The frequency and gain texts.
    void setSignalValue();

signals:
    void sigHide();
    void sigFontReset();
    void sigDcaChange();
    void sigCustomChange();
    void sigMessage(int CTL, int CH, int refer = -1);
    void sigWrite(SendType send, QByteArray data);
    void sigWrite(SendType send, QByteArray data, QByteArray checkout);
    void sigWrite(SendType send, SendPack pack);
    void sigDataChange(SendType send, MessageCtl msg);
    // A confirmed factory reset: 0 keeps the user modes, 1 erases them too.
    void sigRestoreFactory(int flag);
    // The DSP images of the update package are to be sent (flag 0).
    void sigDspUpdate(int flag);

public slots:
    void onHandleUI(SendType send, const MessageCtl& msg);
    void spectrumChanged(const FrequencySpectrum& spectrum);

    void allButtonSysGroupSlot(int num);
    void onCustomizeLayerChange();

    void allButtonLanguageSlot(int language);
    void allButtonNetSlot(int num);
    void on_toolButton_Net_OK_clicked();
    void on_toolButton_Language_OK_clicked();
    void on_toolButton_reset_clicked();
    void onLpressTimer();
    void on_toolButton_SoftwareUpdate_clicked();

    void allButton_SignalGroup_type(int num);
    void allButt_SignalGroup_EDIT(int num);
    void allButton_SignalGroup_SW(int num);
    void on_toolButton_Mute_clicked();

protected:
    // The reset button's press and release (the long press).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The one-channel message of the page and the generator's two-channel one.
    void sendSignal(int ctl, int type, int number, int value);
    void sendSignal(int ctl, int type, int number, int type2, int number2);

    // Routed echoes (systemwindows.cpp).
    void onGeneratorType(const MessageCtl& msg);
    void onGeneratorMute(const MessageCtl& msg);
    void onGeneratorValue(const MessageCtl& msg);
    void onAutoMix(const MessageCtl& msg);
    void onTalkback(const MessageCtl& msg);
    void onLanguage(const MessageCtl& msg);
    void onReloadAll(const MessageCtl& msg);
    void onSendToChannel(const MessageCtl& msg);

    // The open steps of the two sections of the form.
    void openSettings();
    // The address buttons show the addresses in force (the system record's).
    void showNetworkAddresses();
    void openGenerator();
    // The output button of a bus; -1 for a channel the generator does not feed.
    static int generatorOutputOf(unionCH bus);
    QToolButton* generatorOutputButton(int id) const;

    // The software update's three kinds (systemwindows_update.cpp).
    void updateSystem();
    void updateDsp();
    void updateApplication();
    // Restores the DSP's mutes and input after an update that did not
    // restart the console.
    void resumeAfterUpdate(bool failed);
    // An application update that ended with the stored state closed (the
    // new files in place, or old ones not all put back): nothing the
    // operator changes now is kept, so the console restarts, as every update
    // ends. When it does not, a lasting notice asks for the restart and the
    // DSP gets its stored mutes back.
    void restartAfterUpdate(bool installed);

    Ui_SystemWindows* ui;
    int m_chosenLanguage = 0;
    QButtonGroup* m_menuGroup;
    QButtonGroup* m_languageGroup;
    QButtonGroup* m_networkGroup;
    QButtonGroup* m_outputGroup;
    QButtonGroup* m_fieldGroup;
    QButtonGroup* m_typeGroup;
    int m_menu = MenuAbout;
    bool m_longPress = false;
    QTimer* m_resetTimer;
    SendType m_echoOrigin;   // the origin of the echo being routed
};
