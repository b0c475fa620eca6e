#include "storage/access_code.h"

#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/storage_log.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace comCon {
namespace {

// The factory code's digest line; the factory code itself is not in the program.
const char FACTORY_CODE[] = "sha256:5e0c7a91d3b246f8:ff375b7751124829e604f5afdb1815eb3d91b9472d83cdc3bca7260739524666";

constexpr qint64 ACCESS_CODE_FILE_LIMIT = 1024;
constexpr int DIGEST_BYTES = 32;

struct StoredCode {
    QByteArray salt;
    QByteArray digest;   // DIGEST_BYTES raw bytes
};

std::optional<StoredCode> parseLine(const QByteArray& content)
{
    static const QRegularExpression line(QStringLiteral("^sha256:([0-9a-fA-F]{1,64}):([0-9a-f]{64})\\n?$"));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(content));
    if (!match.hasMatch())
        return std::nullopt;
    return StoredCode{match.captured(1).toLatin1(), QByteArray::fromHex(match.captured(2).toLatin1())};
}

// The stored code, the factory one without the file, nothing when the file is
// there but unusable.
std::optional<StoredCode> storedCode()
{
    const QString path = Platform::path(QStringLiteral("/Data/AccessCode.conf"));
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return parseLine(FACTORY_CODE);
    const std::optional<QByteArray> content = readStoredFile(path, ACCESS_CODE_FILE_LIMIT);
    std::optional<StoredCode> code = content ? parseLine(*content) : std::nullopt;
    if (!code)
        qCWarning(lcStorage) << "the access-code setting" << path << "cannot be read: no code is taken";
    return code;
}

} // namespace

bool accessCodeMatches(const QString& typed)
{
    const std::optional<StoredCode> code = storedCode();
    if (!code)
        return false;
    const QByteArray digest = QCryptographicHash::hash(code->salt + typed.toUtf8(), QCryptographicHash::Sha256);
    if (digest.size() != DIGEST_BYTES || code->digest.size() != DIGEST_BYTES)
        return false;
    // Every byte is looked at whatever the earlier ones gave.
    unsigned char difference = 0;
    for (int i = 0; i < DIGEST_BYTES; ++i)
        difference |= static_cast<unsigned char>(digest.at(i) ^ code->digest.at(i));
    return difference == 0;
}

} // namespace comCon
