// The shared UI words in three languages, and every traditional Chinese text
// of the sources against what the converter makes of its simplified one.

#include "core/comcon.h"

#include "checkout_sources.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace {

// A string literal of a source, adjacent pieces joined, escapes as written.
struct Literal {
    int begin = 0;
    int end = 0;
    int line = 0;
    QString text;
};

// The simplified and traditional texts of a row of the three languages.
struct TextPair {
    QString where;
    QString simplified;
    QString traditional;
};

bool isChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9fff)
            return true;
    return false;
}

// The string literals of a C++ or QML source, past comments and character
// literals (a quote after a digit is a digit separator).
QVector<Literal> literals(const QString& source)
{
    QVector<Literal> found;
    const int size = source.size();
    int line = 1;
    int i = 0;
    auto quoted = [&](QChar quote) {
        for (++i; i < size && source.at(i) != quote; ++i) {
            if (source.at(i) == QLatin1Char('\\'))
                ++i;
            else if (source.at(i) == QLatin1Char('\n'))
                ++line;
        }
        ++i;
    };
    while (i < size) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (source.midRef(i, 2) == QLatin1String("//")) {
            while (i < size && source.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (source.midRef(i, 2) == QLatin1String("/*")) {
            const int close = source.indexOf(QLatin1String("*/"), i + 2);
            const int stop = close < 0 ? size : close + 2;
            line += source.midRef(i, stop - i).count(QLatin1Char('\n'));
            i = stop;
        } else if (c == QLatin1Char('\'')) {
            if (i > 0 && source.at(i - 1).isLetterOrNumber())
                ++i;
            else
                quoted(c);
        } else if (c == QLatin1Char('"')) {
            Literal literal;
            literal.begin = i;
            literal.line = line;
            for (;;) {
                const int start = i;
                quoted(c);
                literal.text += source.mid(start + 1, i - start - 2);
                literal.end = i;
                int next = i;
                while (next < size && source.at(next).isSpace())
                    ++next;
                if (next >= size || source.at(next) != QLatin1Char('"'))
                    break;
                line += source.midRef(i, next - i).count(QLatin1Char('\n'));
                i = next;
            }
            found << literal;
        } else {
            ++i;
        }
    }
    return found;
}

// Rows of the three languages as the sources write them: an English
// literal, then the simplified and the traditional one, with only commas,
// brackets and string wrappers between.
QVector<TextPair> textPairs(const QString& root)
{
    static const QRegularExpression between(QStringLiteral("^(?:\\s|[,()]|QStringLiteral|u)*$"));
    QVector<TextPair> pairs;
    const QDir top(root);
    for (const QString& path : checkoutSources(root, {"*.cpp", "*.h", "*.qml"})) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        const QVector<Literal> found = literals(source);
        auto joined = [&](const Literal& a, const Literal& b) {
            return between.match(source.midRef(a.end, b.begin - a.end)).hasMatch();
        };
        for (int n = 0; n + 2 < found.size(); ++n) {
            const Literal& english = found.at(n);
            const Literal& simplified = found.at(n + 1);
            const Literal& traditional = found.at(n + 2);
            if (isChinese(english.text) || !isChinese(simplified.text) || !isChinese(traditional.text)
                || !joined(english, simplified) || !joined(simplified, traditional))
                continue;
            pairs.append({QStringLiteral("%1:%2").arg(top.relativeFilePath(path)).arg(english.line),
                          simplified.text, traditional.text});
        }
    }
    return pairs;
}

// Each text through the converter with that configuration; empty when the
// converter cannot be run.
QStringList converted(const QString& configuration, const QStringList& texts)
{
    QProcess converter;
    converter.start(QStringLiteral("opencc"), {QStringLiteral("-c"), configuration});
    if (!converter.waitForStarted(30000))
        return {};
    converter.write((texts.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    converter.closeWriteChannel();
    if (!converter.waitForFinished(120000) || converter.exitCode() != 0)
        return {};
    QStringList lines = QString::fromUtf8(converter.readAllStandardOutput()).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines.size() == texts.size() ? lines : QStringList();
}

// Punctuation in its full-width or ASCII form and spacing are a matter of
// style, not of script.
QString folded(QString text)
{
    static const QHash<QChar, QChar> ascii{{QChar(0xff0c), QLatin1Char(',')}, {QChar(0xff01), QLatin1Char('!')},
                                           {QChar(0xff1f), QLatin1Char('?')}, {QChar(0xff1a), QLatin1Char(':')},
                                           {QChar(0xff1b), QLatin1Char(';')}};
    for (QChar& c : text)
        c = ascii.value(c, c);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Traditional texts whose wording differs from the converter's reading of
// the simplified one on purpose (folded); they are still held to have no
// simplified character.
const QStringList kOwnWording{
    "音調效果",
    "乾/濕混合比",    // the converter takes 干 for 幹 here
    "濕潤度",         // the converter writes 溼
    "是否重置",
    "%1更新出錯,請重新啓動",   // filled with the image's name
    "電平",
    "確定要刪除<%1>?",
    "確認要刪除<%1>?",
    "請錄音完成後,再次操作",
    "更改模式名稱",
    "正在更新,請稍等...",
    "輸入密碼",
    "密碼錯誤!",
    "預置效果",
    "說明:\\n設置好通道並點擊確認鍵後,同時按下“IN-A”和“IN-B”兩個按鍵開啓自定義層設置;\\n"
    "如果需要取消自定義層設置,只需要再次同時按下“IN-A”和“IN-B”兩個按鍵即可退出。",
};

} // namespace

class TextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void wordsByLanguage_data();
    void wordsByLanguage();

    void traditionalTextsAreTheConvertersReading_data();
    void traditionalTextsAreTheConvertersReading();

private:
    QVector<TextPair> m_pairs;
    QStringList m_fromSimplified;   // the converter's traditional of each simplified text
    QStringList m_ownChecked;       // the converter's traditional of each traditional text
    QStringList m_asWritten;        // each traditional text in the converter's variants
};

void TextTest::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("opencc")).isEmpty(),
             "the converter opencc is missing: scripts/install-deps.sh installs it");
    m_pairs = textPairs(QStringLiteral(VEVORO_SOURCE_ROOT));
    // The pages' caption tables alone hold some hundreds of rows.
    QVERIFY2(m_pairs.size() > 300, qPrintable(QString::number(m_pairs.size())));
    QStringList simplified;
    QStringList traditional;
    for (const TextPair& pair : qAsConst(m_pairs)) {
        simplified << pair.simplified;
        traditional << pair.traditional;
    }
    m_fromSimplified = converted(QStringLiteral("s2tw"), simplified);
    m_ownChecked = converted(QStringLiteral("s2tw"), traditional);
    m_asWritten = converted(QStringLiteral("t2tw"), traditional);
    QVERIFY(!m_fromSimplified.isEmpty() && !m_ownChecked.isEmpty() && !m_asWritten.isEmpty());
}

void TextTest::wordsByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("english CH") << 0 << 0 << "CH";
    QTest::newRow("english SideChain") << 0 << 62 << "SideChain";
    QTest::newRow("simplified CH") << 1 << 0 << QString::fromUtf8("通道");
    QTest::newRow("traditional HPF Freq") << 2 << 17 << QString::fromUtf8("高通頻率");
    QTest::newRow("traditional EQ OUT") << 2 << 27 << QString::fromUtf8("均衡關");
    QTest::newRow("simplified Post") << 1 << 56 << QString::fromUtf8("推子后");
    QTest::newRow("id 9 is empty") << 1 << 9 << QString();
    QTest::newRow("id 63 is empty") << 0 << 63 << QString();
    QTest::newRow("id -1 is empty") << 0 << -1 << QString();
    QTest::newRow("unknown language") << 3 << 0 << QString();
}

void TextTest::wordsByLanguage()
{
    QFETCH(int, language);
    QFETCH(int, id);
    QFETCH(QString, text);
    comCon::SysData.language = language;
    QCOMPARE(comCon::set_text(id), text);
    comCon::SysData.language = 0;
}

void TextTest::traditionalTextsAreTheConvertersReading_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    for (int n = 0; n < m_pairs.size(); ++n) {
        const TextPair& pair = m_pairs.at(n);
        const bool own = kOwnWording.contains(folded(pair.traditional));
        QTest::newRow(qPrintable(pair.where + QLatin1Char(' ') + pair.traditional))
            << folded(m_asWritten.at(n)) << folded(own ? m_ownChecked.at(n) : m_fromSimplified.at(n));
    }
}

// Each traditional text is in its own script, with the converter's
// characters and words for its simplified text.
void TextTest::traditionalTextsAreTheConvertersReading()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(written, expected);
}

QTEST_MAIN(TextTest)
#include "test_text.moc"
