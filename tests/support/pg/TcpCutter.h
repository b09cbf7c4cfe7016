// A TCP proxy in front of the private server that a test cuts (header only; see
// tcp_cutter.py): the client's side of every link closed while the server's sessions go on,
// or the next COMMIT eaten with its client's side closed.
//
//   VessoraPg::TcpCutter cutter;
//   QVERIFY(cutter.start(pg.port()));      // clients connect to cutter.port()
//   cutter.command("cut");                 // from any thread; its answer line
#ifndef VESSORA_TCP_CUTTER_H
#define VESSORA_TCP_CUTTER_H

#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTcpSocket>

namespace VessoraPg {

class TcpCutter
{
public:
    TcpCutter() = default;
    TcpCutter(const TcpCutter &) = delete;
    TcpCutter &operator=(const TcpCutter &) = delete;
    ~TcpCutter()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool start(int targetPort)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), {QStringLiteral(VESSORA_TCP_CUTTER_SCRIPT),
                                                    QString::number(targetPort)});
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return false;
        const auto match = QRegularExpression(QStringLiteral("^port (\\d+) control (\\d+)$"))
                               .match(QString::fromUtf8(m_process.readLine().trimmed()));
        m_port = match.captured(1).toInt();
        m_control = match.captured(2).toInt();
        return match.hasMatch();
    }

    int port() const { return m_port; }

    // Sends one command from the calling thread; its answer, empty when none came.
    QString command(const QString &text) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_control));
        if (!socket.waitForConnected(30000))
            return QString();
        socket.write(text.toUtf8() + '\n');
        while (!socket.canReadLine())
            if (!socket.waitForReadyRead(30000))
                return QString();
        return QString::fromUtf8(socket.readLine().trimmed());
    }

private:
    QProcess m_process;
    int m_port = 0;
    int m_control = 0;
};

}

#endif
