#pragma once

// What the two bus pages share beyond what every detail page shares
// (DetailPage): the AUX bus page (AUX1-12 and the expansion units' AUX buses)
// and the main bus page. Each shows one bus, its preview strip beside a stack
// of four sub-pages: the bus EQ panel, the compressor panel, the sends and
// the set-up. This class switches the sub-pages, relays the panels' edits,
// gives the front-panel encoder its target (the set-up buttons' table, a
// send fader) and redraws from the record what both pages show alike when a change comes
// back. A page adds its form, its sends, its captions and the messages only
// it shows.
//
// The bus shown changes only when the selection message comes back from the
// control core; until the first one the page shows no bus and reads no
// record. Every edit writes the record first and is then announced; the
// controls follow when the change comes back, as a change from the front
// panel or a peer does.

#include "core/comcon_image.h"
#include "core/comcon_types.h"
#include "widgets/detailpage.h"
#include "widgets/pageedits.h"
#include "widgets/touchareafilter.h"
#include "widgets/uiroutes.h"

#include <QByteArray>
#include <QList>

class BusEqPanel;
class CompView;
class CS_Dial;
class QAbstractButton;
class QStackedWidget;
class QToolButton;
class StripItem;

class BusPage : public DetailPage {
    Q_OBJECT
public:
    // Sub-page codes, as comCon::CurrentIterface keeps them. Any code without
    // a sub-page of its own shows the EQ.
    enum SubPage { SetupSubPage = 0, EqSubPage = 2, CompSubPage = 3, SendSubPage = 4 };
    // Set-up buttons that give the front-panel encoder its target.
    enum SetupFocus { BalanceFocus = 9, DelayLeftFocus = 10, DelayRightFocus = 11 };

    ~BusPage() override;

    // The bus shown; (0, 0) until the first selection.
    unionCH currentBus() const { return CurrentCH; }

    // The delay text of a stored delay: unscaled, one decimal, "ms".
    static QString delayText(int delay);

    // Drops the encoder selection of the sub-page in front.
    void ClearSelect();
    // Bands moved on the panel faders: the strip's curve, then the panel.
    void updatePEQ_G(StrPEQ& peq, QList<int>& bands);

    const TouchAreaFilter& touchAreas() const { return m_touch; }
    // The set-up button holding the encoder (SetupFocus), -1 for none.
    int focusedSetupButton() const { return m_setupFocus.selected(); }

    // Shows sub-page `code` for `bus`, the bus shown: the strip marks it, the
    // encoder targets are dropped, comCon::CurrentIterface takes the code
    // and the sub-page is loaded and brought to the front.
    void SelectWidget(unionCH bus, int code) override;

public slots:
    // A tap on one of the strip's areas.
    virtual void onSelectWidget(TypeNumCH ch, int code);

protected:
    // The widgets of a page's form that this class works with.
    struct Widgets {
        StripItem* strip;
        QStackedWidget* stack;
        BusEqPanel* eq;
        CompView* comp;
        QWidget* sendPage;
        QWidget* setupPage;
        QToolButton* nameButton;
        QToolButton* phase;
        CS_Dial* delayDial[2];       // left, right
        QToolButton* delayButton[2];
        QList<QAbstractButton*> colourBoxes;   // colours 0-8
        QList<QWidget*> swatches;              // colours 1-8
    };

    // `className` tags the page's log lines ("OutputWindows::onHandleUI").
    BusPage(const char* className, QWidget* parent);

    // The widgets by the object names both pages' forms share.
    template <class Form>
    static Widgets formWidgets(Form* ui)
    {
        return {ui->widget_Item,
                ui->stackedWidget,
                ui->page_PEQ,
                ui->page_COMP,
                ui->page_SEND,
                ui->page_CH,
                ui->toolButton_Key,
                ui->toolButton_Phase,
                {ui->widget_Delay_L, ui->widget_Delay_R},
                {ui->toolButton_Delay_L, ui->toolButton_Delay_R},
                {ui->radioButton_color0, ui->radioButton_color1, ui->radioButton_color2, ui->radioButton_color3,
                 ui->radioButton_color4, ui->radioButton_color5, ui->radioButton_color6, ui->radioButton_color7,
                 ui->radioButton_color8},
                {ui->label_color1, ui->label_color2, ui->label_color3, ui->label_color4, ui->label_color5,
                 ui->label_color6, ui->label_color7, ui->label_color8}};
    }

    // Called once the form is built: wires the strip, the panels, the
    // colour boxes and the delay buttons, and readies the dials.
    void setUpBusPage(const Widgets& widgets);
    const Widgets& widgets() const { return m_widgets; }

    // The record of the bus shown, null while none is.
    StrCH* busRecord() const;

    // Only the loading and showing of SelectWidget's last step; the steps
    // before it are enterSubPage's.
    void showSubPage(int code);
    void initStrip(unionCH bus) override;

    virtual void Init_CHSetPage() = 0;
    virtual void Init_CHSendPage() = 0;
    // A send fader of the page's own, not a matrix's, was moved or pressed
    // by the operator (the matrix sends are handled here).
    virtual void sendFaderMoved(int id, int value) = 0;
    virtual void sendFaderPressed(int id) = 0;
    // Registers every touch area of the page, once: the delay and phase
    // buttons both pages have, then the page's own.
    void registerTouchAreas();
    virtual void ownTouchAreas() = 0;

    // Set-up parts both pages load alike.
    void showName();
    void showDelay(int side);
    void showPhase();

    // Set-up edits both pages make alike.
    // Toggles a 0/127 switch of the bus shown and announces it (value -1).
    void toggleSwitch(int ctl, unsigned char StrCH::*field);
    // A set-up button takes the encoder: its focus look and target.
    void all_Slider_slot(int id);

    // The matrix sends of the bus shown, from its record.
    void showMatrixSends();

    // The message routes both pages apply for the bus shown: the delay and
    // the phase, then those of every detail page (DetailPage).
    bool routeBusUi(const MessageCtl& msg);
    // Shows a matrix send of the bus shown named by CTL_SEND_TO_CH; false
    // when the message names none.
    bool showMatrixSend(const MessageCtl& msg);

    // What the echoes redraw, each reading the record of the bus shown.
    void onName(const MessageCtl& msg) override;
    void onEqBand(const MessageCtl& msg) override;
    void onEqReload(const MessageCtl& msg) override;
    void onCompressor(const MessageCtl& msg) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // A set-up button that can take the encoder, by its SetupFocus id; a
    // click on it (or in its touch area) gives it the focus.
    void addSetupButton(int id, QToolButton* button);

    // The page's log line of a trace: its class, what, and the numbers.
    const QByteArray& className() const { return m_className; }

    TouchAreaFilter m_touch;

private slots:
    // The phase of the bus shown, alike on both pages.
    void on_toolButton_Phase_clicked();

private:
    void onFaderMoved(int id, int value);
    void onFaderPressed(int id);
    static bool isMatrix(int id) { return id >= FirstMatrix && id < FirstMatrix + Matrices; }

    // Echo actions of both bus pages alone.
    void onDelay(const MessageCtl& msg);
    void onPhase(const MessageCtl& msg);

    QByteArray m_className;
    Widgets m_widgets{};
};
