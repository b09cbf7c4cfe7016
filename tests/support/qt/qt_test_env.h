// Helpers for Qt Test programs (header only; link target vessora_qt_test_support).
//
//   VessoraQtTest::TempEnv   a private temporary HOME, XDG_CONFIG_HOME, XDG_CONFIG_DIRS, TMPDIR
//                            and working directory for one test program.
//   VessoraQtTest::ModalAnswerer
//                            answers modal boxes (QApplication::activeModalWidget()) so that
//                            no test waits for a person.
//   VessoraQtTest::LogCapture
//                            collects the messages of the Qt log (qDebug, qWarning, ...).
//   VESSORA_AWAIT(expr, ms)  waits until expr holds, at most ms, else fails the test.
//
// Typical use:
//
//   class TestThing : public QObject {
//       Q_OBJECT
//       VessoraQtTest::TempEnv env;
//   private slots:
//       void initTestCase() { QVERIFY(env.setUp()); }   // before anything reads the variables
//       void boxes() {
//           VessoraQtTest::ModalAnswerer answerer;     // closes every QMessageBox it sees
//           dialog.doSomethingThatShowsABox();
//           QTRY_COMPARE(answerer.texts(), QStringList{"Done"});
//       }
//   };
#ifndef VESSORA_QT_TEST_ENV_H
#define VESSORA_QT_TEST_ENV_H

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "../guard_pipe.h"

#include <unistd.h>

// Waits until expr holds, at most timeoutMs of real time (QTRY_VERIFY_WITH_TIMEOUT counts
// its steps rather than the time, and waits twice as long again before it fails), and fails
// the test (returns) when it does not. Needs QtTest.
#define VESSORA_AWAIT(expr, timeoutMs)                                                          \
    QVERIFY2(QTest::qWaitFor([&]() { return bool(expr); }, timeoutMs), "waited in vain: " #expr)

namespace VessoraQtTest {

// The program's country table in ./datas of the working directory, as the coder, the hex-ID
// dialog and the pages' write check read it.
inline bool installCountryTable()
{
    const QString source =
        qEnvironmentVariable("VESSORA_SOURCE_DIR") + QStringLiteral("/data/datas/CountryCodes.txt");
    return QDir().mkpath(QStringLiteral("datas"))
        && QFile::copy(source, QStringLiteral("datas/CountryCodes.txt"));
}

// Layout under one temporary root (removed when the object goes, and by a guard process when
// the program ends without that, aborted by a time-out or a signal; kept when the environment
// variable VESSORA_KEEP_TEST_DIR is set). Once the program has ended, the guard also kills what
// still works in the root (programs the tests started, which inherit the working directory):
//   home/            HOME
//   home/.config/    XDG_CONFIG_HOME (the per-user folder is home/.config/Vessora)
//   etc-xdg/         XDG_CONFIG_DIRS (the machine-wide folder is etc-xdg/Vessora)
//   tmp/             TMPDIR (QDir::tempPath(), QStandardPaths::TempLocation)
//   work/            the working directory
class TempEnv
{
public:
    // Creates the folders, sets the variables and changes into work/. False on failure.
    bool setUp()
    {
        if (!m_root.isValid())
            return false;
        m_root.setAutoRemove(qEnvironmentVariableIsEmpty("VESSORA_KEEP_TEST_DIR"));
        const QString root = m_root.path();
        if (!m_guard.isActive() && !m_guard.start(QFile::encodeName(root).toStdString()))
            return false;
        for (const char *sub : {"home/.config", "etc-xdg", "tmp", "work"}) {
            if (!QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub)))
                return false;
        }
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdgConfigHome()));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(xdgConfigDirs()));
        qputenv("TMPDIR", QFile::encodeName(tmp()));
        return QDir::setCurrent(work());
    }

    QString root() const { return m_root.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString xdgConfigHome() const { return home() + QStringLiteral("/.config"); }
    QString xdgConfigDirs() const { return root() + QStringLiteral("/etc-xdg"); }
    QString tmp() const { return root() + QStringLiteral("/tmp"); }
    QString work() const { return root() + QStringLiteral("/work"); }
    // The program's per-user and machine-wide folders (not created here).
    QString userDir() const { return xdgConfigHome() + QStringLiteral("/Vessora"); }
    QString machineDir() const { return xdgConfigDirs() + QStringLiteral("/Vessora"); }

private:
    // Never released: once the program has ended, it kills what still works in the root and
    // removes the root (already gone after a normal end).
    VessoraGuard::Guard m_guard;
    QTemporaryDir m_root;
};

// While it lives, looks every few milliseconds at QApplication::activeModalWidget().
// Without a handler it answers every QMessageBox: records its text and presses its escape
// button (else its first button). With a handler, the handler gets every modal widget and
// returns true when it answered it (for example by calling accept() or clicking a button);
// modal widgets it leaves alone are seen again at the next look.
class ModalAnswerer : public QObject
{
public:
    using Handler = std::function<bool(QWidget *)>;

    explicit ModalAnswerer(Handler handler = Handler(), int intervalMs = 10)
        : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(intervalMs);
    }

    // Texts of the message boxes answered so far, in order.
    QStringList texts() const { return m_texts; }
    // Number of modal widgets answered so far.
    int count() const { return m_count; }

    // Records and closes a message box; false for any other widget.
    static bool closeMessageBox(QWidget *w, QStringList *texts = nullptr)
    {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return false;
        if (texts)
            texts->append(box->text());
        QAbstractButton *button = box->escapeButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        else
            box->reject();
        return true;
    }

private:
    void look()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (w && (m_handler ? m_handler(w) : closeMessageBox(w, &m_texts)))
            ++m_count;
    }

    Handler m_handler;
    QTimer m_timer;
    QStringList m_texts;
    int m_count = 0;
};

// Collects every message of the Qt log while it lives (one at a time), from any thread, and
// passes it on.
class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
        s_previous = qInstallMessageHandler(handler);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }
    int count(const QString &line) const { return lines().count(line); }
    // The lines that contain `text`.
    QStringList containing(const QString &text) const { return lines().filter(text); }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        {
            QMutexLocker lock(&s_mutex);
            s_lines << msg;
        }
        if (s_previous)
            s_previous(type, context, msg);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// A window's child of that name, one outside its tab pages first (a page's form may use an
// object name of the window's form, such as "resetButton").
template <class T> T *windowChild(QWidget *window, const QString &name)
{
    const QList<T *> found = window->findChildren<T *>(name);
    for (T *c : found) {
        bool inPage = false;
        for (QObject *p = c->parent(); p && p != window && !inPage; p = p->parent())
            inPage = qobject_cast<QTabWidget *>(p) != nullptr;
        if (!inPage)
            return c;
    }
    return found.value(0);
}

}

#endif
