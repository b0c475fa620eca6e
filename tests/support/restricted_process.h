#pragma once

// Ways to make file writes of this test process fail as they fail on the
// console: a read-only directory (which root would otherwise write into) and
// a full disk.

#include <QFile>
#include <QString>

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// While this lives `directory` is read-only and this thread runs without the
// capabilities that let root write into it anyway.
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(const QString& directory) : m_directory(directory)
    {
        QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::ExeOwner);
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        ::syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &m_header, reduced);
    }
    ~ReadOnlyDirectory()
    {
        ::syscall(SYS_capset, &m_header, m_saved);
        QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // False when this process can still create files in it.
    bool holds() const
    {
        QFile probe(m_directory + QStringLiteral("/.probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    QString m_directory;
    __user_cap_header_struct m_header;
    __user_cap_data_struct m_saved[2] = {};
};

// While this lives no file of this process can grow beyond `bytes`: writes
// fail as they would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
};

