#pragma once

#include <QString>
#include <QWidget>

class QQuickWidget;

// The bridge to the on-screen keyboard page: one full-screen widget made at
// start-up that hosts the page and runs one text entry at a time.
//
// SoftKeyboard returns "<<OK>>:" followed by the typed text when the operator
// confirms, and the initial text when he cancels. Front-panel keys are off
// while the page is open and on again however the call ends.
class VirtualKeyboardQml : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kOkMarker = "<<OK>>:";

    // Makes the on-screen keyboard the application's input method, which the
    // page's input panel needs. Called before the application object exists:
    // by the program's entry and by every test and benchmark program.
    static void selectInputMethod();

    // Makes the bridge on the first call and moves it to `parent` on later
    // ones; the bridge stays hidden until an entry opens it.
    static void init(QWidget* parent);
    // Names the parent the bridge is made on by the first entry that opens
    // before init() has made it (the page takes a while to load, which the
    // program's start leaves for later).
    static void initOnFirstEntry(QWidget* parent);
    // Opens the page with `title`, the initial `text`, password echo and the
    // input-method `hints` (0 free text, Qt::ImhDigitsOnly for addresses) and
    // waits for OK or Cancel while the GUI keeps running. An entry with
    // password echo also gets the hidden-text, no-prediction hints. Returns
    // an empty text when there is no working keyboard page.
    static QString SoftKeyboard(QString title, QString text, bool isPassword, int hints);

    static VirtualKeyboardQml* virirtualKeyboard;   // the bridge, null before init

    explicit VirtualKeyboardQml(QWidget* parent = nullptr);
    ~VirtualKeyboardQml() override;

    // Prepares the page for one entry whose outcome goes to `*result`.
    void init(int language, bool isPassword, QString title, QString* result, int hints);
    QQuickWidget* quickWidget() const { return m_quick; }

public slots:
    // Called by the page whenever it closes.
    void keyboadHide();
    // Called by the page on OK with the typed text.
    void setButtonText(QString text);

signals:
    void sigClose();

private:
    QQuickWidget* m_quick;
    QString* m_result = nullptr;   // the open entry's result, null between entries
};
