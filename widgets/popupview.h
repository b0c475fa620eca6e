#pragma once

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class PopupListMode;
class QListView;
class ZMComboBox;

// The one option list every ZMComboBox opens: a translucent sheet over the
// whole host window holding a list placed beside the asking combo box, below
// it when the box lies in the upper half of the sheet and above it otherwise.
// The host window (normally the main window) parents the sheet and keeps it
// at its own full size; until then combo boxes open nothing.
class PopupView : public QWidget {
    Q_OBJECT
public:
    explicit PopupView(QWidget* parent = nullptr);
    ~PopupView() override;

    // Creates the sheet when there is none and connects the combo box to it,
    // once per combo box.
    static void addSignalWidget(ZMComboBox* combo);
    // Closes the open list, if any. Pages call it when they switch away.
    static void viewHide();

    static PopupView* popupView;            // the single sheet, null until first needed
    static QListView* listView;             // the sheet's list
    static QPointer<PopupListMode> model;   // the options shown last (kept after hiding)
    static QWidget* CtlWid;                 // told "VIEW_SHOW" / "VIEW_HIDE" through onViewStatus, when set
    static QList<ZMComboBox*> listWid;      // combo boxes connected to the sheet

public slots:
    // Opens the list of `mode` beside `wid`, styled with `viewStyle` or the
    // default look when that is empty.
    void onPopupWindow(const QWidget* wid, PopupListMode* mode, QString viewStyle);
    void setListString(QStringList strings);
    // A tapped option becomes current, stays highlighted for a moment and the
    // list closes.
    void onViewClicked(QModelIndex index);

protected:
    // A press on the sheet outside the list closes it without a choice.
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void announce(const QString& status);
};
