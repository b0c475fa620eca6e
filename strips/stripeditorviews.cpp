/*
 * Passes each redraw a detail page needs to the widget that shows it. Strip-level state (mute,
 * PFL, fader, DCA, sub-page mark) goes to the preview strip. EQ switch and cut changes go to both
 * the full EQ panel and the strip's miniature curve, so the two agree. A level reaches both the
 * strip's meter and the compressor panel. The four widgets are held as pointers the class never
 * deletes, and the stack is only read.
 */
#include "strips/stripeditorviews.h"

#include "eq/curves/ctouchviewpeq.h"
#include "eq/panels/compview.h"
#include "eq/panels/peq_panel.h"
#include "strips/stripitem.h"

#include <QStackedWidget>

StripEditorViews::StripEditorViews(StripItem* strip, PeqPanel* eq, CompView* comp, QStackedWidget* stack)
    : m_strip(strip), m_eq(eq), m_comp(comp), m_stack(stack)
{
}

void StripEditorViews::showMute(int on)
{
    m_strip->setMute(on);
}

void StripEditorViews::showPfl(int on)
{
    m_strip->setPfl(on);
}

void StripEditorViews::showFader(int level)
{
    m_strip->setFaderVol(level);
}

void StripEditorViews::showDca()
{
    m_strip->setDCA();
}

void StripEditorViews::showLevel(int level)
{
    m_strip->setLevel(level);
    m_comp->updateLevelValue();
}

void StripEditorViews::showEqSwitch(int sw)
{
    m_eq->setSw(sw);
    m_strip->getPeq()->setBypass(sw);
}

void StripEditorViews::showCutFrequency(bool high, qint32 hertz)
{
    const int cut = high ? PeqPanel::HighPass : PeqPanel::LowPass;
    m_eq->setGQF(cut, hertz, 0, 0);
    m_strip->getPeq()->setGQF(cut, hertz, 0, 0);
}

void StripEditorViews::showCutType(bool high, int type)
{
    m_eq->setTyleHL(high ? PeqPanel::HighPass : PeqPanel::LowPass, type);
    // The panel takes PeqPanel's HighPass/LowPass, while the strip's miniature takes 0 for the
    // high cut and 1 for the low.
    m_strip->getPeq()->setHLCutType(high ? 0 : 1, type);
}

void StripEditorViews::showAnalyser(bool on, int highlight)
{
    m_eq->setSpectrumSW(on);
    m_eq->setSpectrumHighlight(highlight);
}

void StripEditorViews::selectBand(int band)
{
    m_eq->setSelectBand(band);
}

bool StripEditorViews::showsEq() const
{
    // False also when the stack or panel is missing, not only when another page is on top.
    return m_stack && m_eq && m_stack->currentWidget() == m_eq;
}

void StripEditorViews::showSpectrum(const FrequencySpectrum& spectrum)
{
    m_eq->spectrumChanged(spectrum);
}

void StripEditorViews::markSubPage(int code)
{
    m_strip->setWidgetStyleSheet(code);
}
