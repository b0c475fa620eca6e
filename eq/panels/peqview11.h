#pragma once

// The eleven-band parametric EQ panel: the response curve across the top,
// the high-pass and low-pass type boxes and frequency buttons at the sides,
// and between them eleven band buttons beside a column of gain, Q and
// frequency buttons that show the selected band's values and choose which of
// them the front-panel encoder adjusts. No page of the console embeds it.
//
// It edits one EQ block in place and announces each edit for the channel the
// block belongs to. The selected band is kept in step with the console-wide
// comCon::EQ_Band, and every change of it is announced (CTL_EQ_SELECT).
// Edits made on the curve leave the buttons as they are until the change is
// shown through setGQF, the way a page applies echoes.

#include "eq/panels/eq_band_grid.h"

#include "core/comcon_image.h"
#include "core/comcon_types.h"
#include "widgets/touchareafilter.h"

#include <QList>
#include <QWidget>

namespace Ui {
class PeqView11;
}

class PeqView11 : public QWidget {
    Q_OBJECT
public:
    static constexpr int BANDS = 11;
    // Ids of the two cut buttons; the curve calls the cuts 100 and 200.
    static constexpr int HighPassButton = EqBandGrid::HighPassButton;
    static constexpr int LowPassButton = EqBandGrid::LowPassButton;

    explicit PeqView11(QWidget* parent = nullptr);
    ~PeqView11() override;

    // Binds the panel to `peq`, the EQ block of channel `ch`, loads every
    // control from it and selects the console-wide band again. Writes
    // nothing; announces only a change of the console-wide band.
    void init(unionCH ch, StrPEQ* peq);

    // One changed band (0 to 30: frequency, raw gain, raw Q) or cut
    // frequency (100, 200); the curve gets it too.
    void setGQF(int num, int F, int G, int Q);
    // Several bands changed at once, their values taken from `peq`; entries
    // other than bands 0 to 30 and the cuts 100 and 200 are dropped.
    void setGQF(StrPEQ& peq, QList<int>& list);
    // EQ on or off on the curve and the switch, silently.
    void setSw(int sw);
    // Cut type of 100 (high-pass) or 200 (low-pass) on the curve and in its
    // box, silently.
    void setTyleHL(int which, int type);
    // Selects a band (0 to 10) or cut (100, 200) on the curve and the panel.
    void setSelectBand(int num);
    // Selects the console-wide band again, showing its values afresh.
    void ClearSelect();
    void setText();

    unionCH boundChannel() const { return m_channel; }
    int currentBand() const { return m_grid->currentBand(); }
    int highlightedButton() const { return m_grid->highlighted(); }
    int parameterRow() const { return m_grid->parameter(); }
    const TouchAreaFilter& touchAreas() const { return m_touch; }

signals:
    void sigDataChange(SendType send, MessageCtl ctl);

public slots:
    void onCurrentSelectChange(int num);
    void onEQDataChange(int num, int F, int Q, int G);
    void on_widget_EQ_SW_checkedChanged(bool SW);
    void on_Button_Restore_clicked();
    void on_comboBox_H_activated(int index);
    void on_comboBox_L_activated(int index);
    void onEQParamSelect(int num);
    void allButtonParam_EQ(int num);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The values of band `num` in the parameter buttons and its caption.
    void showBand(int num, qint32 frequency, unsigned char gain, unsigned char q);
    // The caption of band `num` from the bound block; every band's for a
    // number that is not a band (a cut changed, so all are shown afresh).
    void showCaptions(int num);
    void setSelectChange(int num);
    void registerTouchAreas();
    void sendSignal(int ctl, int value);

    static bool isBand(int num) { return num >= 0 && num < BANDS; }

    Ui::PeqView11* ui;
    StrPEQ* m_peq = nullptr;
    unionCH m_channel;
    EqBandGrid* m_grid;
    TouchAreaFilter m_touch;
};
