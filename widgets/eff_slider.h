#pragma once

#include <QSlider>
#include <QString>

// A slider that writes its name, " : " and its value text over itself.
class EFF_Slider : public QSlider {
    Q_OBJECT
public:
    using ValueText = QString (*)(int);

    explicit EFF_Slider(QWidget* parent = nullptr);
    ~EFF_Slider() override;

    void setName(const QString& name);
    // The function that turns the value into its text; without one the value
    // is written in decimal.
    void setShiftFunction(ValueText function);
    void clearFunction();
    QString ValueToString(int value) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name = QStringLiteral("Param");
    ValueText m_valueText = nullptr;
};
