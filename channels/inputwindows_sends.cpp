// The sends sub-page: the send columns of the two effect returns, the AUX
// buses, the expansion AUX buses and the matrices, and the main buttons. A
// fader move writes the level byte and announces it; the labels, buttons
// and strip bars follow on the echo.

#include "channels/inputwindows.h"

#include "ui_inputwindows.h"

#include "channels/channels_log.h"

#include "core/comcon_gate.h"
#include "core/comcon_image_access.h"
#include "devices/comcon_surface.h"
#include "widgets/button_styles.h"
#include "widgets/cs_slider.h"

namespace {

constexpr int kFirstFxSend = 19;
constexpr int kFirstAuxSend = 21;
constexpr int kAuxBuses = 12;
constexpr int kFirstMatrixSend = 82;
constexpr int kMatrices = 8;

} // namespace

void InputWindows::setUpSends()
{
    const auto fader = [this](const QString& name) {
        auto* found = findChild<CS_Slider*>(name);
        Q_ASSERT_X(found, "InputWindows", qPrintable(name));
        return found;
    };
    const auto label = [this](const QString& name) { return findChild<QLabel*>(name); };
    const auto button = [this](const QString& name) { return findChild<QAbstractButton*>(name); };

    // The columns by the ChannelIndex of their destination.
    QVector<SendColumn> columns;
    for (int n = 1; n <= kMatrices; ++n)
        columns.append({kFirstMatrixSend + n - 1, fader(QStringLiteral("verticalSlider_Matrix_%1").arg(n)),
                        label(QStringLiteral("label_V_Matrix_%1").arg(n)), nullptr});
    columns.append({kFirstFxSend, ui->verticalSlider_F1, ui->label_FX1_V, nullptr});
    columns.append({kFirstFxSend + 1, ui->verticalSlider_F2, ui->label_FX2_V, nullptr});
    struct Family {
        int firstId;
        int count;
        const char* name;   // the object names' infix
    };
    const Family families[] = {{kFirstAuxSend, kAuxBuses, ""}, {50, 8, "EXA_"}, {74, 8, "EXB_"}};
    for (const Family& family : families) {
        const QString infix = QLatin1String(family.name);
        for (int n = 1; n <= family.count; ++n)
            columns.append({family.firstId + n - 1, fader(QStringLiteral("verticalSlider_%1A%2").arg(infix).arg(n)),
                            label(QStringLiteral("label_%1A%2_V").arg(infix).arg(n)),
                            button(QStringLiteral("toolButton_%1A%2").arg(infix).arg(n))});
    }
    addSendColumns(columns);
    // The effect returns' buttons open the return's page.
    addSendButton(kFirstFxSend, ui->toolButton_Enter_Fx1);
    addSendButton(kFirstFxSend + 1, ui->toolButton_Enter_Fx2);
}

void InputWindows::Init_CHSendPage()
{
    qCDebug(lcChannels) << "InputWindows::Init_CHSendPage()" << int(CurrentCH.type) << int(CurrentCH.num);
    FaderMode();
    const StrCH* rec = record();
    if (!rec)
        return;
    comCon::TButtonSW_2(ui->toolButton_Send_L, rec->mainL);
    comCon::TButtonSW_2(ui->toolButton_Send_R, rec->mainR);
    for (int n = 0; n < kMatrices; ++n)
        setMatrixVol(kFirstMatrixSend + n, rec->matrixSend[n]);
    refreshSendTexts();
}

void InputWindows::FaderMode()
{
    m_sendFocus.clear();
    const StrGlobal& global = comCon::global();
    const int bus = global.sendsBus;
    if (global.faderMode == comCon::FADER_AUX_SENDS) {
        const int aux = bus >= 0 && bus < kAuxBuses ? bus : 0;
        comCon::setClickParam(EncoderAuxSend, aux);
        comCon::setClickCH(CurrentCH, unionCH(CHANNEL_AUX, static_cast<unsigned char>(aux)));
        m_sendFocus.select(kFirstAuxSend + aux);
        ui->tabWidget->setCurrentWidget(ui->tab_ToAux);
    } else if (global.faderMode == comCon::FADER_FX_SENDS) {
        // A bus beyond the two effect returns (an AUX bus a press chose while
        // the faders carried AUX sends) stands for the first return.
        const int fx = bus == 1 ? 1 : 0;
        comCon::setClickParam(EncoderFxSend, fx);
        comCon::setClickCH(CurrentCH, unionCH(CHANNEL_FX, static_cast<unsigned char>(fx)));
        m_sendFocus.select(kFirstFxSend + fx);
        ui->tabWidget->setCurrentWidget(ui->tab_ToFx);
    }
}
