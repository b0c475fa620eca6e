#pragma once

// The matrix page: the eight matrices side by side (name, level readout,
// meter, mute, PFL) over the twelve AUX buses that can feed the matrix shown.
// An AUX bus feeds one matrix at most: a bus that another matrix takes wears
// the taken look on a disabled button.
//
// A press writes the record and announces the change; looks follow only the
// echo (onHandleUI). The page never sets a matrix's level: its readout
// follows the front panel and the peers, its meter the main window's 5 ms
// refresh while the page is in front.

#include "core/comcon_types.h"
#include "widgets/pagestyles.h"
#include "widgets/uiroutes.h"

#include <QList>
#include <QString>
#include <QWidget>

class CFrame;
class DLevelBarView;
class QButtonGroup;
class QLabel;
class QSignalMapper;
class QToolButton;

namespace Ui {
class MatrixWindows;
}

class MatrixWindows : public QWidget {
    Q_OBJECT
public:
    explicit MatrixWindows(QWidget* parent = nullptr);
    ~MatrixWindows() override;

    // Reloads readouts, mutes, PFLs, sources, captions and names; nothing
    // before a matrix is shown.
    void init();
    void SetText();
    // Strip operations by the matrix's ChannelIndex 82..89; another index
    // does nothing.
    void setMute(int ch, int flag);
    void setPfl(int ch, int flag);
    void setValue(int ch, int step);
    void connectFrame(CFrame* frame, QSignalMapper* mapper, int id);

    // The matrix shown, type 0 before the first selection.
    unionCH shownMatrix() const { return m_shown; }
    QToolButton* sourceButton(int source) const;
    DLevelBarView* meter(int num) const;

    void sendSignal(int ctl, int type, int num, int value);
    void sendSignal(int ctl, int type, int num, int type2, int num2);

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigNameChChange(TypeNumCH ch, QString name);

public slots:
    void onHandleUI(const MessageCtl& msg);
    void updateLevel();

    void all_FrameClicked_slot(int num);
    void buttonClicked_Output(int source);
    void buttonClicked_Name(int id);
    void onMuteGroup(int num);
    void onPflGroup(int num);

private:
    using Route = UiRoute<MatrixWindows>;
    static const Route kRoutes[];

    void onName(const MessageCtl& msg);
    void onSelect(const MessageCtl& msg);
    void onAllUpdate(const MessageCtl& msg);
    void onLanguage(const MessageCtl& msg);
    void onMute(const MessageCtl& msg);
    void onPfl(const MessageCtl& msg);
    void onFader(const MessageCtl& msg);
    void onSource(const MessageCtl& msg);

    bool isShowing() const;
    // One source button drawn from the records of all eight matrices.
    void showSource(int source);
    void showName(int num);
    int strip(int ch) const;

    Ui::MatrixWindows* ui;
    unionCH m_shown;
    FocusHighlight m_frames;
    QSignalMapper* m_frameMapper;
    QButtonGroup* m_sources;
    QButtonGroup* m_names;
    QButtonGroup* m_mutes;
    QButtonGroup* m_pfls;
    QList<QLabel*> m_readouts;
    QList<QLabel*> m_stripLabels;
    QList<DLevelBarView*> m_meters;
};
