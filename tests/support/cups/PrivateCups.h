// A private CUPS server for one test program (header only; link target vessora_private_cups).
//
//   VessoraQtTest::PrivateCups cups;
//   QVERIFY2(cups.start(), qPrintable(cups.error()));   // before anything talks to CUPS
//   ... print to PrivateCups::pdfQueue() (its name contains "pdf") or labelQueue() ...
//   const QStringList pdfs = cups.waitForJobs(1);        // ROOT/out/job-<id>.pdf, in job order
//
// start() sets CUPS_SERVER for the process, so Qt's printer list and lp see only the two raw
// queues of this server. Each job's document lands as it was sent (Qt sends PDF). The server
// stops when the object goes, and also when the test program ends without that (killed at its
// time limit, by a signal or a crash): a guard process outside the program, started before the
// server, stops it once the program is gone (guard_pipe.h). The root lies under /tmp, readable
// by the user lp that runs jobs when the tests run as root.
#ifndef VESSORA_PRIVATE_CUPS_H
#define VESSORA_PRIVATE_CUPS_H

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include "../guard_pipe.h"

namespace VessoraQtTest {

class PrivateCups
{
public:
    PrivateCups() = default;
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;
    ~PrivateCups() { stop(); }

    static QString pdfQueue() { return QStringLiteral("Vessora_PDF"); }
    static QString labelQueue() { return QStringLiteral("Vessora_Label"); }

    bool start()
    {
        QByteArray tmpl("/tmp/vessora-cups-XXXXXX");
        if (!mkdtemp(tmpl.data())) {
            m_error = QStringLiteral("cannot create the server folder");
            return false;
        }
        m_root = QString::fromLocal8Bit(tmpl);
        // Before the server starts, so that a program ended during the start leaves none.
        if (!m_guard.start(tmpl.toStdString(),
                           {"bash", VESSORA_PRIVATE_CUPS_SCRIPT, "stop", tmpl.toStdString()})) {
            m_error = QStringLiteral("the guard of the server did not start");
            QDir(m_root).removeRecursively();
            m_root.clear();
            return false;
        }
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral(VESSORA_PRIVATE_CUPS_SCRIPT), {QStringLiteral("start"), m_root});
        // The script waits for the server's socket to answer, up to its own ceiling; this one
        // lies beyond it and is met only by a script that hangs.
        if (!script.waitForFinished(scriptCeilingMs)) {
            script.kill();
            script.waitForFinished(-1);
            m_error = QStringLiteral("the start script did not end: ")
                + QString::fromLocal8Bit(script.readAll());
            stop();
            return false;
        }
        if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            m_error = QString::fromLocal8Bit(script.readAll());
            stop();
            return false;
        }
        qputenv("CUPS_SERVER", socket().toLocal8Bit());
        return true;
    }

    void stop()
    {
        if (m_root.isEmpty())
            return;
        QProcess::execute(QStringLiteral(VESSORA_PRIVATE_CUPS_SCRIPT), {QStringLiteral("stop"), m_root});
        if (qEnvironmentVariableIsEmpty("VESSORA_KEEP_TEST_DIR"))
            QDir(m_root).removeRecursively();
        // Once stopped: a program ended meanwhile leaves the stop to the guard.
        m_guard.release();
        m_root.clear();
    }

    QString error() const { return m_error; }
    QString root() const { return m_root; }
    QString socket() const { return m_root + QStringLiteral("/cups.sock"); }
    QString outDir() const { return m_root + QStringLiteral("/out"); }

    // The finished job documents so far, in job order.
    QStringList jobs() const
    {
        QStringList names = QDir(outDir()).entryList({QStringLiteral("job-*.pdf")}, QDir::Files);
        // In job order: "job-9" before "job-10" (a collator's numeric mode needs ICU).
        const auto number = [](const QString &name) {
            return name.mid(4).section(QLatin1Char('.'), 0, 0).section(QLatin1Char('-'), 0, 0).toLongLong();
        };
        std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
            return number(a) != number(b) ? number(a) < number(b) : a < b;
        });
        QStringList paths;
        for (const QString &name : names)
            paths << outDir() + QLatin1Char('/') + name;
        return paths;
    }

    // Waits (processing events) until at least count job documents are there; returns them.
    QStringList waitForJobs(int count, int timeoutMs = 120000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (jobs().size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return jobs();
    }

    // Removes the documents received so far.
    void clearJobs() const
    {
        for (const QString &path : jobs())
            QFile::remove(path);
    }

private:
    // Above the script's own ceiling for the server's readiness (300 s) and its set-up.
    static constexpr int scriptCeilingMs = 600000;

    QString m_root;
    QString m_error;
    VessoraGuard::Guard m_guard;
};

} // namespace VessoraQtTest

#endif
