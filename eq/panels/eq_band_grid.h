#pragma once

// The band buttons of a parametric EQ panel with many bands, and the row of
// gain, Q and frequency buttons beside them that shows the selected band's
// values and chooses which of them the front-panel encoder edits.
//
// The grid keeps the panel's selection: the band whose values the row shows,
// the button drawn as selected (a band, or 100 / 101 for the high-pass and
// low-pass frequency buttons) and the parameter chosen in the row. Each
// change of the selected band is mirrored in comCon::EQ_Band; bandPublished
// tells the panel, which announces it (CTL_EQ_SELECT).

#include <QList>
#include <QObject>

#include <functional>

class CTouchViewPEQ;
class QButtonGroup;
class QLabel;
class QToolButton;
struct StrPEQ;

class EqBandGrid : public QObject {
    Q_OBJECT
public:
    static constexpr int HighPassButton = 100;
    static constexpr int LowPassButton = 101;
    enum Parameter { NoParameter = -1, Gain = 0, Q = 1, Frequency = 2 };

    // Whether a selection of the band already selected shows its values and
    // takes the encoder again, or changes nothing.
    enum class Refresh { WhenChanged, Always };

    struct Widgets {
        QList<QToolButton*> bands;   // band 0 first
        QToolButton* highPass;
        QToolButton* lowPass;
        QToolButton* gain;
        QToolButton* q;
        QToolButton* frequency;
        QLabel* badge;               // the selected band's number
        CTouchViewPEQ* curve;
    };

    // `block` gives the EQ block the values are read from, or null while the
    // panel has none; then selections still move but show no values.
    EqBandGrid(const Widgets& widgets, std::function<const StrPEQ*()> block, Refresh refresh,
               QObject* parent = nullptr);

    // comCon::EQ_Band takes `band` when it differs from it; true then.
    static bool publish(int band);

    int bandCount() const { return m_widgets.bands.size(); }
    bool isBand(int n) const { return n >= 0 && n < bandCount(); }
    int currentBand() const { return m_current; }
    int highlighted() const { return m_highlighted; }
    int parameter() const { return m_parameter; }
    void forgetCurrentBand() { m_current = -1; }

    // The row shows these values of `band`, its badge the band's number, and
    // the band's button its caption from the block.
    void showValues(int band, qint32 frequency, unsigned char gain, unsigned char q);
    // A band button's caption from the block: number, line break, frequency.
    // Nothing for a number outside the bands.
    void showCaption(int band);

    // A band or cut button pressed (0..bands-1, 100, 101): the selection, the
    // row, the encoder and the curve follow.
    void pressButton(int id);
    // A selection from the curve, from the page or from a curve edit: a band,
    // 100 or 200 for a cut, negative for none. The curve is not told: it made
    // the selection, or its owner tells it.
    void select(int n);
    // Nothing selected any more, and nothing published: for a number the
    // panel has no band for.
    void deselect();
    // A parameter button pressed (0 gain, 1 Q, 2 frequency); without a band
    // highlighted, band 0 is pressed first.
    void pressParameter(int parameter);

signals:
    // A selection changed comCon::EQ_Band: by one of the grid's buttons, or
    // (byButton false) from the curve or the page.
    void bandPublished(bool byButton);

private:
    QToolButton* button(int id) const;
    void styleHighlighted(bool selected);
    // Moves the highlight to button `id`; a button keeping it is not
    // restyled (each new style sheet repolishes the button).
    void highlight(int id);
    void styleParameters(int parameter);
    void clearParameter();
    void takeEncoder(int band);
    void showValuesFromBlock(int band);
    void finish(bool byButton);

    Widgets m_widgets;
    std::function<const StrPEQ*()> m_block;
    Refresh m_refresh;
    QButtonGroup* m_bandGroup;
    QButtonGroup* m_parameterGroup;
    int m_current = -1;
    int m_highlighted = -1;
    int m_parameter = NoParameter;
};
