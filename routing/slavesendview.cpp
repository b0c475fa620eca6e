/*
 * Two expansion send panels share one base: SlaveSendView carries the PFL button and eight output
 * buttons, SlaveSendViewVol the PFL button and the faders. The base finds faders and value labels
 * by object name from a control number (0..1 effect sends, 10..17 outputs). It funnels each fader
 * drag through one signal mapper to sigSliderMapped and each button click to sigToolButton with
 * the button's list position as id. Each subclass calls connectControls after setupUi, because the
 * lookups search children that only exist once the form is built.
 */
#include "routing/slavesendview.h"

#include "ui_slavesendview.h"
#include "ui_slavesendviewvol.h"

#include "widgets/cs_slider.h"
#include "widgets/pagestyles.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QSignalMapper>

namespace {

// Control numbers of the faders: the effect sends, then the outputs.
constexpr int kFxFaders = 2;
// Output faders are numbers 10..17, leaving a gap after the effect sends; for example, number 12
// names verticalSlider_OUT3 and label_OUT_V3.
constexpr int kFirstOutputFader = 10;
constexpr int kOutputs = 8;

bool isOutputFader(int number)
{
    return number >= kFirstOutputFader && number < kFirstOutputFader + kOutputs;
}

// The object names of a fader and of its value label by control number; empty
// for a number no panel has.
QString faderName(int number)
{
    // Number 0 gives verticalSlider_F1 and 1 gives verticalSlider_F2.
    if (number >= 0 && number < kFxFaders)
        return QStringLiteral("verticalSlider_F%1").arg(number + 1);
    if (isOutputFader(number))
        return QStringLiteral("verticalSlider_OUT%1").arg(number - kFirstOutputFader + 1);
    return QString();
}

QString valueLabelName(int number)
{
    if (number >= 0 && number < kFxFaders)
        return QStringLiteral("label_FX%1_V").arg(number + 1);
    if (isOutputFader(number))
        return QStringLiteral("label_OUT_V%1").arg(number - kFirstOutputFader + 1);
    return QString();
}

template <class Widget>
Widget* named(const QWidget* panel, const QString& name)
{
    // An empty name returns null without searching, so an unknown number never matches a child
    // that has no object name.
    return name.isEmpty() ? nullptr : panel->findChild<Widget*>(name);
}

} // namespace

// What both panels share.

SlaveSendPanel::SlaveSendPanel(bool outputFaders, QWidget* parent)
    : QWidget(parent), m_outputFaders(outputFaders), m_sliderMapper(new QSignalMapper), m_buttonGroup(new QButtonGroup)
{
}

SlaveSendPanel::~SlaveSendPanel() = default;

void SlaveSendPanel::connectControls(const QList<QToolButton*>& buttons)
{
    for (int number = 0; number < kFxFaders; ++number)
        connectSliderValue(Slider(number), m_sliderMapper.get(), number);
    // Output faders are wired only on the fader panel; on the button panel Slider returns null for
    // those numbers.
    if (m_outputFaders) {
        for (int n = 0; n < kOutputs; ++n)
            connectSliderValue(Slider(kFirstOutputFader + n), m_sliderMapper.get(), kFirstOutputFader + n);
    }
    connect(m_sliderMapper.get(), &QSignalMapper::mappedInt, this, &SlaveSendPanel::sigSliderMapped);

    // Ids are positions in the list: on the button panel PFL is 0 and OUT1..OUT8 are 1..8.
    for (int number = 0; number < buttons.size(); ++number)
        m_buttonGroup->addButton(buttons.at(number), number);
    connect(m_buttonGroup.get(), &QButtonGroup::idClicked, this, &SlaveSendPanel::sigToolButton);
}

void SlaveSendPanel::connectSliderValue(QSlider* slider, QSignalMapper* mapper, int number)
{
    mapper->setMapping(slider, number);
    // Only sliderMoved is mapped, so setValue calls made while showing an echo do not emit
    // sigSliderMapped.
    connect(slider, &QSlider::sliderMoved, mapper, qOverload<>(&QSignalMapper::map));
}

QSlider* SlaveSendPanel::Slider(int number) const
{
    // On the button panel an output number returns null before any search.
    return isOutputFader(number) && !m_outputFaders ? nullptr : named<QSlider>(this, faderName(number));
}

QToolButton* SlaveSendPanel::toolButton(int number) const
{
    return qobject_cast<QToolButton*>(m_buttonGroup->button(number));
}

QLabel* SlaveSendPanel::valueLabel(int number) const
{
    return isOutputFader(number) && !m_outputFaders ? nullptr : named<QLabel>(this, valueLabelName(number));
}

void SlaveSendPanel::setSliderText(int number, const QString& text)
{
    if (QLabel* label = valueLabel(number))
        label->setText(text);
}

void SlaveSendPanel::writeCaptions(int language, QLabel* fx1, QLabel* fx2, QAbstractButton* pfl,
                                   const QList<QWidget*>& outputs)
{
    // Only languages 0 and 1 are written; any other value leaves every caption as it was.
    if (language != 0 && language != 1)
        return;
    const bool english = language == 0;
    fx1->setText(english ? QStringLiteral("Fx1") : QStringLiteral("效果1"));
    fx2->setText(english ? QStringLiteral("Fx2") : QStringLiteral("效果2"));
    pfl->setText(english ? QStringLiteral("EX-PFL") : QStringLiteral("EX-监听"));
    for (int n = 0; n < outputs.size(); ++n) {
        // Captions number from 1, so the third widget reads OUT3 or 输出3.
        const QString text = (english ? QStringLiteral("OUT") : QStringLiteral("输出")) + QString::number(n + 1);
        // Outputs are labels on the fader panel and buttons on the button panel.
        if (auto* label = qobject_cast<QLabel*>(outputs.at(n)))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(outputs.at(n)))
            button->setText(text);
    }
}

void SlaveSendPanel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press, release and move stops them from propagating to the parent widget.
    event->accept();
}

void SlaveSendPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void SlaveSendPanel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

// The panel with output buttons.

SlaveSendView::SlaveSendView(QWidget* parent) : SlaveSendPanel(false, parent), ui(new Ui::SlaveSendView)
{
    ui->setupUi(this);
    // The list order fixes the ids sigToolButton reports.
    connectControls({ui->toolButton_PFL, ui->toolButton_OUT1, ui->toolButton_OUT2, ui->toolButton_OUT3,
                     ui->toolButton_OUT4, ui->toolButton_OUT5, ui->toolButton_OUT6, ui->toolButton_OUT7,
                     ui->toolButton_OUT8});
}

SlaveSendView::~SlaveSendView()
{
    delete ui;
}

void SlaveSendView::setHideFxView(bool hide)
{
    ui->widget_Fx->setHidden(hide);
}

void SlaveSendView::setText(int language)
{
    writeCaptions(language, ui->label_FX1, ui->label_FX2, ui->toolButton_PFL,
                  {ui->toolButton_OUT1, ui->toolButton_OUT2, ui->toolButton_OUT3, ui->toolButton_OUT4,
                   ui->toolButton_OUT5, ui->toolButton_OUT6, ui->toolButton_OUT7, ui->toolButton_OUT8});
}

// The panel of faders.

SlaveSendViewVol::SlaveSendViewVol(QWidget* parent) : SlaveSendPanel(true, parent), ui(new Ui::SlaveSendViewVol)
{
    ui->setupUi(this);
    // Only the PFL button, as id 0; the base wires the output faders because this panel passed
    // true.
    connectControls({ui->toolButton_PFL});

    // Every CS_Slider child gets the send fader scale, whichever page of the form it sits on.
    for (CS_Slider* fader : findChildren<CS_Slider*>())
        PageStyle::setSendFaderScale(fader);
    // A finger on the row, beside the faders, drags it sideways; the faders
    // keep their own touches.
    ui->scrollAreaWidgetContents->installEventFilter(ui->scrollArea);
}

SlaveSendViewVol::~SlaveSendViewVol()
{
    delete ui;
}

void SlaveSendViewVol::setHideFxView(bool hide)
{
    // Both effect columns are hidden or shown together.
    ui->widget_Fx1->setHidden(hide);
    ui->widget_Fx2->setHidden(hide);
}

void SlaveSendViewVol::setText(int language)
{
    writeCaptions(language, ui->label_FX1, ui->label_FX2, ui->toolButton_PFL,
                  {ui->label_OUT1, ui->label_OUT2, ui->label_OUT3, ui->label_OUT4, ui->label_OUT5, ui->label_OUT6,
                   ui->label_OUT7, ui->label_OUT8});
}
