#pragma once

// The EQ panel of the main bus: thirty-one bands, parametric on the curve or
// graphic on faders at the third-octave frequencies, shown on two fader
// pages (bands 1-15 and 16-31). Selecting the band already selected shows it
// again, and a band of any width left by another panel stays selected.

#include "eq/panels/bus_eq_panel.h"

class QButtonGroup;
class Ui_PeqView31;

class PeqView31 : public BusEqPanel {
    Q_OBJECT
public:
    static constexpr int BANDS = 31;

    explicit PeqView31(QWidget* parent = nullptr);
    ~PeqView31() override;

    // The fader page shown in graphic mode: 0 bands 1-15, 1 bands 16-31.
    int faderPage() const;

private slots:
    void onPageChanged(int page);

private:
    void openGraphicPage() override;

    Ui_PeqView31* ui;
    QButtonGroup* m_pages;
};
