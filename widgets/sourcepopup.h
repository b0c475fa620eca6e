#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;

namespace Ui {
class SourcePopup;
}

// The input source picker: a modal box over the dimmed screen with one
// button per physical input 1 to 16. It only returns the choice; the caller
// stores and announces it.
class SourcePopup : public QWidget {
    Q_OBJECT
public:
    // Opens the one picker over `parent` and waits, while the rest of the
    // GUI keeps running, until the operator taps a source (its number) or
    // the title or the dimmed area (`current` unchanged). The `disabled`
    // sources are shown but cannot be taken. The pages ignore the front
    // panel meanwhile.
    static int PopupViewInit(QWidget* parent, QString title, int current, QList<int> disabled);
    static SourcePopup* view;   // the one picker, made on first use

    explicit SourcePopup(QWidget* parent = nullptr);
    ~SourcePopup() override;

    // Prepares one use: the result goes to `*result`; the previous call's
    // disabled sources are enabled again before these are disabled.
    void init(int* result, QString title, QList<int> disabled);
    // The heading and the 16 captions in the current language.
    void setText();
    // A style sheet for the source button of that id (1 to 16).
    void setButtonStyle(int id, QString style);

signals:
    void sigClose();

public slots:
    void onButtonGroup(int num);

private slots:
    void on_toolButton_InOut_Title_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void decide();

    Ui::SourcePopup* ui;
    int* m_result = nullptr;
    QList<int> m_disabled;
    QButtonGroup* m_sources;
};
