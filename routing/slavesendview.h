#pragma once

// The send panels towards an expansion unit: a PFL button, eight outputs and
// two effect sends. SlaveSendView shows the outputs as buttons and the effect
// sends as faders; SlaveSendViewVol shows all ten sends as faders on a row
// scrolled sideways and keeps only the PFL as a button.
//
// Neither panel touches the parameter image or sends a message: it reports
// what the operator touched by control number (buttons: PFL 0, outputs 1..8;
// faders: effect sends 0 and 1, outputs 10..17) and a host reads the values
// and writes the value texts through the accessors.

#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QSignalMapper;
class QSlider;
class QToolButton;

namespace Ui {
class SlaveSendView;
class SlaveSendViewVol;
} // namespace Ui

// What both panels share: the control numbers, the reports, the value texts
// and the touches that end at the panel.
class SlaveSendPanel : public QWidget {
    Q_OBJECT
public:
    ~SlaveSendPanel() override;

    // The fader or button with that control number, or null.
    QSlider* Slider(int number) const;
    QToolButton* toolButton(int number) const;
    // The value text under the fader with that number; another number does
    // nothing.
    void setSliderText(int number, const QString& text);
    // Hides or shows the two effect sends.
    virtual void setHideFxView(bool hide) = 0;
    // Captions in language 0 or 1; another language changes nothing.
    virtual void setText(int language) = 0;
    void connectSliderValue(QSlider* slider, QSignalMapper* mapper, int number);

signals:
    void sigSliderMapped(int number);
    void sigToolButton(int number);

protected:
    // `outputFaders`: the outputs are faders (10..17), not buttons.
    SlaveSendPanel(bool outputFaders, QWidget* parent);
    // Called once the form is built: every fader reports its number while
    // dragged, every button (PFL first, then the outputs the panel has as
    // buttons) its number when tapped.
    void connectControls(const QList<QToolButton*>& buttons);
    // The captions both panels share; `outputs` are the output buttons or
    // the output strips' caption labels.
    static void writeCaptions(int language, QLabel* fx1, QLabel* fx2, QAbstractButton* pfl,
                              const QList<QWidget*>& outputs);

    // Touches that reach the panel itself end here, not in its host.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* valueLabel(int number) const;

    bool m_outputFaders;
    std::unique_ptr<QSignalMapper> m_sliderMapper;
    std::unique_ptr<QButtonGroup> m_buttonGroup;
};

class SlaveSendView : public SlaveSendPanel {
    Q_OBJECT
public:
    explicit SlaveSendView(QWidget* parent = nullptr);
    ~SlaveSendView() override;

    void setHideFxView(bool hide) override;
    void setText(int language) override;

private:
    Ui::SlaveSendView* ui;
};

class SlaveSendViewVol : public SlaveSendPanel {
    Q_OBJECT
public:
    explicit SlaveSendViewVol(QWidget* parent = nullptr);
    ~SlaveSendViewVol() override;

    void setHideFxView(bool hide) override;
    void setText(int language) override;

private:
    Ui::SlaveSendViewVol* ui;
};
