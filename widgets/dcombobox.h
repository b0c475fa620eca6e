#pragma once

#include <QComboBox>

// A combo box that ignores the wheel and opens its list at most once.
class DComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

public slots:
    // Opens the list unless it is open already; enlarged touch areas invoke it
    // by name.
    void onShowPopup();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_listOpen = false;
};
