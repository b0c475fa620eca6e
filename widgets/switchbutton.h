#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The on/off switch of the pages: a painted track with a knob at the left when
// off and at the right when on. Every press toggles it and announces the new
// state with checkedChanged(bool); setChecked() applies a stored or incoming
// state silently.
class SwitchButton : public QWidget {
    Q_OBJECT
public:
    enum ButtonStyle {
        StyleRoundedRect = 0, // rounded track, rounded knob of half the width
        StylePill = 1,        // track with half-circle ends, round knob inside
        StyleInsetTrack = 2,  // inset rounded track, round knob as high as the widget
        StyleImage = 3,       // one picture per state, nothing else
    };
    Q_ENUM(ButtonStyle)

    explicit SwitchButton(QWidget* parent = nullptr);
    ~SwitchButton() override;

    bool isChecked() const { return m_checked; }

signals:
    void checkedChanged(bool checked);

private slots:
    void updateValue();
    // The toggle of a touch; enlarged touch areas invoke it by name.
    void onPress();

public:
    void setChecked(bool checked);
    void setButtonStyle(ButtonStyle style);
    void setBgColor(const QColor& off, const QColor& on);
    void setSliderColor(const QColor& off, const QColor& on);
    void setTextColor(const QColor& off, const QColor& on);
    void setText(const QString& off, const QString& on);
    void setImage(const QString& off, const QString& on);
    void setSpace(int space);
    // Shows at the next repaint.
    void setRectRadius(int radius);
    void setFontSize(const QFont& font);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int knobEndFor(bool checked) const;
    void drawTrack(QPainter& painter) const;
    void drawKnob(QPainter& painter) const;
    void drawText(QPainter& painter) const;
    void drawImage(QPainter& painter) const;

    bool m_checked = false;
    ButtonStyle m_buttonStyle = StyleRoundedRect;
    QColor m_bgColorOff{190, 190, 190};
    QColor m_bgColorOn{209, 233, 255};
    QColor m_sliderColorOff{80, 80, 80};
    QColor m_sliderColorOn{100, 184, 255};
    QColor m_textColorOff{255, 255, 255};
    QColor m_textColorOn{10, 10, 10};
    QString m_textOff;
    QString m_textOn;
    QString m_imageOff = QStringLiteral(":/image/btncheckoff1.png");
    QString m_imageOn = QStringLiteral(":/image/btncheckon1.png");
    int m_space = 2;
    int m_rectRadius = 5;
    int m_step = 0;
    int m_knobPosition = 0; // left edge offset of the knob
    int m_knobEnd = 0;      // where the knob belongs for the last toggled state
};
