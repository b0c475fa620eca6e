#pragma once

// The five-band parametric EQ of the input, stereo, digital and effect-return
// pages: the response curve, five band columns of gain, frequency and Q
// buttons, the shelf shapes of the outer bands, the cut controls, the EQ
// switch and restore.
//
// A value button (gain 0-4, Q 5-9, frequency 10-14 by band, 100 and 101 the
// cut frequencies) makes its value the target of the front-panel encoder and
// is drawn with a blue border; the band name above it turns blue.

#include "eq/panels/peq_panel.h"

#include "widgets/pagestyles.h"

class QButtonGroup;
class Ui_PeqView5;

class PeqView5 : public PeqPanel {
    Q_OBJECT
public:
    static constexpr int BANDS = 5;
    static constexpr int HighPassButton = 100;
    static constexpr int LowPassButton = 101;

    explicit PeqView5(QWidget* parent = nullptr);
    ~PeqView5() override;

    // Binds the panel to a channel and loads everything from its record.
    void init(unionCH ch);
    // One band (0..4) or cut (100, 200) changed: the curve and its texts.
    // Other numbers are ignored.
    void setGQF(int band, int F, int G, int Q) override;
    // Shape of band 0 or 4 changed; other bands are ignored.
    void setShelfHL(int band, int type);
    // A selection made elsewhere: band 0..4, a cut (100, 200) or none
    // (negative). A number the panel has no band for selects nothing.
    void setSelectBand(int band) override;
    // Band 0 selected, silently.
    void ClearSelect();
    void setText();

    // The band selected by the selection step (0..4), -1 for none or a cut.
    int selectedBand() const { return m_selectedBand; }
    // The value button drawn as selected, -1 for none.
    int selectedButton() const { return m_buttons.selected(); }

private slots:
    void allButtonParam_EQ(int id);
    void on_Button_L_Shelf_clicked();
    void on_Button_H_Shelf_clicked();

private:
    bool hasBand(int n) const override;
    bool overlayAllowed() const override;
    void setSelectChange(int n) override;
    void showBandValues(int band, qint32 F, int G, int Q);
    void showShelf(int band, int type);
    void highlightBandName(int band);

    Ui_PeqView5* ui;
    QButtonGroup* m_group;
    FocusHighlight m_buttons;
    int m_selectedBand = -1;
};
