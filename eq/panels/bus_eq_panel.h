#pragma once

// The EQ panel of a bus (15 bands for the AUX buses, 31 for the main bus),
// shown either parametric (curve, band grid and cut controls) or graphic (one
// fader per band moving only its gain). The mode belongs to the channel, in
// comCon::isGeq, and is stored in the mode file whenever the operator uses
// the mode button.

#include "eq/panels/eq_band_grid.h"
#include "eq/panels/peq_panel.h"

#include <QList>
#include <QString>

class CS_Slider;
class QStackedWidget;

class BusEqPanel : public PeqPanel {
    Q_OBJECT
public:
    // What a graphic EQ writes into comCon::isGeq.
    static constexpr int GraphicMode = 127;

    int bandCount() const { return m_grid->bandCount(); }
    // The channel's mode, from comCon::isGeq.
    bool isGraphic() const;

    // Binds the panel to a bus and loads it in the bus's mode.
    void init(unionCH ch);
    // One band (0..bands-1) or cut (100, 200) changed; other numbers are
    // ignored. Graphic mode moves the band's fader only.
    void setGQF(int band, int F, int G, int Q) override;
    // Bands changed together (front-panel faders), values from `peq`;
    // entries the panel has no band or cut for are dropped first.
    void setGQF(StrPEQ& peq, QList<int>& bands);
    // A selection made elsewhere: a band, a cut (100, 200) or none (-1). A
    // number the panel has no band for selects nothing.
    void setSelectBand(int band) override;
    // Selects comCon::EQ_Band anew: its values and the encoder return.
    void ClearSelect();
    void setText();

    const EqBandGrid* grid() const { return m_grid; }
    int selectedFader() const { return m_selectedFader; }

protected slots:
    void on_Button_Mode_clicked();

private slots:
    void all_SliderPress_slot(int n);
    void all_SliderValue_slot(int n);

protected:
    struct GraphicWidgets {
        QToolButton* mode;
        QStackedWidget* stack;            // page 0 parametric, page 1 graphic
        QList<CS_Slider*> faders;         // band 0 first
        QList<QLabel*> faderValues;
        QList<QLabel*> faderCaptions;
    };

    // `refresh` says whether selecting the band already selected shows it
    // again; `keepsWiderBand` whether a band beyond this panel's, left in
    // comCon::EQ_Band by another panel, is kept (else band 0 is taken).
    BusEqPanel(const char* name, EqBandGrid::Refresh refresh, bool keepsWiderBand, QWidget* parent);
    ~BusEqPanel() override;

    // The widgets named `pattern` with 1..count for %1, in that order.
    template <class Widget>
    QList<Widget*> numbered(const char* pattern, int count) const
    {
        QList<Widget*> widgets;
        for (int n = 1; n <= count; ++n)
            widgets.append(findChild<Widget*>(QString::fromLatin1(pattern).arg(n)));
        return widgets;
    }
    // The faders, value labels and captions of a form's `bands` columns.
    GraphicWidgets graphicWidgets(QToolButton* mode, QStackedWidget* stack, int bands) const;

    // The band grid and graphic widgets of a form with `bands` bands.
    template <class Form>
    EqBandGrid::Widgets gridWidgetsOf(const Form* ui, int bands) const
    {
        return {numbered<QToolButton>("toolButton_%1", bands), ui->toolButton_HPF_F, ui->toolButton_LPF_F,
                ui->toolButton_GAIN, ui->toolButton_Q, ui->toolButton_FREQ, ui->label_BandNum, ui->widget_EQ};
    }
    template <class Form>
    GraphicWidgets graphicWidgetsOf(const Form* ui, int bands) const
    {
        return graphicWidgets(ui->Button_Mode, ui->stackedWidget, bands);
    }

    void setUpBus(const CommonWidgets& common, const EqBandGrid::Widgets& grid, const GraphicWidgets& graphic,
                  const QStringList& faderCaptions);
    // The graphic page opens here (the first of several fader pages).
    virtual void openGraphicPage() {}

private:
    bool hasBand(int n) const override;
    bool isBandOrCut(int n) const;
    void setSelectChange(int n) override;
    void PeqInit(StrPEQ& peq);
    void GeqInit(const StrPEQ& peq);
    void setSliderValue(int n, int gain);
    void setSliderStyle(int n, bool selected);
    void showGraphic(bool graphic);
    void storeModes();

    EqBandGrid* m_grid = nullptr;
    EqBandGrid::Refresh m_refresh;
    bool m_keepsWiderBand;
    GraphicWidgets m_graphic{};
    int m_selectedFader = -1;
};
