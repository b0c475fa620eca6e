#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its items left to right in their size hints and wraps them into
// lines (the button grids of the pickers and the matrix page). A hidden
// widget takes no space and adds no spacing.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    // A negative spacing is taken from the surroundings.
    FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing);
    FlowLayout(int margin, int hSpacing, int vSpacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QLayoutItem* takeAt(int index) override;

private:
    enum class Mode { Place, Measure };
    int doLayout(const QRect& rect, Mode mode) const;
    int smartSpacing(QStyle::PixelMetric metric) const;
    int itemSpacing(QLayoutItem* item, int layoutSpacing, Qt::Orientation orientation) const;

    QList<QLayoutItem*> m_items;
    int m_hSpace;
    int m_vSpace;
};
