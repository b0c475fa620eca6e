#pragma once

// The DCA page: the first eight of the sixteen DCA groups as strips (caption,
// name, level readout, mute) over a grid of the 82 channels that can join a
// DCA, in three tabs (the console's own channels, expansion units A and B).
// The grid shows and edits the members of one DCA, the current one: a member
// wears the on look, a free channel the off look, and a channel of another
// DCA the taken look on a disabled button, so a channel joins one DCA at most.
//
// A press writes the records and announces the change; looks follow only the
// echo (onHandleUI). The page never sets a DCA's level: its readout follows
// the front panel and the peers.

#include "core/comcon_types.h"
#include "widgets/pagestyles.h"
#include "widgets/uiroutes.h"

#include <QString>
#include <QWidget>

class CFrame;
class QButtonGroup;
class QLabel;
class QSignalMapper;
class QToolButton;

namespace Ui {
class DcaWindows;
}

class DcaWindows : public QWidget {
    Q_OBJECT
public:
    explicit DcaWindows(QWidget* parent = nullptr);
    ~DcaWindows() override;

    // Reloads the page for DCA `CH` (ChannelIndex 90..105): main tab,
    // selection and grid, captions, mutes, readouts and names.
    void init(int CH);
    // Makes `CH` the current DCA; its strip (DCA 1-8) is highlighted and the
    // grid redrawn.
    void ChInit(int CH);
    // Redraws the grid for DCA `CH`: its members on, channels of any other
    // of the sixteen DCAs taken, the rest free.
    void DcaInit(int CH);
    void SetText();
    // Readout of strip `num` (0..7) from a fader step; another num is ignored.
    void setValue(int num, int value);
    // The grid button of a ChannelIndex 0..81; null for any other.
    QToolButton* findButton(int ch) const;
    void connectFrame(CFrame* frame, QSignalMapper* mapper, int id);

    // The ChannelIndex of the current DCA, -1 before the first selection.
    int currentDca() const { return m_current; }
    unionCH selectedChannel() const { return m_selected; }

    void sendSignal(int ctl, int type, int num, int value);
    void sendSignal(int ctl, int type, int num, int type2, int num2);

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigNameChChange(TypeNumCH ch, QString name);

public slots:
    void onHandleUI(const MessageCtl& msg);

    void all_FrameClicked_slot(int num);
    void allButton_inputSW(int ch);
    void allMUTESW(int num);
    void onToolButton_Name(int id);
    void on_toolButton_Clear_clicked();
    void on_toolButton_Clear_EXA_clicked();
    void on_toolButton_Clear_EXB_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Route = UiRoute<DcaWindows>;
    static const Route kRoutes[];

    void onName(const MessageCtl& msg);
    void onSelect(const MessageCtl& msg);
    void onLanguage(const MessageCtl& msg);
    void onMute(const MessageCtl& msg);
    void onFader(const MessageCtl& msg);
    void onAssign(const MessageCtl& msg);
    void onClear(const MessageCtl& msg);

    // One grid button drawn from the records: taken when a DCA other than
    // `dca` (a ChannelIndex) holds the channel, else on or off by `dca`.
    void showButton(int ch, int dca);
    // Clears the current DCA's members among channels first..last after the
    // question, and announces it with `ctl`.
    void clearMembers(int ctl, int first, int last);
    void showName(int num);
    void reloadReadouts();
    QToolButton* muteButton(int num) const;

    Ui::DcaWindows* ui;
    unionCH m_selected;
    int m_current = -1;
    FocusHighlight m_frames;
    QSignalMapper* m_frameMapper;
    QButtonGroup* m_grid;
    QButtonGroup* m_mutes;
    QButtonGroup* m_names;
    QList<QLabel*> m_readouts;
};
