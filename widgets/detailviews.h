#pragma once

// A detail page's preview strip and editors as the redraws every detail page
// shares (DetailPage) reach them. The strip and the EQ and compressor panels
// lie above the widget kit, so a frame hands its page one of these over its
// own widgets (StripEditorViews in strips/). Each call only draws: the page
// reads the record and the console's settings.

#include <QtGlobal>

class FrequencySpectrum;

class DetailViews {
public:
    virtual ~DetailViews() = default;

    // The strip: its mute and PFL buttons, the level text its fader shows,
    // its DCA lamp from the live record.
    virtual void showMute(int on) = 0;
    virtual void showPfl(int on) = 0;
    virtual void showFader(int level) = 0;
    virtual void showDca() = 0;
    // The level of the channel shown: the strip's meter, then the
    // compressor panel's.
    virtual void showLevel(int level) = 0;
    // The EQ panel, then the strip's curve: the EQ switch, and a cut
    // filter's frequency or type (`high`: the high-pass).
    virtual void showEqSwitch(int sw) = 0;
    virtual void showCutFrequency(bool high, qint32 hertz) = 0;
    virtual void showCutType(bool high, int type) = 0;
    // The EQ panel alone: the analyser overlay and the band selected.
    virtual void showAnalyser(bool on, int highlight) = 0;
    virtual void selectBand(int band) = 0;
    // Whether the EQ panel is the sub-page in front, and a spectrum drawn
    // on its curve.
    virtual bool showsEq() const = 0;
    virtual void showSpectrum(const FrequencySpectrum& spectrum) = 0;
    // Marks sub-page `code` on the strip.
    virtual void markSubPage(int code) = 0;
};
