#pragma once

// The copy-target row of a channel's or bus's set-up sub-page: one button per
// channel of the shown channel's kind, in a DWidgetMove row. A tap toggles a
// target, a 500 ms hold chooses all others or clears the choice, and the
// copy button hands the choice to the main window, which copies and
// announces; its echo reloads the page, which empties the choice.

#include "core/comcon_types.h"
#include "widgets/pageedits.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DWidgetMove;
class QAbstractButton;
class QButtonGroup;

class CopyTargets : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Buttons a hold walks on an expansion kind (channel type above
        // 160), where fewer channels than buttons exist.
        int expansionCount;
        QString offStyle;        // not chosen
        QString onStyle;         // chosen
        QString disabledStyle;   // the channel being copied
    };
    // Switch-button looks off and on, the grey look for the channel itself,
    // every button walked on every kind.
    static Options defaultOptions();

    // `buttons` are the targets 0..n-1 in `row`; the row learns their
    // numbers and watches them for holds.
    CopyTargets(DWidgetMove* row, const QList<QAbstractButton*>& buttons, const Options& options,
                QObject* parent = nullptr);

    QButtonGroup* group() const { return m_group; }
    const QList<unionCH>& CopyList() const { return m_targets; }
    int CopySelf() const { return m_self; }

    // The set-up sub-page is shown for `current`: the choice is emptied, the
    // button of the channel shown before is enabled again and the one of
    // `current` disabled (none when `current` has no record).
    void setCopy(unionCH current);
    // Enables or disables target button k; it gets the off look when
    // enabled, the grey look when not. Another k changes nothing.
    void setCopyEnabled(int k, bool enabled);
    void setCopyStyle(int k, const QString& style);

    // The copy button: with nothing chosen, the timed prompt asks to choose
    // (in the console's language) and nothing is emitted; otherwise the
    // page's sigCopy gets the shown channel and the choice.
    template <class Page>
    void requestCopy(Page* page)
    {
        if (!hasChannel())
            return;
        if (m_targets.isEmpty()) {
            promptForChoice();
            return;
        }
        emit page->sigCopy(PageEdit::uiOrigin(), m_current, m_targets);
    }

    // The prompt of an empty choice by language; empty for another language.
    static QString emptyChoicePrompt(int language);

public slots:
    // A tap on target k: chooses it, or drops it when chosen.
    void allButtonPointSlot(int k);
    // A hold on target k. When k is chosen, the choice becomes k alone, and
    // the click ending the hold drops it: nothing stays chosen. Otherwise
    // every other target is chosen, and the click adds k: all are chosen.
    void onLPress(int k);

private:
    bool isTarget(int k) const { return k >= 0 && k < m_buttons.size(); }
    // Whether a channel with a record is shown; a debug line when not.
    bool hasChannel() const;
    unionCH target(int k) const { return unionCH(m_current.type, static_cast<unsigned char>(k)); }
    int walked() const;
    void promptForChoice() const;

    QList<QPointer<QAbstractButton>> m_buttons;
    Options m_options;
    QButtonGroup* m_group;
    unionCH m_current;
    QList<unionCH> m_targets;
    int m_self = -1;
};
