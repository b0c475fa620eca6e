#pragma once

// The custom fader layer: which channel each of its 16 strips shows. The page
// edits a working copy of the layer (comCon::TempCustomLayerCH); only OK
// changes the console: it takes the old layer's channels off their strips
// (record byte 30), stores the copy as the layer, marks each placed channel
// with its strip and emits sigCustomizeLayerChange(). Reset puts back the
// layer the console has without a layer file.
//
// A stored layer comes from a file: an entry that names no channel with a
// parameter record shows "X" and is never read through.

#include "core/comcon_types.h"

#include <QWidget>

class QButtonGroup;
class QToolButton;
class Ui_DCustomizeLayerView;

class DCustomizeLayerView : public QWidget {
    Q_OBJECT
public:
    // The id of the button that empties a strip.
    static constexpr int kEmptyStrip = 10000;

    explicit DCustomizeLayerView(QWidget* parent = nullptr);
    ~DCustomizeLayerView() override;

    // The stored layer into the working copy, captions, the strip overview.
    void init();
    // Whether the expansion units' lists can be chosen.
    void showExpand();
    void hideExpand();

    // The caption of a strip that holds `ch`.
    static QString CH_Value(unionCH ch);

signals:
    void sigCustomizeLayerChange();

protected slots:
    void onItemButtonGroupSlot(int num);
    void onCustomGroupSlots(int num);
    void onChButtonGroupSlots(int CH);
    void onExButtonGroupSlots(int CH);

private slots:
    void on_toolButton_Number_clicked();
    void on_toolButton_Custom_Clear_clicked();
    void on_toolButton_Custom_reset_clicked();
    void on_toolButton_Custom_OK_clicked();

private:
    void SetText();
    // Enables or disables the picker button of a ChannelIndex: the local one
    // (0..32) or the expansion one (34..57, 58..81, which share buttons).
    void setButonEnabled(int index, bool enabled);
    void setExButonEnabled(int index, bool enabled);
    QToolButton* findButton(int index) const;
    QToolButton* findExButton(int index) const;
    QToolButton* findEditButton(int strip) const;
    // Puts `entry` into the strip being edited and returns to the overview.
    void assign(unionCH entry);

    Ui_DCustomizeLayerView* ui;
    int customIndex = -1;
    int exBase = 0;
    QButtonGroup* itemGroup;
    QButtonGroup* customGroup;
    QButtonGroup* chGroup;
    QButtonGroup* exGroup;
};
