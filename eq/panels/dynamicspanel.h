#pragma once

// What the compressor and gate panels share. Each edits one block of a
// channel record in place: a row of horizontal sliders, one per parameter,
// each with its value text above it, and an on switch. The parameter index of
// a slider is its one key: the block byte it writes, the value of the message
// that announces the edit, the encoder control it selects and the id of its
// highlight.
//
// An edit writes the block byte and announces the change; the value texts and
// the curve follow only when the change comes back through onHandleUI, as
// they do for a change from the front panel or a peer. A press on a slider,
// or in the 20-pixel caption line above it, makes it the encoder's target and
// gives it amber borders.

#include "core/comcon_image.h"
#include "core/comcon_types.h"
#include "widgets/pagestyles.h"
#include "widgets/touchareafilter.h"

#include <QString>
#include <QVector>
#include <QWidget>

class CS_Slider;
class DynamicsCurveView;
class QLabel;
class QSignalMapper;
class SwitchButton;

class DynamicsPanel : public QWidget {
    Q_OBJECT
public:
    // Slider looks: the plain one keeps the panel's fills with grey borders,
    // the selected one turns the borders amber.
    static const char* const SliderPlain;
    static const char* const SliderSelected;

    // Removes the encoder highlight; the encoder target is the caller's.
    void ClearSelect();

    unionCH boundChannel() const { return m_ch; }
    // The parameter index of the highlighted slider, -1 for none.
    int selectedSlider() const { return m_highlight.selected(); }
    // The enlarged touch areas, for inspection.
    const TouchAreaFilter& touchAreas() const { return m_touch; }

signals:
    void sigDataChange(SendType send, MessageCtl ctl);

public slots:
    // A press on slider `num` (or in its touch area): the encoder's target
    // and the highlight move to it.
    void all_Slider_slot(int num);

protected:
    // The message kinds and encoder type of a panel's block.
    struct Block {
        CONTROL edit;         // a slider's edit, valued with its index
        CONTROL toggle;       // the switch, valued -1
        int switchByte;       // block byte of the on switch
        int encoderType;      // comCon::setClickParam type of the sliders
        const char* logTag;   // the line every announcement is logged with
    };
    // One slider: its parameter index, the slider, its value label and the
    // text of a raw value (computed from the raw value, not the slider's).
    struct SliderRow {
        int index;
        CS_Slider* slider;
        QLabel* value;
        QString (*text)(int raw);
    };

    DynamicsPanel(QWidget* parent, const Block& block);

    // After setupUi: maps each slider's press to its index, colours the
    // switch and the curve, and registers the slider areas.
    void setupPanel(const QVector<SliderRow>& rows, SwitchButton* onSwitch, DynamicsCurveView* curve);

    // init's common start: binds the channel and block; a highlighted slider
    // gets the plain look while the selection itself stays.
    void bind(unionCH ch, unsigned char* block);
    bool isBound() const { return m_block && m_ch.type != 0; }
    unsigned char* block() const { return m_block; }

    // Moves slider `index` to `raw` (the slider keeps to its range) and
    // writes the value text of `raw`. False for an index without a slider.
    bool showSliderValue(int index, int raw);
    // The style sheet of slider `index`; nothing for any other index.
    void setSliderStyle(int index, const QString& style);

    // The operator's edits: the block byte first, then the announcement.
    // Nothing while no block is bound.
    void editSlider(int index, int position);
    void editSwitch(bool on);
    // Builds the message (kind, channel, value), logs it and announces it
    // when the pending-message gate takes it.
    void sendSignal(int ctl, int type, int number, int value);

    // Registers the slider areas again; panels with more areas extend it.
    // Called when the panel is first placed; the sliders' areas exist from
    // construction on.
    virtual void registerTouchAreas();
    void registerSliderAreas();

    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    TouchAreaFilter m_touch;

private:
    const SliderRow* row(int index) const;

    Block m_kinds;
    unionCH m_ch;
    unsigned char* m_block = nullptr;
    QVector<SliderRow> m_rows;
    QSignalMapper* m_sliderMapper;
    FocusHighlight m_highlight;
};
