// A pyftpdlib server on loopback for one test: started in a temporary folder, stopped after.
#ifndef VESSORA_FTP_TEST_SERVER_H
#define VESSORA_FTP_TEST_SERVER_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

class FtpTestServer
{
public:
    ~FtpTestServer() { stop(); }

    // Starts the server with the account user/password; false when it does not come up.
    bool start(const QString &user, const QString &password)
    {
        stop();
        if (!m_root.isValid())
            return false;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's interpreter, which has python3-pyftpdlib, before any other on the PATH.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
        m_process.start(python,
                        {QStringLiteral(VESSORA_FTP_SERVER_SCRIPT), m_root.path(), user, password});
        if (!m_process.waitForStarted(30000) || !m_process.waitForReadyRead(60000))
            return false;
        m_port = m_process.readLine().trimmed().toInt();
        return m_port > 0;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    int port() const { return m_port; }
    QString root() const { return m_root.path(); }

    // Puts a file on the server (path relative to its root).
    bool putFile(const QString &path, const QByteArray &data) const
    {
        const QString full = root() + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};

#endif
