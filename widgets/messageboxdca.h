#pragma once

#include "core/comcon_types.h"
#include "widgets/popupveil.h"

#include <QWidget>

class QButtonGroup;
class QToolButton;

namespace Ui {
class MessageboxDca;
}

// The DCA key's popup: puts the selected channel into one of the DCA groups
// 1 to 8, or takes it out, from a small panel over the dimmed screen. A
// channel belongs to at most one of these eight through the popup: choosing a
// group takes it out of the other seven. DCA 9 to 16 are never touched.
//
// Each change is written into the channel's record and announced like an
// edit on a page. A plain tap on the dimmed area closes the popup, opens the
// front-panel keys again and puts the DCA key's lamp out; a drag or a touch
// inside the panel does not.
class MessageboxDca : public QWidget {
    Q_OBJECT
public:
    explicit MessageboxDca(QWidget* parent = nullptr);
    ~MessageboxDca() override;

    // Takes the channel and shows its DCA 1-8 membership and the title.
    void DcaInit(unionCH ch);
    // The button of DCA `num` + 1 (ids 0 to 7); null for any other id.
    QToolButton* findButton(int num);
    // Builds the title from the channel and the language.
    void setText();
    // Offers one change to the gate and announces it when the gate takes it.
    void sendSignal(int ctl, unionCH ch, unionCH ch2);

signals:
    void sigDataChange(SendType send, MessageCtl ctl);
    void sigLedHandle(int led, int value);

public slots:
    void onButtonDCA_SW(int num);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned char* membership(int dca);

    Ui::MessageboxDca* ui;
    unionCH m_channel;
    QButtonGroup* m_buttons;
    VeilTap m_veilTap;
};
