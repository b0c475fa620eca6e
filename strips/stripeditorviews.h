#pragma once

// A detail page's preview strip with its EQ and compressor panels and the
// stack of sub-pages that holds the EQ panel, as the redraws every detail page
// shares reach them (DetailViews). The channel and bus page frames each hand
// their page one over their own widgets.

#include "widgets/detailviews.h"

class CompView;
class PeqPanel;
class QStackedWidget;
class StripItem;

class StripEditorViews final : public DetailViews {
public:
    StripEditorViews(StripItem* strip, PeqPanel* eq, CompView* comp, QStackedWidget* stack);

    void showMute(int on) override;
    void showPfl(int on) override;
    void showFader(int level) override;
    void showDca() override;
    void showLevel(int level) override;
    void showEqSwitch(int sw) override;
    void showCutFrequency(bool high, qint32 hertz) override;
    void showCutType(bool high, int type) override;
    void showAnalyser(bool on, int highlight) override;
    void selectBand(int band) override;
    bool showsEq() const override;
    void showSpectrum(const FrequencySpectrum& spectrum) override;
    void markSubPage(int code) override;

private:
    StripItem* m_strip;
    PeqPanel* m_eq;
    CompView* m_comp;
    QStackedWidget* m_stack;
};
