// A TCP proxy in front of the private server that a test cuts (header only; see
// tcp_cutter.py): the client's side of every link closed while the server's sessions go on,
// or the next COMMIT eaten with its client's side closed.
//
//   VessoraPg::TcpCutter cutter;
//   QVERIFY(cutter.start(pg.port()));      // clients connect to cutter.port()
//   cutter.command("cut");                 // from any thread; its answer line
//   std::thread t = cutter.cutWhen(ready, &cut); // cuts once ready() holds (at most 60 s)
#ifndef VESSORA_TCP_CUTTER_H
#define VESSORA_TCP_CUTTER_H

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTcpSocket>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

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

    // Waits for the proxy's line that it listens, however long a loaded machine takes; false
    // when it ended or did not say so within the ceiling (see lastError()).
    bool start(int targetPort)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), {QStringLiteral(VESSORA_TCP_CUTTER_SCRIPT),
                                                    QString::number(targetPort)});
        QElapsedTimer waited;
        waited.start();
        if (!m_process.waitForStarted(kReadyCeilingMs)) {
            m_error = QStringLiteral("the proxy did not start: ") + m_process.errorString();
            return false;
        }
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning) {
                m_error = QStringLiteral("the proxy ended before it listened");
                return false;
            }
            if (waited.elapsed() > kReadyCeilingMs) {
                m_error = QStringLiteral("the proxy did not listen within %1 s")
                              .arg(kReadyCeilingMs / 1000);
                return false;
            }
            m_process.waitForReadyRead(1000);
        }
        const QString line = QString::fromUtf8(m_process.readLine().trimmed());
        const auto match = QRegularExpression(QStringLiteral("^port (\\d+) control (\\d+)$"))
                               .match(line);
        m_port = match.captured(1).toInt();
        m_control = match.captured(2).toInt();
        if (!match.hasMatch())
            m_error = QStringLiteral("the proxy said: ") + line;
        return match.hasMatch();
    }

    QString lastError() const { return m_error; }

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

    // On a thread of its own: waits until ready() holds (at most a minute), then cuts every
    // link; *cut tells whether it did. The cutter outlives the thread.
    std::thread cutWhen(std::function<bool()> ready, std::atomic<bool> *cut) const
    {
        return std::thread([this, ready, cut] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 60000) {
                if (ready()) {
                    *cut = command(QStringLiteral("cut")).startsWith(QLatin1String("cut "));
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

private:
    QProcess m_process;
    int m_port = 0;
    int m_control = 0;
    QString m_error;
    // Far beyond a start on a loaded machine, far short of a proxy that never listens.
    static constexpr int kReadyCeilingMs = 120000;
};

}

#endif
