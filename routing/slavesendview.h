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

class SlaveSendView : public QWidget {
    Q_OBJECT
public:
    explicit SlaveSendView(QWidget* parent = nullptr);
    ~SlaveSendView() override;

    // The fader or button with that control number, or null.
    QSlider* Slider(int number) const;
    QToolButton* toolButton(int number) const;
    // The value text under the fader with that number; another number does
    // nothing.
    void setSliderText(int number, const QString& text);
    // Hides or shows the two effect sends.
    void setHideFxView(bool hide);
    // Captions in language 0 or 1; another language changes nothing.
    void setText(int language);
    void connectSliderValue(QSlider* slider, QSignalMapper* mapper, int number);

signals:
    void sigSliderMapped(int number);
    void sigToolButton(int number);

protected:
    // Touches that reach the panel itself end here, not in its host.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* valueLabel(int number) const;

    Ui::SlaveSendView* ui;
    std::unique_ptr<QSignalMapper> m_sliderMapper;
    std::unique_ptr<QButtonGroup> m_buttonGroup;
};

class SlaveSendViewVol : public QWidget {
    Q_OBJECT
public:
    explicit SlaveSendViewVol(QWidget* parent = nullptr);
    ~SlaveSendViewVol() override;

    QSlider* Slider(int number) const;
    QToolButton* toolButton(int number) const;
    void setSliderText(int number, const QString& text);
    void setHideFxView(bool hide);
    void setText(int language);
    void connectSliderValue(QSlider* slider, QSignalMapper* mapper, int number);

signals:
    void sigSliderMapped(int number);
    void sigToolButton(int number);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* valueLabel(int number) const;

    Ui::SlaveSendViewVol* ui;
    std::unique_ptr<QSignalMapper> m_sliderMapper;
    std::unique_ptr<QButtonGroup> m_buttonGroup;
};
