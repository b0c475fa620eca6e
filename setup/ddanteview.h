#pragma once

// The routing grid of the audio-network card. The output grid says which
// mixer source (78 rows) is sent to which card channel (32 columns); the
// input grid which card channel (32 rows) feeds which mixer input (48
// columns). Every cross-point is a cell of the image holding 0 or 127; a
// double tap or a long press toggles it and announces it as a send between
// the mixer channel and the card channel (type 176). Echoes only repaint
// from the image.

#include "core/comcon_types.h"

#include <QModelIndex>
#include <QWidget>

class TabelModel;
class Ui_DDanteView;

class DDanteView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardChannels = 32;
    static constexpr int kOutputRows = 78;
    static constexpr int kInputColumns = 48;

    explicit DDanteView(QWidget* parent = nullptr);
    ~DDanteView() override;

    // Both grids from the image; the output grid is shown.
    void init();
    void setText();

    bool inputMode() const { return m_inputMode; }
    TabelModel* outputModel() const { return m_outputModel; }
    TabelModel* inputModel() const { return m_inputModel; }

    // The mixer channel of an output row or an input column; (0, 0) outside
    // the grid.
    static unionCH outputSource(int row);
    static unionCH inputDestination(int column);

    void TriggerTableView_Input(const QModelIndex& index);
    void TriggerTableView_Output(const QModelIndex& index);

signals:
    void sigDataChange(SendType send, MessageCtl msg);
    void sigWrite(SendType send, SendPack pack);

public slots:
    void onHandleUI(SendType send, const MessageCtl& msg);

private slots:
    void on_tableView_doubleClicked(const QModelIndex& index);
    void on_tableView_sigLpress(const QModelIndex& index);
    void on_toolButton_Input_clicked();
    void on_toolButton_Output_clicked();

private:
    void sendSignal(int ctl, unionCH CH, unionCH CH2);
    // Sets a model's flag of (row, column) from a cell and reports the change.
    static void showCell(TabelModel* model, int row, int column, qint32 cell);
    // Toggles a cell: 0 becomes 127, anything else 0.
    static void toggle(qint32& cell);

    Ui_DDanteView* ui;
    TabelModel* m_outputModel;
    TabelModel* m_inputModel;
    bool m_inputMode = false;
};
