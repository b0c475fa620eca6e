#pragma once

// A channel strip: the narrow column that shows one channel at a glance
// (meter, title, pan, name, set-up lamps, gate, EQ and compressor
// miniatures, send bars, mute and PFL). Six kinds share this one interface;
// what differs between them is the data of their StripKind and the widget
// tree of their form.
//
// The strip is passive. It never writes the parameter image and sends no
// message: a host fills it with init(), pushes every later change through the
// setters and decides what a tap means; the strip only reports taps.

#include "strips/stripkind.h"

#include "core/comcon_image.h"
#include "core/comcon_types.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <array>

class COMP_VIEW;
class CTouchViewPEQ;
class DLabel;
class DLevelBarView;
class DWidget;
class GATE_VIEW;
class PanWin;
class QFrame;
class QLabel;
class QRoundProgressBar;
class QTimer;
class QToolButton;
class ZMProgressbar;

class StripItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFlashMs = 2000;

    // The looks the strip gives its areas, lamps and buttons.
    static const char* const AreaNormal;
    static const char* const AreaHighlight;
    static const char* const LampRed;
    static const char* const LampGrey;
    static const char* const AutoMixOff;
    static const char* const AutoMixOn;
    static const char* const FxModeUnlit;
    static const char* const FxModeLit;

    ~StripItem() override;

    const StripKind& kind() const { return m_kind; }
    unionCH CH() const { return m_ch; }

    // Shows channel (type, num) from `rec`, a copy of its record; the rest
    // comes from the channel's live record in the image.
    void init(int type, int num, StrCH rec);
    // Title, name and captions in the current language.
    void SetText();

    // The level text instead of the name for 2 s after the last call.
    void setFaderVol(int level);
    // The name in plain drawing; a running flash timer keeps running.
    void setName(const QString& name);
    void setGain(int step);
    void setPan(int pan);
    void setMute(int on);
    void setPfl(int on);
    void setMLRSW(int left, int right);
    // Side 0 the L button, 1 the R button; any other side: nothing.
    void setLRSW(int value, int side);
    void set48V(int value);
    // Marks the sub-page shown: id n's area highlighted, the others plain;
    // an id without an area highlights the EQ area.
    void setWidgetStyleSheet(int n);
    void setWidgetStyle(const QString& sheet);
    // Lamp "DCA" over group i + 1 (red), or plain "DCA" (grey) for i < 0.
    void setDcaStyle(int i);
    void setDCA(int i) { setDcaStyle(i); }
    // The DCA lamp from the live record: the lowest group the channel is in.
    void setDCA();
    void setAutoMix();
    // The bar of send target `target` (a ChannelIndex); others are ignored.
    void setprogressBarValue(int target, int value);
    void setLevel(int dB);

    CTouchViewPEQ* getPeq() const { return m_peq; }
    COMP_VIEW* getComp() const { return m_comp; }
    GATE_VIEW* getGate() const { return m_gate; }

    // The bar of a send target, null when the strip shows none.
    ZMProgressbar* bar(int target) const;
    // Tap area 0..4 (widget_CH_1..5), null when the form has none.
    DWidget* area(int index) const { return m_areas[index]; }
    QTimer* flashTimer() const { return m_flashTimer; }

signals:
    void sigSwitchWidonws(TypeNumCH CH, int num);
    void sigMuteClicked(TypeNumCH CH);
    void sigPflClicked(TypeNumCH CH);
    void sigLRClicked(TypeNumCH CH, int num);
    void WindowUpdate(int type, int num);

protected slots:
    void onSelectStyle(QWidget* wid, int flag, int num);
    void onClicked(int num);
    void MUTEClicked();
    void PFLClicked();
    void LClicked();
    void RClicked();
    void onTimerFaderVol();

protected:
    StripItem(const StripKind& kind, QWidget* parent);

    // Finds the form's widgets by their object names and sets them up; the
    // kind's constructor calls it right after its form's setupUi.
    void setUpForm();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The live record of the channel shown, null without one.
    const StrCH* liveRecord() const;
    // What a kind adds after the DCA lamp in init and after the captions in
    // SetText.
    virtual void initOwn(const StrCH& rec, const StrCH* live)
    {
        Q_UNUSED(rec)
        Q_UNUSED(live)
    }
    virtual void setTextOwn(const StrCH* live) { Q_UNUSED(live) }

    template <class T>
    T* part(const char* name) const;

    QFrame* m_header = nullptr;

private:
    void fill(int type, int num, StrCH& rec);
    void fillSends(const StrCH* live);
    void fillFromInputs();
    bool isLampArea(QWidget* area) const;
    void highlight(int areaIndex, bool raise);

    const StripKind& m_kind;
    unionCH m_ch;
    QTimer* m_flashTimer = nullptr;

    QWidget* m_panel = nullptr;
    DLevelBarView* m_level = nullptr;
    QLabel* m_title = nullptr;
    PanWin* m_pan = nullptr;
    DLabel* m_name = nullptr;
    std::array<DWidget*, StripKind::kAreas> m_areas{};
    QRoundProgressBar* m_gain = nullptr;
    QLabel* m_48V = nullptr;
    QLabel* m_autoMixX = nullptr;
    QLabel* m_autoMixY = nullptr;
    QLabel* m_dca = nullptr;
    QLabel* m_fxMode = nullptr;
    GATE_VIEW* m_gate = nullptr;
    CTouchViewPEQ* m_peq = nullptr;
    COMP_VIEW* m_comp = nullptr;
    QToolButton* m_left = nullptr;
    QToolButton* m_right = nullptr;
    QToolButton* m_mute = nullptr;
    QToolButton* m_pfl = nullptr;
    QVector<ZMProgressbar*> m_bars;   // in the order of the kind's bars
};

template <class T>
T* StripItem::part(const char* name) const
{
    return findChild<T*>(QLatin1String(name));
}
