/*
 * text picks one column of a row. write walks the table and sends each row either to
 * setTabItemText or to setText. Both helpers leave widgets alone when they cannot carry the text.
 */
#include "widgets/pagecaptions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

QString PageCaption::text(int language) const
{
    switch (language) {
    case 0: return english;
    case 1: return simplified;
    case 2: return traditional;
    default: return QString();
    }
}

namespace PageCaptions {

void write(const QVector<PageCaption>& table, int language)
{
    // Checking once here means an out-of-range language never blanks captions with the null string
    // from text.
    if (language < 0 || language > 2)
        return;
    for (const PageCaption& caption : table) {
        if (caption.tabs)
            setTabItemText(caption.tabs, caption.widget, caption.text(language));
        else
            setText(caption.widget, caption.text(language));
    }
}

void setText(QWidget* widget, const QString& text)
{
    // The casts are tried in order, and the first that matches takes the text.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(text);
}

bool setTabItemText(QTabWidget* tabs, QWidget* page, const QString& text)
{
    // A null tab widget or page gives -1 and returns false, just as a page missing from the tabs
    // does.
    const int index = tabs && page ? tabs->indexOf(page) : -1;
    if (index < 0)
        return false;
    tabs->setTabText(index, text);
    return true;
}

} // namespace PageCaptions
