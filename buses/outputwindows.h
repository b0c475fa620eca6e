#pragma once

// The AUX bus page: one page for AUX1-12 and the eight AUX buses of each
// expansion unit, one bus at a time. Its sub-pages are the 15-band bus EQ,
// the compressor, the sends (how much every source sends into the bus, and
// what the bus sends to the eight matrices) and the set-up (name, colour,
// delay, phase, copy to other buses of its kind, reset).
//
// Opening the send sub-page of a local AUX bus from its strip puts the
// front-panel faders into the bus's sends first; the page then opens when
// that change comes back.

#include "buses/buspage.h"

#include "widgets/pagecaptions.h"

#include <QList>
#include <QVector>

class CopyTargets;
class QButtonGroup;
class QLabel;
class Ui_OutputWindows;

class OutputWindows : public BusPage {
    Q_OBJECT
public:
    explicit OutputWindows(QWidget* parent = nullptr);
    ~OutputWindows() override;

    Ui_OutputWindows* form() const { return ui; }
    CopyTargets* copyTargets() const { return m_copy; }

    // Adds the expansion units' send tabs, captioned in the console's
    // language; a tab present already stays where it is.
    void showExpand();
    // Takes them out again.
    void hideExpand();

    // Whether a send fader's id is a source's ChannelIndex: the inputs, the
    // digital input, the stereo inputs, the effect returns and the expansion
    // units' inputs.
    static bool isSource(int id);

signals:
    void sigCopy(SendType send, TypeNumCH ch, QList<TypeNumCH> targets);

public slots:
    void onHandleUI(const MessageCtl& msg);
    void onSelectWidget(TypeNumCH ch, int code) override;

private slots:
    void on_toolButton_Send_L_clicked();
    void on_toolButton_Send_R_clicked();
    void on_BUTTON_Copy_clicked();
    void on_toolButton_Left_clicked();
    void on_toolButton_Right_clicked();
    void on_tabWidget_currentChanged(int index);
    void onPageChanged(int button);

protected:
    bool showsOwnKind(unionCH ch) const override;
    bool reloadConcernsPage(const MessageCtl& msg) const override;
    void SetText() override;
    void Init_CHSetPage() override;
    void Init_CHSendPage() override;
    void sendFaderMoved(int id, int value) override;
    void sendFaderPressed(int id) override;
    void ownTouchAreas() override;

private:
    void buildSendCells();
    void buildCaptions();
    void updateSlider();
    void showSource();
    void toggleMain(int side);

    // Echo actions of this page.
    void onPage(const MessageCtl& msg);
    void onToMain(const MessageCtl& msg);
    void onSendToChannel(const MessageCtl& msg);
    void onSendToAux(const MessageCtl& msg);
    // The send of source `source` into the bus shown, on its fader, label
    // and strip bar; nothing for a source without a fader or record.
    void showSend(unionCH source);

    // A fader cell's title: a shared word and the number after it (none
    // for 0).
    struct CellTitle {
        QLabel* label;
        int word;
        int number;
    };

    Ui_OutputWindows* ui;
    CopyTargets* m_copy;
    QButtonGroup* m_sendPages;
    QVector<CellTitle> m_cellTitles;
    QList<QLabel*> m_matrixTitles;
    QVector<PageCaption> m_captions;
};
