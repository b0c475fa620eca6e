/*
 * Builds the fifteen-band bus EQ panel on BusEqPanel. The generated form supplies the widget sets,
 * and the fifteen fader captions from 20Hz to 16KHz are given in band order. The refresh mode and
 * flag go to the base unchanged.
 */
#include "eq/panels/peqview15.h"

#include "ui_peqview15.h"

PeqView15::PeqView15(QWidget* parent)
    : BusEqPanel("PeqView15", EqBandGrid::Refresh::WhenChanged, false, parent), ui(new Ui_PeqView15)
{
    ui->setupUi(this);
    setUpBus(commonWidgetsOf(ui), gridWidgetsOf(ui, BANDS), graphicWidgetsOf(ui, BANDS),
             {QStringLiteral("20Hz"), QStringLiteral("40Hz"), QStringLiteral("63Hz"), QStringLiteral("100Hz"),
              QStringLiteral("160Hz"), QStringLiteral("250Hz"), QStringLiteral("400Hz"), QStringLiteral("630Hz"),
              QStringLiteral("1KHz"), QStringLiteral("1.6KHz"), QStringLiteral("2.5KHz"), QStringLiteral("4KHz"),
              QStringLiteral("6.3KHz"), QStringLiteral("10KHz"), QStringLiteral("16KHz")});
}

PeqView15::~PeqView15()
{
    delete ui;
}
