#pragma once

// What the tests of the pages on the channel-page frame (input, digital,
// stereo, effects) have around the page: one main window for every case,
// which builds the pages only as they are needed (the page under test, and
// any other a case reaches), each case begun from the shared state at its
// start; the page's widgets by
// name; the selection echo that brings the page to the front; taps on the
// strip's areas and the send tabs.
//
// A test object derives from it besides QObject, names its page with
// page(), and calls startSession(), beginCase() and endSession() from its
// initTestCase(), init() and cleanupTestCase().

#include "touch.h"

#include "gallery.h"
#include "image_notation.h"
#include "pageharness.h"
#include "record_notation.h"
#include "testenvironment.h"
#include "window_fixture.h"

#include "app/mainwindow.h"
#include "core/comcon_image_access.h"
#include "core/comcon_surface_state.h"
#include "core/comcon_tables.h"
#include "core/comcon_types.h"
#include "strips/stripitem.h"
#include "strips/stripkind.h"
#include "widgets/cs_slider.h"
#include "widgets/dwidget.h"
#include "widgets/pageedits.h"
#include "widgets/virtualkeyboardqml.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <memory>

template <class Page>
class ChannelPageFixture {
protected:
    virtual ~ChannelPageFixture() = default;

    // The page under test in the session's main window.
    virtual Page* page() const = 0;

    // `keyboard`: the on-screen keyboard the renaming opens is set up as the
    // console's start sets it up, made when first opened.
    void startSession(bool keyboard = false)
    {
        m_session = std::make_unique<window::Session>(m_env, window::Session::Window::PerProgram,
                                                      window::Pages::OnDemand);
        if (keyboard)
            VirtualKeyboardQml::initOnFirstEntry(m_session->get());
    }
    void beginCase() { m_session->beginCase(); }
    void endSession() { m_session.reset(); }

    // A widget of the page by name: the sub-pages' own before the strip's,
    // whose form has captions of the same names. A name the page lacks
    // stops the test program.
    template <class T>
    T* part(const QString& name) const
    {
        T* found = nullptr;
        if (auto* subPages = page()->template findChild<QStackedWidget*>(QStringLiteral("stackedWidget")))
            found = subPages->template findChild<T*>(name);
        if (!found)
            found = page()->template findChild<T*>(name);
        Q_ASSERT_X(found, "ChannelPageFixture", qPrintable(name));
        return found;
    }
    StripItem* strip() const { return part<StripItem>(QStringLiteral("widget_Item")); }
    // The object name of the sub-page shown.
    QString shown() const { return page()->shownSubPage()->objectName(); }
    // The caption of a label or button.
    QString text(const QString& name) const
    {
        if (auto* label = qobject_cast<QLabel*>(part<QWidget>(name)))
            return label->text();
        return part<QAbstractButton>(name)->text();
    }
    // The captions of the tabs of `tabs`, or of the page's send tabs, in
    // their order.
    static QStringList tabCaptions(const QTabWidget* tabs)
    {
        QStringList captions;
        for (int index = 0; index < tabs->count(); ++index)
            captions << tabs->tabText(index);
        return captions;
    }
    QStringList tabCaptions() const { return tabCaptions(part<QTabWidget>(QStringLiteral("tabWidget"))); }
    // Brings the send tab of that object name to the front.
    void showTab(const char* tab) const
    {
        part<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentWidget(part<QWidget>(QLatin1String(tab)));
    }

    // What the control core echoes for a selection: the page comes to the
    // front with sub-page `code` (-1: the one shown last).
    void select(unionCH ch, int code = -1)
    {
        (*m_session)->onMessageHandle(PageEdit::uiOrigin(), message(CTL_SELECT_CH, ch, code));
        QCOMPARE((*m_session)->visiblePage(), static_cast<QWidget*>(page()));
    }
    // A tap on the strip's area that shows sub-page `code`.
    void tapStripArea(int code) const
    {
        StripItem* shownStrip = strip();
        for (int area = 0; area < StripKind::kAreas; ++area) {
            if (shownStrip->kind().areaIds[area] == code) {
                touch::tap(shownStrip->area(area));
                return;
            }
        }
        QFAIL("the strip has no area of that code");
    }

    // What every page on the frame shows alike, for the page's own cases
    // and data.

    // A tap on the ring button `button` while `channel` shows on its EQ
    // announces the neighbour's selection (`announced`) and waits: the
    // channel stays until the echo.
    void ringTapAnnouncesAndWaits(unionCH channel, const QString& button, const QString& announced)
    {
        select(channel, 2);
        page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
        touch::tap(part<QAbstractButton>(button));
        QCOMPARE(describe(echo.sent), QStringList{announced});
        QCOMPARE(page()->currentChannel(), channel);
        QCOMPARE((*m_session)->visiblePage(), static_cast<QWidget*>(page()));
    }

    // With `shown` on sub-page `code`, the image set to `bytes` and `echo`
    // handed to the page, which names nothing the page shows: the channel,
    // the sub-page and every pixel stay.
    void echoChangesNothingShown(unionCH shown, int code, const QString& bytes, const MessageCtl& echo)
    {
        const QImage before = page()->grab().toImage();
        ImageNotation::set(bytes);
        page()->onHandleUI(echo);
        QCOMPARE(page()->currentChannel(), shown);
        QCOMPARE(int(comCon::CurrentIterface), code);
        QVERIFY(page()->grab().toImage() == before);
    }

    // Two taps on colour box `colour` of the set-up sub-page: the record of
    // ChannelIndex `index` takes the colour, the box stays marked, and
    // `echo` has seen one announcement, `announced`.
    void colourTappedTwice(const page::FakeEcho& echo, int colour, int index, const QString& announced)
    {
        auto* box = part<QAbstractButton>(QStringLiteral("radioButton_color%1").arg(colour));
        touch::tap(box);
        touch::tap(box);
        QCOMPARE(comCon::channelColour(index), colour);
        QVERIFY(box->isChecked());
        QCOMPARE(describe(echo.sent), QStringList{announced});
    }

    // With `channel` on its sends, the faders carrying `faderMode`, the bus
    // at 0 and the right bank in `rightBank`, a press on `fader` moves the
    // bus to `busAfter`, keeps the mode and announces nothing.
    void pressMovesTheBus(unionCH channel, int faderMode, int rightBank, const QString& fader, int busAfter)
    {
        select(channel, 4);
        comCon::global().faderMode = faderMode;
        comCon::global().sendsBus = 0;
        comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
        page::FakeEcho echo(page(), page::FakeEcho::Delivery::Held);
        emit part<CS_Slider>(fader)->sliderPressed();
        QCOMPARE(comCon::global().sendsBus, busAfter);
        QCOMPARE(comCon::global().faderMode, faderMode);
        QVERIFY(echo.sent.isEmpty());
    }

    // The gallery's pictures of `channel` on sub-page `code` (with the send
    // tab `tab` in front, when named; the expansion tabs shown for one of
    // theirs) in the three languages, named `prefix`_ and the data tag.
    void shootSubPageInLanguages(const char* prefix, unionCH channel, int code, const QString& tab)
    {
        const bool expansion = tab.startsWith(QLatin1String("tab_EX"));
        if (expansion)
            page()->showExpand();
        select(channel, code);
        if (!tab.isEmpty())
            showTab(tab.toLatin1().constData());
        const QString name = QStringLiteral("%1_%2").arg(QLatin1String(prefix), QLatin1String(QTest::currentDataTag()));
        const bool shot = gallery::shootInLanguages(page(), name, [this, channel] {
            page()->onHandleUI(message(CTL_LANGUAGE, channel, -1));
        });
        if (expansion)
            page()->hideExpand();
        QVERIFY(shot);
    }

    TestEnvironment m_env;
    std::unique_ptr<window::Session> m_session;
};
