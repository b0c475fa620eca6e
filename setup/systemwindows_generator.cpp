// The signal generator: its type, level, frequency, mute and the 29 buses it
// can feed, all in the generator's area of the image. Every edit is announced
// and shown when its echo comes back; the front-panel encoder turns the field
// last touched.

#include "setup/systemwindows.h"

#include "ui_systemwindows.h"

#include "setup/setup_log.h"

#include "core/comcon_convert.h"
#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "core/comcon_tables.h"
#include "core/comcon_text.h"
#include "core/encoder_targets.h"
#include "widgets/button_styles.h"
#include "widgets/pagecaptions.h"

#include <QButtonGroup>

namespace {

// Values held in the generator type byte of the image; SignalType pairs SineWave with
// toolButton_type2, WhiteNoise with toolButton_type3 and PinkNoise with toolButton_type1.
enum GeneratorType { SineWave = 0, WhiteNoise = 1, PinkNoise = 2 };
// Field ids passed to allButt_SignalGroup_EDIT and from there to the encoder as its target on the
// generator.
enum GeneratorField { FrequencyField = 0, GainField = 1 };

// The two looks differ only in border colour. Only the field the encoder turns gets the focus
// look.
const char kFieldPlain[] = "QToolButton{    border:1px solid rgb(255, 255, 255);    border-radius:6px;}";
const char kFieldFocus[] = "QToolButton{    border:1px solid rgb(0, 0, 255);    border-radius:6px;}";

// Shared text ids of the output captions.
constexpr int kTextMute = 7;
constexpr int kGeneratorTextMain = 24;
constexpr int kGeneratorTextAux = 6;

// The switch byte of the generator's output to a bus, null for a bus it does
// not feed.
unsigned char* outputSwitch(unionCH bus)
{
    // Maps a bus to its switch byte by bus kind and index: aux 0 to 11, main 0 only, and aux 0 to
    // 7 on each slave, 29 buses in all. Aux number 12 or main number 1 gives null, and callers
    // treat that as a bus the generator does not feed.
    StrGlobal& area = comCon::global();
    switch (bus.type) {
    case CHANNEL_AUX: return bus.num < 12 ? &area.genToAux[bus.num] : nullptr;
    case CHANNEL_MAIN: return bus.num == 0 ? &area.genToMain : nullptr;
    case CHANNEL_SLAVE_A_AUX: return bus.num < 8 ? &area.genToExaAux[bus.num] : nullptr;
    case CHANNEL_SLAVE_B_AUX: return bus.num < 8 ? &area.genToExbAux[bus.num] : nullptr;
    default: return nullptr;
    }
}

// The three echo handlers below ignore any echo whose channel is not the generator's.
bool isGenerator(const MessageCtl& msg)
{
    return msg.CH.type == CHANNEL_SIGNAL_GEN;
}

} // namespace

// A fed bus gets its MsgDataToChData code as its button id. Any other bus gets -1, so callers can
// skip it.
int SystemWindows::generatorOutputOf(unionCH bus)
{
    return outputSwitch(bus) ? MsgDataToChData(bus) : -1;
}

// This is null when no button carries the id.
QToolButton* SystemWindows::generatorOutputButton(int id) const
{
    return qobject_cast<QToolButton*>(m_outputGroup->button(id));
}

void SystemWindows::Signal_SetText()
{
    // Each caption is picked by SysData.language.
    PageCaptions::write({{ui->toolButton_type1, "PinkNoise", "粉红噪声", "粉紅噪聲"},
                         {ui->toolButton_type2, "SineWave", "正弦波", "正弦波"},
                         {ui->toolButton_type3, "WhiteNoise", "白噪声", "白噪聲"},
                         {ui->label_sig_output, "OUTPUT:", "输出通道:", "輸出通道:"}},
                        comCon::SysData.language);
    ui->toolButton_Mute->setText(comCon::set_text(kTextMute));
    ui->toolButton_SIG_MAIN->setText(comCon::set_text(kGeneratorTextMain));
    const QString aux = comCon::set_text(kGeneratorTextAux);
    // Each output button's id decodes back to its bus, and the number is 1-based. Aux number 0
    // gets the aux text plus "1", and slave B aux number 3 gets "EXB-" plus the aux text plus "4".
    // The main button is not matched here and keeps the caption set just above.
    for (QAbstractButton* button : m_outputGroup->buttons()) {
        const unionCH bus = ChDataToMsgData(m_outputGroup->id(button));
        const QString number = QString::number(bus.num + 1);
        if (bus.type == CHANNEL_AUX)
            button->setText(aux + number);
        else if (bus.type == CHANNEL_SLAVE_A_AUX)
            button->setText(QStringLiteral("EXA-") + aux + number);
        else if (bus.type == CHANNEL_SLAVE_B_AUX)
            button->setText(QStringLiteral("EXB-") + aux + number);
    }
}

// Redraws the whole generator from the global area each time it opens. It ends with the gain field
// focused, which also points the encoder at gain.
void SystemWindows::openGenerator()
{
    Signal_SetText();
    const StrGlobal& area = comCon::global();
    comCon::Update_Mute(ui->toolButton_Mute, area.genMute);
    SignalType(area.genType);
    for (QAbstractButton* button : m_outputGroup->buttons())
        SignalOutStyle(m_outputGroup->id(button));
    setSignalValue();
    allButt_SignalGroup_EDIT(GainField);
}

void SystemWindows::SignalType(int type)
{
    // Every type button is first switched off (0), then the one whose value equals `type` is lit
    // with 127. A type outside the three leaves none lit.
    const QList<QPair<int, QToolButton*>> buttons{
        {SineWave, ui->toolButton_type2}, {WhiteNoise, ui->toolButton_type3}, {PinkNoise, ui->toolButton_type1}};
    for (const auto& button : buttons)
        comCon::TButtonSW_2(button.second, 0);
    for (const auto& button : buttons) {
        if (button.first == type)
            comCon::TButtonSW_2(button.second, 127);
    }
    // Only a sine wave has a frequency.
    ui->label_SIG_F_T->setVisible(type == SineWave);
    ui->toolButton_SIG_F1->setVisible(type == SineWave);
    // The focus goes back to gain, so the encoder never stays on a frequency field that was just
    // hidden.
    allButt_SignalGroup_EDIT(GainField);
}

void SystemWindows::SignalOutStyle(int id)
{
    // Nothing changes unless both the button and its bus's switch byte exist. An id for a bus the
    // generator does not feed leaves the button as it was.
    QToolButton* button = generatorOutputButton(id);
    const unsigned char* on = outputSwitch(ChDataToMsgData(id));
    if (button && on)
        comCon::TButtonSW_2(button, *on);
}

void SystemWindows::setSignalValue()
{
    const StrGlobal& area = comCon::global();
    // The frequency is shown as a whole unsigned number; the level goes through SignalString_Vol.
    ui->toolButton_SIG_F1->setText(QString::number(quint32(area.genFreq)));
    ui->toolButton_SIG_G1->setText(SignalString_Vol(area.genLevel));
    qCDebug(lcSetup) << "SystemWindows::setSignalValue Gain" << area.genLevel;
}

void SystemWindows::allButton_SignalGroup_type(int num)
{
    StrGlobal& area = comCon::global();
    // Choosing the current type sends nothing. Otherwise the byte is stored, then announced. The
    // buttons change only when the echo reaches onGeneratorType.
    if (area.genType == num)
        return;
    area.genType = static_cast<unsigned char>(num);
    sendSignal(CTL_SIGNAL_GEN, CHANNEL_SIGNAL_GEN, 0, -1);
}

void SystemWindows::on_toolButton_Mute_clicked()
{
    // Shift_SW toggles the mute byte in place before the message is sent. The button is redrawn by
    // onGeneratorMute on the echo.
    comCon::Shift_SW(&comCon::global().genMute);
    sendSignal(CTL_MUTE, CHANNEL_SIGNAL_GEN, 0, -1);
}

void SystemWindows::allButt_SignalGroup_EDIT(int num)
{
    // Both fields are reset first, so at most one shows focus.
    ui->toolButton_SIG_F1->setStyleSheet(QLatin1String(kFieldPlain));
    ui->toolButton_SIG_G1->setStyleSheet(QLatin1String(kFieldPlain));
    // A negative id clears the focus look and leaves the encoder's target unchanged.
    if (num < 0)
        return;
    comCon::setClickParam(comCon::ENCODER_GENERATOR, num);
    if (num == FrequencyField)
        ui->toolButton_SIG_F1->setStyleSheet(QLatin1String(kFieldFocus));
    else if (num == GainField)
        ui->toolButton_SIG_G1->setStyleSheet(QLatin1String(kFieldFocus));
}

void SystemWindows::allButton_SignalGroup_SW(int num)
{
    // The clicked button's id decodes to its bus. A bus with no switch byte is ignored, and no
    // message is sent.
    const unionCH bus = ChDataToMsgData(num);
    unsigned char* on = outputSwitch(bus);
    if (!on)
        return;
    comCon::Shift_SW(on);
    // This is the two-channel message: the bus is the destination and generator channel 0 is the
    // source. The button is not redrawn here.
    sendSignal(CTL_SEND_TO_CH, bus.type, bus.num, CHANNEL_SIGNAL_GEN, 0);
}

// --- echoes -------------------------------------------------------------------------

void SystemWindows::onGeneratorType(const MessageCtl& msg)
{
    // The echo redraws from the global area, not from values in `msg`.
    if (isGenerator(msg))
        SignalType(comCon::global().genType);
}

void SystemWindows::onGeneratorMute(const MessageCtl& msg)
{
    if (isGenerator(msg))
        comCon::Update_Mute(ui->toolButton_Mute, comCon::global().genMute);
}

void SystemWindows::onGeneratorValue(const MessageCtl& msg)
{
    if (isGenerator(msg))
        setSignalValue();
}
