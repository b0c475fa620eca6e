/*
 * Accepts a channel name only when it has no control characters or line or paragraph separators,
 * and its GBK encoding converts every character and fits CHANNEL_NAME_GBK_BYTES.
 */
#include "core/comcon_names.h"

#include <QTextCodec>

namespace comCon {

bool isValidChannelName(const QString& name)
{
    for (const QChar c : name) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    // The codec is looked up on the first call and reused. Without a GBK codec every name fails,
    // the empty one included.
    static QTextCodec* const gbk = QTextCodec::codecForName("GBK");
    if (!gbk)
        return false;
    // A codec's state is per conversion; the codec itself is shared.
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QByteArray encoded = gbk->fromUnicode(name.constData(), name.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0 && encoded.size() <= CHANNEL_NAME_GBK_BYTES;
}

} // namespace comCon
