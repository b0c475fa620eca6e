#pragma once

// The meter bridge: the meters of all 82 metered channels on one page, in five
// framed groups (inputs, effect returns, outputs, the two expansion units).
// A finger on a group marks the strip under it and follows the finger along
// the group; lifting it makes the marked channel the console's current
// channel. The page changes no parameter and receives no control messages:
// the main window feeds its bars every 5 ms while it is shown.

#include "core/comcon_types.h"
#include "widgets/pagestyles.h"

#include <QString>
#include <QVector>
#include <QWidget>

class DLevelBarView;
class QGroupBox;
class QLabel;

namespace Ui {
class LevelWindows;
}

class LevelWindows : public QWidget {
    Q_OBJECT
public:
    // Channels with a strip: ChannelIndex 0..81.
    static constexpr int kStrips = 82;

    explicit LevelWindows(QWidget* parent = nullptr);
    ~LevelWindows() override;

    // Entering the page: the texts in the current language, and the mark on
    // the console's current channel when it has a strip.
    void init();
    void showExpand();
    void hideExpand();
    // The bars' scale, colours, segments and empty starting values.
    void Default();
    void SetText();
    // Caption text of strip `ch`; another index is ignored.
    void SetLabelText(int ch, const QString& text);
    // Moves the mark to strip `ch`; another index is ignored.
    void setSelectCH(int ch);
    // The marked strip, -1 for none.
    int selectedChannel() const { return m_marks.selected(); }
    // Makes the marked strip's channel the console's current channel, unless
    // it is already.
    void INTER_clicked();
    void sendSignal(int ctl, int type, int num, int value);

    DLevelBarView* bar(int ch) const;
    QLabel* caption(int ch) const;

signals:
    void sigDataChange(SendType send, MessageCtl msg);

public slots:
    void updateLevel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HitRow;
    struct HitBox;

    void buildStrips();
    const HitBox* hitBoxOf(QObject* watched) const;
    int stripAt(const HitBox& box, QPoint pos) const;

    Ui::LevelWindows* ui;
    QVector<QLabel*> m_captions;
    QVector<DLevelBarView*> m_bars;
    QVector<bool> m_stereo;
    QVector<HitBox> m_hitBoxes;
    FocusHighlight m_marks;
};
