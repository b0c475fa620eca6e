#pragma once

// The real-time analyser: the spectrum of one channel as 90 bars from 16 Hz
// to 24 kHz. The operator picks the analysed channel among the 34 inputs,
// returns and buses, switches the display, chooses the pick-off point (pre or
// post, not stored), the peak highlight and one of three bar colours. The
// switch, highlight and colour are console-wide: they drive the analyser
// overlay of every EQ editor too, and are stored with the other settings.
//
// The analysed channel lives only in the page: choosing one tells the DSP
// what to deliver and leaves the console's current channel alone.

#include "core/comcon_types.h"

#include <QWidget>

class FrequencySpectrum;
class QAbstractButton;
class QButtonGroup;
class Ui_SpectrumWindows;

class SpectrumWindows : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBars = 90;
    static constexpr double kLowestHz = 16.0;
    static constexpr double kHighestHz = 24000.0;

    explicit SpectrumWindows(QWidget* parent = nullptr);
    ~SpectrumWindows() override;

    // Takes the analysed channel from the console's current one, the stored
    // settings into the controls, and shows the spectrum.
    void init();
    // One spectrum into the bars.
    void updateSpectrum(const FrequencySpectrum& spectrum);
    void setText();
    // The name of channel `index` (0..33) on the source button; any other
    // index leaves it.
    void setCurrnetCH(int index);
    // Checks colour choice `number` (1..3); any other number changes nothing.
    void setSpectrumColor(int number);
    // The channel button of ChannelIndex `index`, null outside 0..33.
    QAbstractButton* findButton(int index) const;

    // ChannelIndex of the analysed channel; -1 when the current channel at
    // opening had none.
    int analysedChannel() const { return m_analysed; }

signals:
    void sigDataChange(SendType send, MessageCtl msg);

protected slots:
    void allButtonSlot_Color(int num);
    void allButton_RTA_CH_Group_SW(int CH);
    void on_widget_RTA_SW_checkedChanged(bool SW);

private slots:
    void on_toolButton_Rta_CH_clicked();
    void on_toolButton_Rta_Pre_clicked();
    void on_toolButton_Highlight_clicked();

private:
    void sendSignal(int ctl, int type, int number, int value);
    void sendSignal(int ctl, unionCH ch, int value);
    // Marks or unmarks the analysed channel's button.
    void markAnalysed(bool marked);
    void showPickOff();

    Ui_SpectrumWindows* ui;
    int m_analysed = 0;
    QButtonGroup* m_channelGroup;
    QButtonGroup* m_colourGroup;
};
