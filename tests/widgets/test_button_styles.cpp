// The three switch-button looks and the helpers that give a button one.

#include "widgets/button_styles.h"

#include <QToolButton>
#include <QTest>

class ButtonStylesTest : public QObject {
    Q_OBJECT
private slots:
    void switchStyles();
};

void ButtonStylesTest::switchStyles()
{
    // Each look's text length is pinned, so any edit to one of the four style strings fails here
    // before the comparisons below rely on that string.
    QCOMPARE(int(qstrlen(comCon::StyleOn)), 543);
    QCOMPARE(int(qstrlen(comCon::StyleMuted)), 543);
    QCOMPARE(int(qstrlen(comCon::StyleOff)), 530);
    QCOMPARE(int(qstrlen(comCon::StylePfl)), 545);

    QToolButton button;
    // Both 127 and 1 give the same sheet, which is kept as the on look; only 0 switches to
    // StyleOff.
    comCon::TButtonSW_2(&button, 127);
    const QString on = button.styleSheet();
    comCon::TButtonSW_2(&button, 1);
    QCOMPARE(button.styleSheet(), on);
    comCon::TButtonSW_2(&button, 0);
    QCOMPARE(button.styleSheet(), QString::fromLatin1(comCon::StyleOff));
    comCon::Update_Mute(&button, 127);
    QCOMPARE(button.styleSheet(), QString::fromLatin1(comCon::StyleMuted));
    // The PFL on look is checked only by one of its gradient stops, not by its whole text.
    comCon::setToolButtonStylePFL(&button, 127);
    QVERIFY(button.styleSheet().contains(QLatin1String("stop:0.10 rgba(255, 140, 0, 255)")));
    comCon::setToolButtonStylePFL(&button, 0);
    QCOMPARE(button.styleSheet(), QString::fromLatin1(comCon::StyleOff));
    // Update_Phaser writes the angle as the button's text: 0 gives 0 degrees and 127 gives 180,
    // and the nonzero value also applies the on sheet.
    comCon::Update_Phaser(&button, 0);
    QCOMPARE(button.text(), QString::fromUtf8("   0 °"));
    comCon::Update_Phaser(&button, 127);
    QCOMPARE(button.text(), QString::fromUtf8("  180 °"));
    QCOMPARE(button.styleSheet(), on);

    // These calls need only return without touching anything.
    comCon::TButtonSW_2(nullptr, 1);   // null buttons are ignored
    comCon::Update_Mute(nullptr, 1);
    comCon::setToolButtonStylePFL(nullptr, 1);
    comCon::Update_Phaser(nullptr, 1);
}

QTEST_MAIN(ButtonStylesTest)
#include "test_button_styles.moc"
