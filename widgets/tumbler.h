#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

// A drum picker for a list of strings: the current item in the middle, two
// neighbours on each side, dragged with the finger and settling on release.
// A drag or tap that settles on another item announces it with
// currentIndexChanged(int) and then currentValueChanged(QString);
// setCurrentIndex() and the wheel change the item silently.
//
// A host whose own event handling takes the mouse events hands them over
// through mouseEvent().
class Tumbler : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ getCurrentIndex WRITE setCurrentIndex)
    Q_PROPERTY(QString currentValue READ getCurrentValue WRITE setCurrentValue)
    Q_PROPERTY(bool horizontal READ getHorizontal WRITE setHorizontal)
    Q_PROPERTY(bool clickEnable READ getClickEnable WRITE setClickEnable)
    Q_PROPERTY(QColor foreground READ getForeground WRITE setForeground)
    Q_PROPERTY(QColor background READ getBackground WRITE setBackground)
    Q_PROPERTY(QColor lineColor READ getLineColor WRITE setLineColor)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)
public:
    explicit Tumbler(QWidget* parent = nullptr);
    ~Tumbler() override;

    QStringList getListValue() const { return m_items; }
    int getCurrentIndex() const { return m_currentIndex; }
    QString getCurrentValue() const { return m_currentValue; }
    bool getHorizontal() const { return m_horizontal; }
    bool getClickEnable() const { return m_clickEnable; }
    QColor getForeground() const { return m_foreground; }
    QColor getBackground() const { return m_background; }
    QColor getLineColor() const { return m_lineColor; }
    QColor getTextColor() const { return m_textColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Hands a mouse press, release or move to the matching handler; other
    // events are ignored.
    void mouseEvent(QEvent* event);

signals:
    void clicked();
    void currentIndexChanged(int currentIndex);
    void currentValueChanged(QString currentValue);

public slots:
    // An empty list is ignored; otherwise the first item becomes current.
    void setListValue(const QStringList& items);
    void setCurrentIndex(int index);
    void setCurrentValue(const QString& value);
    void setHorizontal(bool horizontal);
    // With click enable, a tap on a side slot moves to that item.
    void setClickEnable(bool enable);
    void setForeground(const QColor& color);
    void setBackground(const QColor& color);
    void setLineColor(const QColor& color);
    void setTextColor(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int along(const QPoint& point) const;
    int pitch() const;
    void rollOverWholePitch();
    void settleOn(int index);
    void drawItem(QPainter& painter, const QString& text, int offset, const QColor& color) const;

    QStringList m_items;
    int m_currentIndex = 0;
    QString m_currentValue;
    int m_shownIndex = 0;
    QString m_shownValue;
    bool m_horizontal = false;
    bool m_clickEnable = false;
    QColor m_foreground{140, 140, 140, 255};
    QColor m_background{0, 0, 0, 230};
    QColor m_lineColor{46, 142, 180, 200};
    QColor m_textColor{255, 255, 255, 255};
    int m_visibleCount = 5;
    int m_dragOffset = 0;
    bool m_pressed = false;
    int m_pressPosition = 0;
};
