/*
 * Hosts the system page: ten menu entries switch a stacked widget between the about, network and
 * language section, the signal generator, and sub-pages for custom layer, auto-mix, user keys,
 * talkback, audio card and analyser. Choosing an entry restyles the old and new entry, clears the
 * encoder target and, for a sub-page, runs its init before showing it. Sub-page signals are
 * re-emitted as this page's own. Incoming messages are routed by control type to handlers that
 * pass them on to the sub-page concerned, with m_echoOrigin holding the sender for those that
 * forward it. Spectra reach the analyser only while its page is shown.
 */
#include "setup/systemwindows.h"

#include "ui_systemwindows.h"

#include "setup/setup_log.h"

#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/encoder_targets.h"
#include "core/frequencyspectrum.h"
#include "widgets/pagecaptions.h"
#include "widgets/pageedits.h"
#include "widgets/uiroutes.h"

#include <QButtonGroup>
#include <QTimer>

namespace {

using SystemRoute = UiRoute<SystemWindows>;

// Style of the menu entry whose section is shown; kMenuClosed styles every other entry, with a
// right border between them.
const char kMenuOpened[] = "QToolButton{    border:0px;    background-color: rgb(84, 169, 182);    border-radius:0px;}";
const char kMenuClosed[] = "QToolButton{    border:0px;    border-right:1px solid rgb(50, 50, 50);    "
                           "background-color: rgba(255, 255, 255,0);    border-radius:0px;}";

// Log labels for sent one-channel messages and for incoming messages.
const PageEdit::EditLog kSystemSendLog{"sendSignal", lcSetup};
const PageEdit::EditLog kSystemEchoLog{"SystemWindows::onHandleUI", lcSetup};

} // namespace

SystemWindows::SystemWindows(QWidget* parent) : QWidget(parent), ui(new Ui_SystemWindows)
{
    ui->setupUi(this);
    // The about section stays in front until init picks it again through the menu.
    ui->stackedWidget->setCurrentWidget(ui->page_About);

    // The reset button's events pass through this object's eventFilter; m_resetTimer below is
    // single-shot and runs onLpressTimer when it expires.
    ui->toolButton_reset->installEventFilter(this);
    ui->widgetSig_Move->initEventFilter();

    m_menuGroup = new QButtonGroup(this);
    // Each entry's id is its menu value: allButtonSysGroupSlot switches on it, and shownView and
    // setSysGroupStyle look buttons up by it.
    const QList<QPair<QToolButton*, int>> menu{
        {ui->toolButton_Network, MenuNetwork},      {ui->toolButton_Language, MenuLanguage},
        {ui->toolButton_custom, MenuCustomLayer},   {ui->toolButton_About, MenuAbout},
        {ui->toolButton_AutoMix, MenuAutoMix},      {ui->toolButton_Signal, MenuSignal},
        {ui->toolButton_Spectrum, MenuAnalyser},    {ui->toolButton_customKey, MenuUserKeys},
        {ui->toolButton_Talkback, MenuTalkback},    {ui->toolButton_Dante, MenuAudioCard},
    };
    for (const auto& entry : menu)
        m_menuGroup->addButton(entry.first, entry.second);
    connect(m_menuGroup, &QButtonGroup::idClicked, this, &SystemWindows::allButtonSysGroupSlot);

    m_languageGroup = new QButtonGroup(this);
    // Only two choices, ids 0 and 1, although the setup texts know language values up to 2.
    m_languageGroup->addButton(ui->checkBox_E, 0);
    m_languageGroup->addButton(ui->checkBox_C, 1);
    connect(m_languageGroup, &QButtonGroup::idClicked, this, &SystemWindows::allButtonLanguageSlot);

    m_networkGroup = new QButtonGroup(this);
    // Ids 0..2 in the order IP, Sub, Gat.
    m_networkGroup->addButton(ui->toolButton_IP, 0);
    m_networkGroup->addButton(ui->toolButton_Sub, 1);
    m_networkGroup->addButton(ui->toolButton_Gat, 2);
    connect(m_networkGroup, &QButtonGroup::idClicked, this, &SystemWindows::allButtonNetSlot);

    // Each output button carries its bus's ChannelIndex.
    m_outputGroup = new QButtonGroup(this);
    const QList<QToolButton*> aux{ui->toolButton_SIG_AUX1, ui->toolButton_SIG_AUX2,  ui->toolButton_SIG_AUX3,
                                  ui->toolButton_SIG_AUX4, ui->toolButton_SIG_AUX5,  ui->toolButton_SIG_AUX6,
                                  ui->toolButton_SIG_AUX7, ui->toolButton_SIG_AUX8,  ui->toolButton_SIG_AUX9,
                                  ui->toolButton_SIG_AUX10, ui->toolButton_SIG_AUX11, ui->toolButton_SIG_AUX12};
    const QList<QToolButton*> exa{ui->toolButton_SIG_A_AUX1, ui->toolButton_SIG_A_AUX2, ui->toolButton_SIG_A_AUX3,
                                  ui->toolButton_SIG_A_AUX4, ui->toolButton_SIG_A_AUX5, ui->toolButton_SIG_A_AUX6,
                                  ui->toolButton_SIG_A_AUX7, ui->toolButton_SIG_A_AUX8};
    const QList<QToolButton*> exb{ui->toolButton_SIG_B_AUX1, ui->toolButton_SIG_B_AUX2, ui->toolButton_SIG_B_AUX3,
                                  ui->toolButton_SIG_B_AUX4, ui->toolButton_SIG_B_AUX5, ui->toolButton_SIG_B_AUX6,
                                  ui->toolButton_SIG_B_AUX7, ui->toolButton_SIG_B_AUX8};
    // Example: AUX3 sits at n = 2 and carries MsgDataToChData(CHANNEL_AUX, 2), the id
    // allButton_SignalGroup_SW receives when it is tapped.
    for (int n = 0; n < aux.size(); ++n)
        m_outputGroup->addButton(aux[n], MsgDataToChData(CHANNEL_AUX, static_cast<unsigned char>(n)));
    m_outputGroup->addButton(ui->toolButton_SIG_MAIN, MsgDataToChData(CHANNEL_MAIN, 0));
    // Both expansion lists are eight long; one loop over the size of exa adds the A and B buttons
    // for the same n.
    for (int n = 0; n < exa.size(); ++n) {
        m_outputGroup->addButton(exa[n], MsgDataToChData(CHANNEL_SLAVE_A_AUX, static_cast<unsigned char>(n)));
        m_outputGroup->addButton(exb[n], MsgDataToChData(CHANNEL_SLAVE_B_AUX, static_cast<unsigned char>(n)));
    }
    connect(m_outputGroup, &QButtonGroup::idClicked, this, &SystemWindows::allButton_SignalGroup_SW);

    m_fieldGroup = new QButtonGroup(this);
    m_fieldGroup->addButton(ui->toolButton_SIG_F1, 0);
    m_fieldGroup->addButton(ui->toolButton_SIG_G1, 1);
    connect(m_fieldGroup, &QButtonGroup::idClicked, this, &SystemWindows::allButt_SignalGroup_EDIT);

    m_typeGroup = new QButtonGroup(this);
    // The ids do not follow the button names: type2 is 0, type3 is 1 and type1 is 2, and
    // allButton_SignalGroup_type gets only the id.
    m_typeGroup->addButton(ui->toolButton_type2, 0);
    m_typeGroup->addButton(ui->toolButton_type3, 1);
    m_typeGroup->addButton(ui->toolButton_type1, 2);
    connect(m_typeGroup, &QButtonGroup::idClicked, this, &SystemWindows::allButton_SignalGroup_type);

    // qOverload picks which of this page's two sigWrite signals each sub-page feeds: a SendPack
    // from the audio card page, a QByteArray from the user keys page.
    connect(ui->page_Dante, &DDanteView::sigWrite, this, qOverload<SendType, SendPack>(&SystemWindows::sigWrite));
    connect(ui->page_CutomKey, &DCustomKeyView::sigWrite, this,
            qOverload<SendType, QByteArray>(&SystemWindows::sigWrite));
    // These sub-pages' edits leave the console as this page's sigDataChange.
    connect(ui->page_Dante, &DDanteView::sigDataChange, this, &SystemWindows::sigDataChange);
    connect(ui->page_Talkback, &TalkbackWindows::sigDataChange, this, &SystemWindows::sigDataChange);
    connect(ui->page_spectrum, &SpectrumWindows::sigDataChange, this, &SystemWindows::sigDataChange);
    connect(ui->page_RecordCtl, &DRecordControlView::sigDataChange, this, &SystemWindows::sigDataChange);
    // A custom layer change becomes a CTL_CUSTOM_CH_CHANGE for the current channel in
    // onCustomizeLayerChange.
    connect(ui->page_custom, &DCustomizeLayerView::sigCustomizeLayerChange, this,
            &SystemWindows::onCustomizeLayerChange);

    // Expansion inputs start hidden in the custom layer, user key and auto-mix pages until
    // showExpand.
    hideExpand();

    m_resetTimer = new QTimer(this);
    m_resetTimer->setObjectName(QStringLiteral("longPressTimer"));
    m_resetTimer->setSingleShot(true);
    connect(m_resetTimer, &QTimer::timeout, this, &SystemWindows::onLpressTimer);

    // The language section and its entry stay hidden; the section still works.
    ui->toolButton_Language->hide();
    ui->widget_language->hide();
}

SystemWindows::~SystemWindows()
{
    delete ui;
}

void SystemWindows::init()
{
    setText();
    // Opening always lands on About, which reloads its section through openSettings.
    allButtonSysGroupSlot(MenuAbout);
}

void SystemWindows::setView(int num)
{
    // Same as a menu tap: an unknown num still becomes m_menu but leaves the shown section
    // unchanged.
    allButtonSysGroupSlot(num);
}

QString SystemWindows::shownView() const
{
    const QAbstractButton* entry = m_menuGroup->button(m_menu);
    // Empty when m_menu names no menu button.
    return entry ? entry->objectName() : QString();
}

void SystemWindows::setSysGroupStyle(int id, const QString& style)
{
    if (QAbstractButton* button = m_menuGroup->button(id))
        button->setStyleSheet(style);
}

void SystemWindows::allButtonSysGroupSlot(int num)
{
    // The old entry is restyled before m_menu is overwritten, since afterwards it could no longer
    // be found.
    setSysGroupStyle(m_menu, QLatin1String(kMenuClosed));
    m_menu = num;
    setSysGroupStyle(num, QLatin1String(kMenuOpened));
    // Every section starts with no encoder target, so the encoder stops driving whatever the
    // previous section gave it.
    comCon::setClickParam(comCon::ENCODER_NONE, -1);
    switch (num) {
    // These three share the about page; openSettings refills it.
    case MenuNetwork:
    case MenuLanguage:
    case MenuAbout:
        openSettings();
        ui->stackedWidget->setCurrentWidget(ui->page_About);
        break;
    case MenuCustomLayer:
        // Each sub-page's init runs before it is shown, so it is redrawn from the current state.
        ui->page_custom->init();
        ui->stackedWidget->setCurrentWidget(ui->page_custom);
        break;
    case MenuAutoMix:
        ui->page_RecordCtl->init();
        ui->stackedWidget->setCurrentWidget(ui->page_RecordCtl);
        break;
    case MenuSignal:
        openGenerator();
        ui->stackedWidget->setCurrentWidget(ui->page_Signal);
        break;
    case MenuAnalyser:
        ui->page_spectrum->init();
        ui->stackedWidget->setCurrentWidget(ui->page_spectrum);
        break;
    case MenuUserKeys:
        ui->page_CutomKey->init();
        ui->stackedWidget->setCurrentWidget(ui->page_CutomKey);
        break;
    case MenuTalkback:
        ui->page_Talkback->init();
        ui->stackedWidget->setCurrentWidget(ui->page_Talkback);
        break;
    case MenuAudioCard:
        ui->page_Dante->init();
        ui->stackedWidget->setCurrentWidget(ui->page_Dante);
        break;
    // An unknown id changes only the styles and m_menu.
    default: break;
    }
}

void SystemWindows::setText()
{
    const QVector<PageCaption> captions{
        {ui->toolButton_Network, "Network", "网络", "網絡"},
        {ui->toolButton_Language, "Language", "语言", "語言"},
        {ui->toolButton_custom, "CustomLayer", "自定义层", "自定義層"},
        {ui->toolButton_About, "About", "关于本机", "關於本機"},
        {ui->toolButton_AutoMix, "AutoMix", "自动混音", "自動混音"},
        {ui->toolButton_Signal, "SignalGenerator", "信号发生器", "信號發生器"},
        {ui->toolButton_Spectrum, "RTA", "频谱", "頻譜"},
        {ui->toolButton_customKey, "UserKey", "自定义按键", "自定義按鍵"},
        {ui->toolButton_Talkback, "Talkback", "对讲话筒", "對講話筒"},
        {ui->toolButton_Dante, "Audio Card", "音频卡", "音頻卡"},
        {ui->label_Title, " System settings", " 系统设置", " 系統設置"},
        {ui->label_signal_title, "SignalGenerator", "信号发生器", "信號發生器"},
        {ui->label_sig_output, "Output CH:", "输出通道:", "輸出通道:"},
        {ui->label_SIG_G_T, "Gain(dB) :", "增益(dB) :", "增益(dB) :"},
        {ui->label_SIG_F_T, "Freq(Hz) :", "频率(Hz) :", "頻率(Hz) :"},
        {ui->label_language_title, "Language Choose", "语言选择", "語言選擇"},
        {ui->label_about_title, "About", "关于本机", "關於本機"},
        {ui->label_Net_title, "Network", "网络", "網絡"},
        {ui->checkBox_E, "English", "英文", "英文"},
        {ui->checkBox_C, "Chinese", "中文", "中文"},
    };
    // Each caption row is written in the console's language by PageCaptions::write.
    PageCaptions::write(captions, comCon::SysData.language);
}

void SystemWindows::showExpand()
{
    // Only these three sub-pages offer expansion inputs.
    ui->page_custom->showExpand();
    ui->page_CutomKey->showExpand();
    ui->page_RecordCtl->showExpand();
}

void SystemWindows::hideExpand()
{
    ui->page_custom->hideExpand();
    ui->page_CutomKey->hideExpand();
    ui->page_RecordCtl->hideExpand();
}

void SystemWindows::close()
{
    hide();
    // hide comes first, then sigHide tells listeners the page is gone.
    emit sigHide();
}

bool SystemWindows::showsSpectrum() const
{
    return ui->stackedWidget->currentWidget() == ui->page_spectrum;
}

void SystemWindows::spectrumChanged(const FrequencySpectrum& spectrum)
{
    // Spectra that arrive while another section is shown are dropped.
    if (showsSpectrum())
        ui->page_spectrum->updateSpectrum(spectrum);
}

void SystemWindows::onCustomizeLayerChange()
{
    const unionCH current = comCon::getCurrentCH();
    // Announces the current channel with value -1 after a custom layer change.
    sendSignal(CTL_CUSTOM_CH_CHANGE, current.type, current.num, -1);
}

void SystemWindows::sendSignal(int ctl, int type, int number, int value)
{
    PageEdit::announce(this, PageEdit::message(ctl, type, number, value), kSystemSendLog);
}

// Two-channel message: both pairs are cut to unsigned char, and it is logged here because this
// announce call gets no log label.
void SystemWindows::sendSignal(int ctl, int type, int number, int type2, int number2)
{
    const unionCH ch(static_cast<unsigned char>(type), static_cast<unsigned char>(number));
    const unionCH ch2(static_cast<unsigned char>(type2), static_cast<unsigned char>(number2));
    qCDebug(lcSetup) << "sendSignal" << ctl << type << number << type2 << number2;
    PageEdit::announce(this, PageEdit::message(ctl, ch, ch2));
}

// --- incoming messages --------------------------------------------------------------

void SystemWindows::onHandleUI(SendType send, const MessageCtl& msg)
{
    // Every route is AnyChannel, so only the control decides the handler; auto-mix, record and
    // play route messages all go to the auto-mix page.
    static const SystemRoute routes[] = {
        {CTL_SIGNAL_GEN, UiScope::AnyChannel, &SystemWindows::onGeneratorType},
        {CTL_AUTO_MIX_SW, UiScope::AnyChannel, &SystemWindows::onAutoMix},
        {CTL_AUTO_MIX_GROUP, UiScope::AnyChannel, &SystemWindows::onAutoMix},
        {CTL_AUTO_MIX, UiScope::AnyChannel, &SystemWindows::onAutoMix},
        {CTL_TALKBACK_SW, UiScope::AnyChannel, &SystemWindows::onTalkback},
        {CTL_TALKBACK_VOL, UiScope::AnyChannel, &SystemWindows::onTalkback},
        {CTL_RECORD_ROUTE, UiScope::AnyChannel, &SystemWindows::onAutoMix},
        {CTL_PLAY_ROUTE, UiScope::AnyChannel, &SystemWindows::onAutoMix},
        {CTL_LANGUAGE, UiScope::AnyChannel, &SystemWindows::onLanguage},
        {CTL_ALL_UPDATE, UiScope::AnyChannel, &SystemWindows::onReloadAll},
        {CTL_MUTE, UiScope::AnyChannel, &SystemWindows::onGeneratorMute},
        {CTL_EQ_FREQ, UiScope::AnyChannel, &SystemWindows::onGeneratorValue},
        {CTL_GAIN, UiScope::AnyChannel, &SystemWindows::onGeneratorValue},
        {CTL_SEND_TO_CH, UiScope::AnyChannel, &SystemWindows::onSendToChannel},
    };
    PageEdit::logMessage(msg, kSystemEchoLog);
    // Kept before routing so that onReloadAll and onSendToChannel can pass the original sender to
    // the audio card page.
    m_echoOrigin = send;
    routeUi(this, routes, msg, unionCH());
}

void SystemWindows::onAutoMix(const MessageCtl& msg)
{
    ui->page_RecordCtl->onHandleUI(msg);
}

void SystemWindows::onTalkback(const MessageCtl& msg)
{
    ui->page_Talkback->onHandleUI(msg);
}

void SystemWindows::onLanguage(const MessageCtl&)
{
    setText();
    // Re-running the shown entry makes its sub-page init again and redraw in the new language.
    allButtonSysGroupSlot(m_menu);
}

void SystemWindows::onReloadAll(const MessageCtl& msg)
{
    // A full reload reaches only the audio card page, with the original sender, and the auto-mix
    // page, redrawn from the image.
    ui->page_Dante->onHandleUI(m_echoOrigin, msg);
    ui->page_RecordCtl->init();
}

void SystemWindows::onSendToChannel(const MessageCtl& msg)
{
    // A generator output, whichever side names the generator, goes no
    // further; a routing-grid cell goes to the grid.
    if (msg.CH.type == CHANNEL_SIGNAL_GEN || msg.CH2.type == CHANNEL_SIGNAL_GEN) {
        // The side that is not the generator names the output: with CH the generator and CH2 aux
        // 3, the id comes from aux 3.
        const int id = generatorOutputOf(msg.CH.type == CHANNEL_SIGNAL_GEN ? msg.CH2 : msg.CH);
        // When generatorOutputOf returns a negative id, nothing is restyled.
        if (id >= 0)
            SignalOutStyle(id);
        return;
    }
    // Other send messages go to the audio card page only when either side is an audio card
    // channel; the rest are ignored.
    if (msg.CH.type == CHANNEL_DANTE || msg.CH2.type == CHANNEL_DANTE)
        ui->page_Dante->onHandleUI(m_echoOrigin, msg);
}
