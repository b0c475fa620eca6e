/*
 * Builds the thirty-one-band bus EQ panel on BusEqPanel and adds paging of its graphic faders. Two
 * tool buttons form a button group with ids 0 and 1. A click on either shows that index of the
 * fader stack and gives its button the highlighted look. openGraphicPage always returns to page 0,
 * and faderPage reads the stack's current index.
 */
#include "eq/panels/peqview31.h"

#include "ui_peqview31.h"

#include <QButtonGroup>

namespace {

const char* const kPagePlain = "QToolButton{    border:0px;    border-top:1px solid rgb(50, 50, 50);    "
                               "background-color: rgba(255, 255, 255,0);    border-radius:0px;}";
const char* const kPageShown = "QToolButton{    border:0px;    border-top:1px solid rgb(108, 216, 255);    color: "
                               "rgb(108, 216, 255);    background-color: rgba(255, 255, 255,0);    border-radius:0px;}";

} // namespace

PeqView31::PeqView31(QWidget* parent)
    : BusEqPanel("PeqView31", EqBandGrid::Refresh::Always, true, parent),
      ui(new Ui_PeqView31),
      m_pages(new QButtonGroup(this))
{
    ui->setupUi(this);
    setUpBus(commonWidgetsOf(ui), gridWidgetsOf(ui, BANDS), graphicWidgetsOf(ui, BANDS),
             {QStringLiteral("20Hz"),    QStringLiteral("25Hz"),   QStringLiteral("32Hz"),    QStringLiteral("40Hz"),
              QStringLiteral("50Hz"),    QStringLiteral("63Hz"),   QStringLiteral("80Hz"),    QStringLiteral("100Hz"),
              QStringLiteral("125Hz"),   QStringLiteral("160Hz"),  QStringLiteral("200Hz"),   QStringLiteral("250Hz"),
              QStringLiteral("315Hz"),   QStringLiteral("400Hz"),  QStringLiteral("500Hz"),   QStringLiteral("630Hz"),
              QStringLiteral("800Hz"),   QStringLiteral("1KHz"),   QStringLiteral("1.25KHz"), QStringLiteral("1.6KHz"),
              QStringLiteral("2KHz"),    QStringLiteral("2.5KHz"), QStringLiteral("3.15KHz"), QStringLiteral("4KHz"),
              QStringLiteral("5KHz"),    QStringLiteral("6.3KHz"), QStringLiteral("8KHz"),    QStringLiteral("10KHz"),
              QStringLiteral("12.5KHz"), QStringLiteral("16KHz"),  QStringLiteral("20KHz")});
    m_pages->addButton(ui->toolButton_Freq1, 0);
    m_pages->addButton(ui->toolButton_Freq2, 1);
    // idClicked delivers the id given to addButton, so the button ids double as stack indexes.
    connect(m_pages, &QButtonGroup::idClicked, this, &PeqView31::onPageChanged);
}

PeqView31::~PeqView31()
{
    delete ui;
}

int PeqView31::faderPage() const
{
    return ui->stackedWidget_Freq->currentIndex();
}

void PeqView31::openGraphicPage()
{
    onPageChanged(0);
}

void PeqView31::onPageChanged(int page)
{
    QAbstractButton* shown = m_pages->button(page);
    // An id with no button leaves the styles and the stack as they are, so the stack never shows a
    // page without a marked button.
    if (!shown)
        return;
    // Both buttons are reset before the shown one is marked, so only one looks selected.
    ui->toolButton_Freq1->setStyleSheet(QString::fromLatin1(kPagePlain));
    ui->toolButton_Freq2->setStyleSheet(QString::fromLatin1(kPagePlain));
    shown->setStyleSheet(QString::fromLatin1(kPageShown));
    ui->stackedWidget_Freq->setCurrentIndex(page);
}
