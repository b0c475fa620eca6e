#include "storage/factory_archive.h"

#include "storage/comcon_storage.h"
#include "storage/scene_files.h"
#include "storage/storage_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace comCon {
namespace {

// Far more than any factory set (a few dozen small text files); stops a
// compressed bomb before it fills memory.
constexpr qint64 UNPACKED_LIMIT = 64 << 20;
constexpr int BLOCK = 512;

QByteArray gunzip(const QByteArray& packed)
{
    z_stream stream {};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray unpacked;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        unpacked.append(chunk, int(sizeof chunk - stream.avail_out));
        if (unpacked.size() > UNPACKED_LIMIT) {
            qCWarning(lcStorage) << "factory archive unpacks to more than" << UNPACKED_LIMIT << "bytes";
            status = Z_DATA_ERROR;
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? unpacked : QByteArray();
}

// A NUL-terminated text field of a tar header.
QByteArray textField(const char* header, int offset, int length)
{
    const char* start = header + offset;
    int size = 0;
    while (size < length && start[size] != '\0')
        ++size;
    return QByteArray(start, size);
}

// An octal number field; -1 when it is not one (base-256 sizes included,
// which only files far beyond any factory file need).
qint64 octalField(const char* header, int offset, int length)
{
    qint64 value = 0;
    bool digits = false;
    for (int i = 0; i < length; ++i) {
        const char c = header[offset + i];
        if (c == ' ' && !digits)
            continue;
        if (c == '\0' || c == ' ')
            break;
        if (c < '0' || c > '7' || value > (qint64(1) << 40))
            return -1;
        value = value * 8 + (c - '0');
        digits = true;
    }
    return digits ? value : -1;
}

bool checksumHolds(const char* header)
{
    const qint64 stored = octalField(header, 148, 8);
    qint64 unsignedSum = 0, signedSum = 0;
    for (int i = 0; i < BLOCK; ++i) {
        const bool inField = i >= 148 && i < 156;
        unsignedSum += inField ? ' ' : static_cast<unsigned char>(header[i]);
        signedSum += inField ? ' ' : static_cast<signed char>(header[i]);
    }
    return stored >= 0 && (stored == unsignedSum || stored == signedSum);
}

bool isEndBlock(const char* header)
{
    for (int i = 0; i < BLOCK; ++i) {
        if (header[i] != '\0')
            return false;
    }
    return true;
}

// The entry's name relative to the unpacking folder, "./" and trailing "/"
// dropped; empty when it is the folder itself or would leave it.
QString relativeName(const QByteArray& raw, bool* refused)
{
    *refused = false;
    QString name = QString::fromUtf8(raw);
    while (name.startsWith(QLatin1String("./")))
        name.remove(0, 2);
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    if (name.isEmpty() || name == QLatin1String("."))
        return QString();
    if (name.startsWith(QLatin1Char('/'))) {
        *refused = true;
        return QString();
    }
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            *refused = true;
            return QString();
        }
    }
    return name;
}

// Creates a regular file below `directory`; the folders on its way were all
// made by this unpacking, and the file itself is never opened through a link.
bool writeEntry(const QString& directory, const QString& name, const QByteArray& content)
{
    const QString path = directory + QLatin1Char('/') + name;
    const QString parent = QFileInfo(path).path();
    if (!QDir().mkpath(parent))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const char* next = content.constData();
    qint64 left = content.size();
    bool written = true;
    while (left > 0 && written) {
        const ssize_t n = ::write(fd, next, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        next += qMax<ssize_t>(n, 0);
        left -= qMax<ssize_t>(n, 0);
    }
    return ::close(fd) == 0 && written;
}

// What an archive holds, by relative name: the regular files taken and the
// folders they lie in or that were listed.
struct Contents {
    QSet<QString> files;
    QSet<QString> folders;

    void addFolder(const QString& name)
    {
        for (QString folder = name; !folder.isEmpty(); folder = folder.section(QLatin1Char('/'), 0, -2))
            folders.insert(folder);
    }
    void addFile(const QString& name)
    {
        files.insert(name);
        addFolder(name.section(QLatin1Char('/'), 0, -2));
    }
    // Whether a folder `name` would need a name already taken by a file: its
    // own or one on its way.
    bool fileOnTheWay(const QString& name) const
    {
        for (QString folder = name; !folder.isEmpty(); folder = folder.section(QLatin1Char('/'), 0, -2)) {
            if (files.contains(folder))
                return true;
        }
        return false;
    }
    // Whether a file `name` would need a name already taken by a folder, or
    // lie below a file.
    bool clashesAsFile(const QString& name) const
    {
        return folders.contains(name) || fileOnTheWay(name.section(QLatin1Char('/'), 0, -2));
    }
};

// Reads `archive` through, entry by entry, and unpacks each entry that is
// taken into `directory`; an empty `directory` only checks. `contents` lists
// what was taken.
Unpacked readArchive(const QString& archive, const QString& directory, Contents* contents)
{
    const bool unpacking = !directory.isEmpty();
    const std::optional<QByteArray> packed = readStoredFile(archive, ARCHIVE_FILE_LIMIT);
    if (!packed)
        return Unpacked::Refused;
    const QByteArray tar = gunzip(*packed);
    if (tar.isEmpty()) {
        qCWarning(lcStorage) << "factory archive" << archive << "is no gzip stream";
        return Unpacked::Refused;
    }
    QByteArray longName;
    qint64 position = 0;
    while (position + BLOCK <= tar.size()) {
        const char* header = tar.constData() + position;
        if (isEndBlock(header))
            return Unpacked::Whole;
        if (!checksumHolds(header)) {
            qCWarning(lcStorage) << "factory archive" << archive << "is damaged at" << position;
            return Unpacked::Refused;
        }
        const qint64 size = octalField(header, 124, 12);
        const qint64 dataStart = position + BLOCK;
        if (size < 0 || size > tar.size() - dataStart) {
            qCWarning(lcStorage) << "factory archive" << archive << "is damaged at" << position;
            return Unpacked::Refused;
        }
        position = dataStart + (size + BLOCK - 1) / BLOCK * BLOCK;
        const QByteArray content = tar.mid(int(dataStart), int(size));
        const char type = header[156];

        if (type == 'L') {      // the long name of the next entry
            longName = textField(content.constData(), 0, content.size());
            continue;
        }
        if (type == 'x' || type == 'g' || type == 'K')      // metadata only
            continue;
        QByteArray rawName = textField(header, 0, 100);
        if (!longName.isEmpty()) {
            rawName = longName;
            longName.clear();
        } else if (textField(header, 257, 6) == "ustar" && header[263] == '0' && header[264] == '0') {
            const QByteArray prefix = textField(header, 345, 155);
            if (!prefix.isEmpty())
                rawName = prefix + '/' + rawName;
        }
        bool refused = false;
        const QString name = relativeName(rawName, &refused);
        if (refused) {
            qCWarning(lcStorage) << "factory archive entry refused (leaves the folder):" << rawName;
            continue;
        }
        if (name.isEmpty())
            continue;
        // One name both a file and a folder cannot be unpacked whole,
        // whichever comes first.
        const bool isFolder = type == '5';
        const bool isFile = type == '0' || type == '\0' || type == '7';
        if ((isFolder && contents->fileOnTheWay(name)) || (isFile && contents->clashesAsFile(name))) {
            qCWarning(lcStorage) << "factory archive" << archive << "uses" << name << "both as a file and as a folder";
            return Unpacked::Refused;
        }
        if (isFolder) {
            if (unpacking && !QDir().mkpath(directory + QLatin1Char('/') + name)) {
                qCWarning(lcStorage) << "factory archive folder not made:" << name;
                return Unpacked::NotWritten;
            }
            contents->addFolder(name);
        } else if (isFile) {
            if (size > SCENE_FILE_LIMIT) {
                qCWarning(lcStorage) << "factory archive entry refused (too big):" << name;
                continue;
            }
            if (unpacking && !writeEntry(directory, name, content)) {
                qCWarning(lcStorage) << "factory archive file not written:" << name;
                return Unpacked::NotWritten;
            }
            contents->addFile(name);
        } else {
            qCWarning(lcStorage) << "factory archive entry refused (no regular file or folder):" << name;
        }
    }
    // Archives end with zero blocks; one cut short may have lost entries.
    qCWarning(lcStorage) << "factory archive" << archive << "ends early";
    return Unpacked::Refused;
}

} // namespace

Unpacked unpackFactoryArchive(const QString& archive, const QString& directory)
{
    Contents contents;
    return readArchive(archive, directory, &contents);
}

bool checkFactoryArchive(const QString& archive)
{
    Contents contents;
    if (readArchive(archive, QString(), &contents) != Unpacked::Whole)
        return false;
    for (const char* name : SCENE_FILES) {
        if (!contents.files.contains(QLatin1String(name))) {
            qCWarning(lcStorage) << "factory archive" << archive << "holds no" << name << "at its top";
            return false;
        }
    }
    if (!contents.folders.contains(QLatin1String(ARCHIVE_PRESET_FOLDER))) {
        qCWarning(lcStorage) << "factory archive" << archive << "holds no folder" << ARCHIVE_PRESET_FOLDER;
        return false;
    }
    return true;
}

} // namespace comCon
