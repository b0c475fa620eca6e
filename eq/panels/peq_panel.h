#pragma once

// What every EQ panel of a channel or bus page has in common: the response
// curve, the EQ switch, the restore button, the two cut-type boxes and the
// two cut-frequency buttons, their captions, and the way an edit travels.
//
// A panel edits the EQ block of the channel it is bound to in place and then
// announces the change through the pending-message gate (sigDataChange, origin
// "SEND_UI"). It does not redraw its own edits: the control core echoes the
// message, and the page hands it back through the setters, which redraw from
// the record. Only the selection, a touched switch or box, and a graphic
// fader's label change at once.

#include "core/comcon_types.h"
#include "widgets/touchareafilter.h"

#include <QString>
#include <QWidget>

class CTouchViewPEQ;
class FrequencySpectrum;
class QLabel;
class QToolButton;
class SwitchButton;
class ZMComboBox;
struct StrPEQ;

class PeqPanel : public QWidget {
    Q_OBJECT
public:
    // Keys of the two cut filters wherever a band number may stand.
    static constexpr int HighPass = 100;
    static constexpr int LowPass = 200;

    // The seven cut types, by code (the row of a type box).
    static QStringList cutTypeNames();
    // The questions of the restore and mode buttons in a UI language; empty
    // for a language other than 0, 1 and 2.
    static QString restoreQuestion(int language);
    static QString modeQuestion(int language);
    // Value texts: gain "0.5dB", "-12dB"; Q "0.7", "15.0"; frequency "1000Hz";
    // a graphic fader's gain "1.2dB", "0.0dB".
    static QString gainText(int gain);
    static QString qText(int q);
    static QString frequencyText(qint32 hertz);
    static QString faderGainText(int gain);

    unionCH channel() const { return m_channel; }

    // One band or cut (HighPass, LowPass) changed: frequency, raw gain, raw
    // Q. A number the panel has no band for changes nothing.
    virtual void setGQF(int band, int F, int G, int Q) = 0;
    // A selection made elsewhere: a band, a cut or none (negative).
    virtual void setSelectBand(int band) = 0;
    void setSw(int sw);
    // Cut type changed (which 100 high-pass, 200 low-pass): the curve draws
    // `type`, the type box shows the row the record holds.
    void setTyleHL(int which, int type);
    void setSpectrumSW(bool on);
    void setSpectrumHighlight(int highlight);
    void spectrumChanged(const FrequencySpectrum& spectrum);

signals:
    void sigDataChange(SendType send, MessageCtl ctl);

protected slots:
    // A drag or long press on the curve: the band's or cut's value is
    // written, the selection follows, then the change is announced.
    void onEQDataChange(int num, int F, int Q, int G);
    void on_widget_EQ_SW_checkedChanged(bool on);
    void on_Button_Restore_clicked();
    void on_toolButton_H_Type_sigCurrentIndexChange(int index);
    void on_toolButton_L_Type_sigCurrentIndexChange(int index);

protected:
    // The widgets of a panel's form that this class works with.
    struct CommonWidgets {
        CTouchViewPEQ* curve;
        SwitchButton* eqSwitch;
        QToolButton* restore;
        QLabel* title;
        ZMComboBox* highType;
        ZMComboBox* lowType;
        QToolButton* highPassFrequency;
        QToolButton* lowPassFrequency;
        QLabel* highTypeCaption;
        QLabel* highFrequencyCaption;
        QLabel* lowTypeCaption;
        QLabel* lowFrequencyCaption;
    };

    // Every panel's form names these widgets alike.
    template <class Form>
    static CommonWidgets commonWidgetsOf(const Form* ui)
    {
        return {ui->widget_EQ,        ui->widget_EQ_SW,      ui->Button_Restore,   ui->label_title,
                ui->toolButton_H_Type, ui->toolButton_L_Type, ui->toolButton_HPF_F, ui->toolButton_LPF_F,
                ui->label_HT,          ui->label_HF,          ui->label_LT,         ui->label_LF};
    }

    // `name` tags the panel's log lines ("PeqView5").
    PeqPanel(const char* name, QWidget* parent);
    ~PeqPanel() override;

    // Called once the form is built: colours of the switch and the curve,
    // the analyser's bars, the type boxes and the touch areas of the cuts.
    void setUpCommon(const CommonWidgets& widgets);
    const CommonWidgets& common() const { return m_common; }
    const char* name() const { return m_name; }

    // The bound channel's EQ block; null while no channel with a record is
    // bound, so nothing reads or writes outside the image's records.
    StrPEQ* block() const;
    int channelIndex() const;
    void bindChannel(unionCH ch) { m_channel = ch; }

    // Whether the panel has band `n` (0..bands-1).
    virtual bool hasBand(int n) const = 0;
    // The selection step: a band, a cut (100, 200) or none, from the curve,
    // the page or a curve edit.
    virtual void setSelectChange(int n) = 0;

    // The analyser overlay as the console's settings have it; a panel may
    // keep it off for its channel.
    virtual bool overlayAllowed() const { return true; }
    void applyOverlaySettings();

    // Title, restore, and the captions of the cut controls in the current
    // UI language.
    void setCommonTexts();
    // The type boxes show the rows the record holds, silently.
    void showCutTypes(const StrPEQ& peq);
    void showCutFrequency(int which, qint32 hertz);

    // Announces an edit of the bound channel, or of `ch`.
    void sendSignal(int ctl, int value);
    void sendSignal(int ctl, unionCH ch, int value);
    // CTL_EQ_SELECT for the bound channel (a button was pressed) or for the
    // console's current channel (the selection came from the curve or the
    // page), when comCon::EQ_Band differs from `band`; EQ_Band takes it.
    void publishBand(int band, bool forBoundChannel);

    // Asks the restore question; true for yes.
    bool confirm(const QString& question) const;

    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    TouchAreaFilter m_touchAreas;

private:
    const char* m_name;
    unionCH m_channel;
    CommonWidgets m_common{};
};
