// Helpers of the page tests (header only; link target pages_more_test_support):
//   field()            a parameter of the main window's list with a beacon value
//   writeCatalogue()   a Products.db with the given products
//   setUpCatalogue()   the test's folders with the machine's Products.db
//   PromptRecorder     answers every UPrompt box without a window and records it
//   PrintLog           the calls the stand-in label printing library logged
//   child(), lineText(), writes(), acceptHexIdDialog()   page controls and emissions
#ifndef VESSORA_PAGES_MORE_FIXTURE_H
#define VESSORA_PAGES_MORE_FIXTURE_H

#include "HexIDialog.h"
#include "UNvField.h"
#include "coder_accept.h"
#include "UPrompt.h"
#include "qt_test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace PagesMoreFixture {

template <class T> T *child(QObject *parent, const char *name)
{
    T *c = parent->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("missing child %s", name);
    return c;
}

inline QString lineText(QWidget *page, const char *name)
{
    return child<QLineEdit>(page, name)->text();
}

// The (path, value) pairs of the sigWriteParam emissions a spy recorded.
inline QList<QStringList> writes(const QSignalSpy &spy)
{
    QList<QStringList> out;
    for (const QList<QVariant> &args : spy)
        out << QStringList{args.at(0).toString(), args.at(1).toString()};
    return out;
}

// A ModalAnswerer handler that accepts the hex-ID dialog and keeps its list in *ids.
using HexDialogTest::acceptHexIdDialog;

// A parameter whose beacon value is exactly `hex` (two digits a byte, in the given order).
inline UNvField field(const QString &path, const QString &hex)
{
    UNvField f(path.section(QLatin1Char('/'), -1), path, QString(), QStringLiteral("char"), 0,
               true, 0);
    QList<quint8> bytes;
    for (int pos = 0; pos + 1 < hex.size(); pos += 2)
        bytes.append(quint8(hex.mid(pos, 2).toUInt(nullptr, 16)));
    f.setValueBytes(UNvField::BeaconValue, bytes);
    return f;
}

struct Product
{
    QString name;
    int zNumber;
    QString brand;
    QString beaconType;
    QString options;
    QString tac;
    int batteryYears;
    QString protocols;
    QString pcb = QStringLiteral("PCB-1");
    QString partNumber = QString();
    QString bodyMark = QString();
    QString projectName = QString();
};

// Creates (replaces) the catalogue at `path`; false with the reason in *error.
inline bool writeCatalogue(const QString &path, const QList<Product> &products,
                           QString *error = nullptr)
{
    QFile::remove(path);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("catalogue_fixture"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        ok = db.open()
            && q.exec(QStringLiteral(
                "CREATE TABLE Product (ProductName TEXT NOT NULL UNIQUE, ZNumber INTEGER, "
                "Brand TEXT, PCB TEXT, ProjectName TEXT, BeaconType TEXT, UPCA TEXT, EAN TEXT, "
                "FCCID TEXT, TAC TEXT, PartNumber TEXT, Options TEXT, BatteryYears INTEGER, "
                "CanadaIC TEXT, BodyMark TEXT, Protocols TEXT, EUNotifiedBody TEXT)"));
        for (const Product &p : products) {
            if (!ok)
                break;
            q.prepare(QStringLiteral("INSERT INTO Product (ProductName, ZNumber, Brand, PCB, "
                                     "BeaconType, TAC, Options, BatteryYears, Protocols, "
                                     "PartNumber, BodyMark, ProjectName) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const QVariant &v : QVariantList{p.name, p.zNumber, p.brand, p.pcb, p.beaconType,
                                                  p.tac, p.options, p.batteryYears, p.protocols,
                                                  p.partNumber, p.bodyMark, p.projectName})
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok && error)
            *error = q.lastError().text() + db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("catalogue_fixture"));
    return ok;
}

enum class UserFolder { Create, Leave };

// Sets `env` up with the machine folder holding a catalogue of `products`, and the per-user
// folder unless left: empty, or what failed.
inline QString setUpCatalogue(VessoraQtTest::TempEnv &env, const QList<Product> &products,
                              UserFolder user = UserFolder::Create)
{
    if (!env.setUp())
        return QStringLiteral("the temporary folders");
    if (!QDir().mkpath(env.machineDir())
        || (user == UserFolder::Create && !QDir().mkpath(env.userDir())))
        return QStringLiteral("the program's folders");
    QString error;
    if (!writeCatalogue(env.machineDir() + QStringLiteral("/Products.db"), products, &error))
        return QStringLiteral("the catalogue: ") + error;
    return QString();
}

// While it lives, every UPrompt box is answered by `answer` (by default: Ok for boxes
// without Yes, else `defaultYesNo`) and recorded. The catalogue's "Info" boxes are recorded
// in infoCount() and left out of requests().
class PromptRecorder
{
public:
    using Answer = std::function<QMessageBox::StandardButton(const UPromptRequest &)>;

    explicit PromptRecorder(QMessageBox::StandardButton defaultYesNo = QMessageBox::Yes)
        : m_yesNo(defaultYesNo)
    {
        m_previous = UPrompt::setHandler([this](const UPromptRequest &r) { return handle(r); });
    }
    ~PromptRecorder() { UPrompt::setHandler(m_previous); }

    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    void setYesNo(QMessageBox::StandardButton button) { m_yesNo = button; }
    QList<UPromptRequest> requests() const { return m_requests; }
    QStringList texts() const
    {
        QStringList t;
        for (const UPromptRequest &r : m_requests)
            t << r.text;
        return t;
    }
    int infoCount() const { return m_infos; }
    void clear()
    {
        m_requests.clear();
        m_infos = 0;
    }

private:
    QMessageBox::StandardButton handle(const UPromptRequest &r)
    {
        if (r.title == QLatin1String("Info") && r.text.startsWith(QLatin1String("QUERY"))) {
            ++m_infos;
            return QMessageBox::Ok;
        }
        m_requests.append(r);
        if (m_answer)
            return m_answer(r);
        if (r.buttons & QMessageBox::Yes)
            return m_yesNo;
        return QMessageBox::Ok;
    }

    UPrompt::Handler m_previous;
    Answer m_answer;
    QMessageBox::StandardButton m_yesNo;
    QList<UPromptRequest> m_requests;
    int m_infos = 0;
};

// One logged createPrintWdg call.
struct PrintCall
{
    unsigned kind = 0;
    QStringList data;
};

// The stand-in's log file; set as VESSORA_STANDIN_PRINT_LOG while the object lives.
class PrintLog
{
public:
    explicit PrintLog(const QString &path) : m_path(path)
    {
        QFile::remove(m_path);
        qputenv("VESSORA_STANDIN_PRINT_LOG", QFile::encodeName(m_path));
    }
    ~PrintLog() { qunsetenv("VESSORA_STANDIN_PRINT_LOG"); }

    QList<PrintCall> calls() const
    {
        QList<PrintCall> calls;
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return calls;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QJsonArray a = QJsonDocument::fromJson(line).array();
            if (a.isEmpty())
                continue;
            PrintCall call;
            call.kind = unsigned(a.at(0).toInt());
            for (int i = 1; i < a.size(); ++i)
                call.data << a.at(i).toString();
            calls << call;
        }
        return calls;
    }
    QList<unsigned> kinds() const
    {
        QList<unsigned> k;
        for (const PrintCall &c : calls())
            k << c.kind;
        return k;
    }
    void clear() { QFile::remove(m_path); }

private:
    QString m_path;
};

}

#endif
