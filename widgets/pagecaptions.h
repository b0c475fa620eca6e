#pragma once

// Literal captions of the pages in the console's three languages. A page
// lists each caption once, as a row of its table: the widget and its English,
// simplified Chinese and traditional Chinese text (a tab caption names its
// tab page and the tab widget). Writing the table for another language number
// writes nothing, so the widgets keep what they showed.

#include <QString>
#include <QVector>

class QTabWidget;
class QWidget;

struct PageCaption {
    QWidget* widget;
    QString english;
    QString simplified;
    QString traditional;
    QTabWidget* tabs = nullptr;   // set when `widget` is a page of this tab widget

    // The text for language 0, 1 or 2; a null string for another.
    QString text(int language) const;
};

namespace PageCaptions {

// Writes every caption of `table` in `language` (0-2 only).
void write(const QVector<PageCaption>& table, int language);

// The caption of a label, button or tool button, or a group box's title;
// other widgets are left.
void setText(QWidget* widget, const QString& text);

// Sets the caption of the tab holding `page` in `tabs`; nothing while the
// page is not one of its tabs (an expansion tab taken out). True when set.
bool setTabItemText(QTabWidget* tabs, QWidget* page, const QString& text);

} // namespace PageCaptions
