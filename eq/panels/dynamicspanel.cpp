/*
 * Implements the slider-and-switch mechanics the dynamics panels share. setupPanel records the
 * slider rows and maps each slider's press through a QSignalMapper to its parameter index. bind
 * points the panel at a channel's block, and editSlider and editSwitch write that block and
 * announce a message through PageEdit. Presses reach all_Slider_slot, which sets the encoder
 * target and moves the FocusHighlight. The touch-area filter widens each slider's hit area and is
 * registered again when the panel is placed.
 */
#include "eq/panels/dynamicspanel.h"

#include "eq/curves/dynamics_curve_view.h"
#include "eq/eq_log.h"

#include "core/comcon_gate.h"
#include "widgets/cs_slider.h"
#include "widgets/pageedits.h"
#include "widgets/switchbutton.h"

#include <QLabel>
#include <QSignalMapper>

// Only the border colours differ between the two looks, so the panel's own fills show under
// either.
const char* const DynamicsPanel::SliderPlain =
    "QSlider::sub-page:horizontal{      border:1px solid rgb(74, 75, 67);} "
    "QSlider::add-page:horizontal{      border:1px solid rgb(74, 75, 67);}"
    "QSlider::handle:horizontal   {         border:1px solid rgb(110,110,110);}";
const char* const DynamicsPanel::SliderSelected =
    "QSlider::sub-page:horizontal{      border:1px solid rgb(197, 115, 33);} "
    "QSlider::add-page:horizontal{      border:1px solid rgb(197, 115, 33);}"
    "QSlider::handle:horizontal   {            border:1px solid rgb(197, 115, 33);}";

DynamicsPanel::DynamicsPanel(QWidget* parent, const Block& block)
    : QWidget(parent),
      m_touch(this, TouchAreaFilter::Form::Panel),
      m_kinds(block),
      m_sliderMapper(new QSignalMapper(this)),
      m_highlight(SliderPlain, SliderSelected)
{
}

void DynamicsPanel::setupPanel(const QVector<SliderRow>& rows, SwitchButton* onSwitch, DynamicsCurveView* curve)
{
    m_rows = rows;
    for (const SliderRow& slider : rows) {
        // The mapping key is the parameter index, the same id the highlight uses, so
        // all_Slider_slot selects the pressed slider by the number it receives.
        m_sliderMapper->setMapping(slider.slider, slider.index);
        connect(slider.slider, &QSlider::sliderPressed, m_sliderMapper, qOverload<>(&QSignalMapper::map));
        m_highlight.add(slider.index, slider.slider);
    }
    connect(m_sliderMapper, &QSignalMapper::mappedInt, this, &DynamicsPanel::all_Slider_slot);

    onSwitch->setBgColor(QColor(10, 10, 10), QColor(10, 10, 10));
    onSwitch->setSliderColor(QColor(40, 40, 40), QColor(0, 85, 255));
    curve->setBackgroundColor(Qt::transparent);
    curve->setTableColor(QColor(255, 255, 255));
    curve->setFontColor(QColor(255, 255, 255));

    registerSliderAreas();
}

void DynamicsPanel::bind(unionCH ch, unsigned char* block)
{
    m_ch = ch;
    m_block = block;
    // The selected index is kept and only its style goes plain; a later press restyles it through
    // all_Slider_slot.
    m_highlight.setStyle(m_highlight.selected(), QLatin1String(SliderPlain));
}

const DynamicsPanel::SliderRow* DynamicsPanel::row(int index) const
{
    // Linear search over the rows; it returns nullptr for an index no row has, which lets
    // showSliderValue and editSlider ignore that index.
    for (const SliderRow& slider : m_rows) {
        if (slider.index == index)
            return &slider;
    }
    return nullptr;
}

bool DynamicsPanel::showSliderValue(int index, int raw)
{
    const SliderRow* slider = row(index);
    if (!slider)
        return false;
    slider->slider->setValue(raw);
    slider->value->setText(slider->text(raw));
    return true;
}

void DynamicsPanel::setSliderStyle(int index, const QString& style)
{
    m_highlight.setStyle(index, style);
}

void DynamicsPanel::editSlider(int index, int position)
{
    // Only indexes with a slider row pass, so the byte written is always one that a slider owns.
    if (!isBound() || !row(index))
        return;
    // The slider position is stored as the raw byte; the message carries the index, not the
    // position.
    m_block[index] = static_cast<unsigned char>(position);
    sendSignal(m_kinds.edit, m_ch.type, m_ch.num, index);
}

void DynamicsPanel::editSwitch(bool on)
{
    if (!isBound())
        return;
    // On is stored as 127 and off as 0; the message value -1 names no slider.
    m_block[m_kinds.switchByte] = on ? 127 : 0;
    sendSignal(m_kinds.toggle, m_ch.type, m_ch.num, -1);
}

void DynamicsPanel::sendSignal(int ctl, int type, int number, int value)
{
    PageEdit::announce(this, PageEdit::message(ctl, type, number, value), {m_kinds.logTag, lcEq});
}

void DynamicsPanel::all_Slider_slot(int num)
{
    comCon::setClickParam(m_kinds.encoderType, num);
    // Restyled even when `num` is highlighted already: init leaves the
    // selection with the plain look.
    m_highlight.clear();
    m_highlight.select(num);
}

void DynamicsPanel::ClearSelect()
{
    m_highlight.clear();
}

void DynamicsPanel::registerSliderAreas()
{
    for (const SliderRow& slider : qAsConst(m_rows))
        m_touch.addTouchArea(slider.slider, QStringLiteral("sliderPressed"), 0, -20, 0, 0);
}

void DynamicsPanel::registerTouchAreas()
{
    registerSliderAreas();
}

void DynamicsPanel::mousePressEvent(QMouseEvent* event)
{
    // The press ends here: the panel's background and labels pass nothing on.
    m_touch.dispatchPress(event);
}

void DynamicsPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_touch.markPlaced())
        registerTouchAreas();
}
