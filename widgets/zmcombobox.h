#pragma once

#include <QStringList>
#include <QToolButton>

class PopupListMode;

// A tool button showing the current option of a short fixed list. A press
// asks the shared PopupView to open the list beside the button; an option
// picked there is announced with sigCurrentIndexChange, while
// setCurrentSelect changes the option silently.
class ZMComboBox : public QToolButton {
    Q_OBJECT
public:
    explicit ZMComboBox(QWidget* parent = nullptr);

    // Replaces the options; a non-empty list shows its first option as the
    // text. The current row stays as it was.
    void setViewItemVaule(QStringList items);
    // Every row of the list is `height` pixels tall.
    void setViewItemHeight(int height);
    void setViewItemFont(QFont font);
    // Style sheet of the list while this combo box has it open; empty keeps
    // the default look.
    void setViewStyle(QString style);
    // Shows `row` as the current option without announcing it.
    void setCurrentSelect(int row);

    PopupListMode* listModel() const { return m_model; }

public slots:
    // Asks for the list; enlarged touch areas invoke it by name.
    void onShowPopup();
    void onCurrentSelectChange();
    // Open and close announcements of the list; nothing to do for them here.
    void onViewStatus(QString status);

signals:
    // The operator picked option `num`, also when it was current already.
    void sigCurrentIndexChange(int num);
    void sigPopupWindow(const QWidget* wid, PopupListMode* mode, QString viewStyle);

protected:
    // Only opens the list: the button never looks pressed and never clicks.
    void mousePressEvent(QMouseEvent* event) override;

private:
    PopupListMode* m_model;     // a child, so the shared list lets go of it with the box
    QString m_viewStyle;
    bool m_emitChanges = true;
};
