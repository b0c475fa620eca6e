#pragma once

#include "core/comcon_types.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QToolButton;

namespace Ui {
class CHPopup;
}

// The channel picker: a modal box over the dimmed screen with a button per
// channel on three pages (the console's own channels, expansion unit A,
// expansion unit B), a none button "X" and a title button. It only returns
// the choice; the caller stores and announces it.
//
// In split mode the stereo sources (digital input, stereo inputs, effect
// returns, main bus) offer their left and right sides as channels of their
// own: the left side keeps the source's button, the right side gets the
// button beside it.
class CHPopup : public QWidget {
    Q_OBJECT
public:
    // Opens the one picker over `parent` and waits, while the rest of the
    // GUI keeps running, until the operator taps a channel, "X" (type 0, the
    // number kept), the title or the dimmed area (both: `current` unchanged).
    // `disabled` channels are shown but cannot be taken; channels of the
    // `hideTypes` are not offered. The pages ignore the front panel
    // meanwhile.
    static unionCH PopupViewInit(QWidget* parent, QString title, unionCH current, QList<unionCH> disabled,
                                 bool split, QList<int> hideTypes);
    static CHPopup* view;           // the one picker, made on first use
    static QList<int> hideList;     // channel types hidden by the last call

    explicit CHPopup(QWidget* parent = nullptr);
    ~CHPopup() override;

    // Prepares one use: the result goes to `*result`; the previous call's
    // disabled channels are enabled again before these are disabled.
    void init(unionCH* result, QString title, QList<unionCH> disabled, bool split);
    // Shows or hides every button of a channel type, then the tabs.
    void initShow(int type, bool visible);
    void setButtonEnable(unionCH ch, bool disabled, bool split);
    // Every caption in the current language.
    void setText();
    // A style sheet for the channel button of id 0 to 81.
    void setButtonStyle(int id, QString style);

signals:
    void sigClose();

public slots:
    void onButtonGroup(int num);
    void onButtonGroupR(int num);
    void onButtonGroup_TYPE(int num);

private slots:
    void on_toolButton_Null_clicked();
    void on_toolButton_InOut_Title_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* buttonOf(unionCH ch, bool split) const;
    QList<QAbstractButton*> buttonsOfType(int type) const;
    void showRightSides();
    void decide();

    Ui::CHPopup* ui;
    unionCH* m_result = nullptr;
    QList<unionCH> m_disabled;
    bool m_split = false;
    QButtonGroup* m_channels;
    QButtonGroup* m_rightSides;
    QButtonGroup* m_tabs;
};
