#pragma once

// The overview's stack of strip pages, whose pages are made in it.
//
// A designer form makes a stacked widget's pages on their own and then adds
// them, and a widget that joins another is restyled whole: every strip's
// styled widgets polished again, once per styled widget above them in the
// strip. The overview's form declares this stack a plain container, so its
// pages are made as its children; adoptPages() then stacks them in the
// form's order, which moves none of them and restyles nothing.

#include <QStackedWidget>

class StripPages : public QStackedWidget {
public:
    explicit StripPages(QWidget* parent = nullptr) : QStackedWidget(parent) {}

    // Stacks the pages the form made in this widget, in the form's order,
    // and shows page `current`.
    void adoptPages(int current)
    {
        const QList<QWidget*> pages = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* page : pages)
            addWidget(page);
        setCurrentIndex(current);
    }
};
