// Shared pieces of the production page tests: a scripted main-window side, a prompt script
// that answers every box of the page and its records layer, and a product catalogue.
#ifndef VESSORA_PRODUCTION_FIXTURE_H
#define VESSORA_PRODUCTION_FIXTURE_H

#include "FgbMessageBuilder.h"
#include "HexIDialog.h"
#include "MwTarn2AsTab.h"
#include "TableDialog.h"
#include "UNvField.h"
#include "UPrompt.h"
#include "fgb_test_ids.h"
#include "pen_board_answer.h"
#include "qt_test_env.h"
#include "quiet_prompts.h"

#include <QDir>
#include <QLineEdit>
#include <QObject>
#include <QtTest>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <QStringList>

#include <functional>

namespace ProductionTest {

// One box as the page asked it.
struct Asked
{
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    bool hasParent;
};

// While it lives, answers every UPrompt box without a window: records it and answers the
// button given for its text (a rule matches when the box's text starts with it), else the
// default button, else the first of its buttons.
class PromptScript
{
public:
    PromptScript()
    {
        m_previous = UPrompt::setHandler([this](const UPromptRequest &r) { return answer(r); });
    }
    ~PromptScript() { UPrompt::setHandler(m_previous); }

    void answer(const QString &textStart, QMessageBox::StandardButton button)
    {
        m_rules.append({textStart, button});
    }
    void clearRules() { m_rules.clear(); }

    const QList<Asked> &asked() const { return m_asked; }
    // Texts of the boxes asked so far, leaving out the catalogue's and ticket wrappers' query
    // boxes ("QUERY ... / RESPONSE ...").
    QStringList texts() const
    {
        QStringList list;
        for (const Asked &a : m_asked) {
            if (!a.text.startsWith(QLatin1String("QUERY ")))
                list << a.text;
        }
        return list;
    }
    int queryBoxes() const
    {
        int n = 0;
        for (const Asked &a : m_asked)
            n += a.text.startsWith(QLatin1String("QUERY ")) ? 1 : 0;
        return n;
    }
    const Asked *find(const QString &text) const
    {
        for (const Asked &a : m_asked) {
            if (a.text == text)
                return &a;
        }
        return nullptr;
    }
    void clear() { m_asked.clear(); }

    // Called as each box is asked, before it is answered: the page as the operator sees it then.
    std::function<void()> onAsk;

private:
    QMessageBox::StandardButton answer(const UPromptRequest &r)
    {
        m_asked.append({r.title, r.text, r.informativeText, r.icon, r.buttons, r.defaultButton,
                        r.parent != nullptr});
        if (onAsk)
            onAsk();
        for (const auto &rule : m_rules) {
            if (r.text.startsWith(rule.first))
                return rule.second;
        }
        return VessoraQtTest::defaultAnswer(r);
    }

    UPrompt::Handler m_previous;
    QList<QPair<QString, QMessageBox::StandardButton>> m_rules;
    QList<Asked> m_asked;
};

// The main window's side of the page protocol: records what the page emits and answers
// console commands at once, inside the emitting call, as the main window does.
class Host : public QObject
{
public:
    explicit Host(MwTarn2AsTab *page) : m_page(page)
    {
        connect(page, &MwTarn2AsTab::sigSendSpecCmd, this, [this](const QString &command) {
            commands << command;
            const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
            m_page->slotSpecificData(command, answer);
        });
        connect(page, &MwTarn2AsTab::sigImport, this, [this](const QString &f) { imports << f; });
        connect(page, &MwTarn2AsTab::sigSavePath, this,
                [this](const QString &k, const QString &v) { savedPaths << k + QLatin1Char(',') + v; });
        connect(page, &MwTarn2AsTab::sigWriteParam, this,
                [this](const QString &p, const QString &v) { writes << p + QLatin1Char('=') + v; });
        connect(page, &MwTarn2AsTab::sigWriteParams, this, [this] { ++writeAll; });
        connect(page, &MwTarn2AsTab::sigResetHistory, this, [this] { ++resetHistory; });
        connect(page, &MwTarn2AsTab::sigReadParam, this, &Host::readGroup);
    }

    // Shows the page a board's list; the window's read of a group gives it again.
    void show(const QList<UNvField> &list)
    {
        board = list;
        m_page->slotSetInformations(list);
    }

    QStringList answers; // answers to the next console commands, in order
    QStringList commands;
    QStringList imports;
    QStringList savedPaths;
    QStringList writes;
    int writeAll = 0;
    int resetHistory = 0;
    QStringList reads; // the groups read, such as the confirming read before Write
    QList<UNvField> board; // the list shown; nothing answers a read before one is
    PenBoard::Answer answer = PenBoard::Answer::SameBoard; // the board in front of the pen
    int noAnswerMs = 50;

private:
    // As the window reads a group: the list again, the group's values of a new transfer, as
    // the board in front of the pen (`answer`) gives them; or no read, the window idle again; or
    // the pen lost, the connection ended.
    void readGroup(const QString &group, const QString &path)
    {
        reads << group + path;
        if (board.isEmpty())
            return;
        if (answer == PenBoard::Answer::PortLost) {
            m_page->slotSetEnable(false);
            m_page->slotClear();
            return;
        }
        if (answer == PenBoard::Answer::NoAnswer) {
            m_page->slotSetEnable(false);
            QTimer::singleShot(noAnswerMs, this, [this] { m_page->slotSetEnable(true); });
            return;
        }
        ++transfer;
        show(PenBoard::read(board, group, path, answer, transfer));
    }

    MwTarn2AsTab *m_page;
    quint64 transfer = 0;
};

// A parameter as the main window hands it over (beacon value as upper-case hex).
inline UNvField field(const QString &path, const QString &beaconValue)
{
    UNvField f(path.section(QLatin1Char('/'), -1), path, QString(), QStringLiteral("char"), 0,
               true, 0);
    QList<quint8> bytes;
    for (const char b : QByteArray::fromHex(beaconValue.toLatin1()))
        bytes << quint8(b);
    f.setValueBytes(UNvField::BeaconValue, bytes);
    return f;
}

inline QString hexText(const QString &text)
{
    return QString::fromLatin1(text.toLatin1().toHex().toUpper());
}

// A Data Matrix label text: serial field F0, month and year inside F1, F2, F3.
inline QString labelText(const QString &f0, const QString &f3 = QStringLiteral("1030-8001A1"),
                          const QString &f2 = QStringLiteral("A1"),
                          const QString &month = QStringLiteral("12"),
                          const QString &year = QStringLiteral("25"))
{
    const QString f1 = (QStringLiteral("XYZ") + month + QStringLiteral("ABC") + year)
                           .leftJustified(25, QLatin1Char('Q'));
    return f0 + ';' + f1 + ';' + f2 + ';' + f3.leftJustified(15, QLatin1Char(' ')) + ';';
}

// The form widget of that object name (the test stops when it is missing).
template <typename T>
T *child(QWidget *page, const char *name)
{
    T *w = page->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

inline QString text(QWidget *page, const char *name)
{
    return child<QLineEdit>(page, name)->text();
}

// Types the text over the line's contents, as a scanner or the operator does.
inline void type(QWidget *page, const char *name, const QString &text)
{
    auto *line = child<QLineEdit>(page, name);
    line->selectAll();
    QTest::keyClicks(line, text);
}

// The beacon's parameters as the main window hands them over: a Tarn2 model code, the PCB
// identification, the ESN, a LiveCode of the ID 193DF380C6FFBFF, 406.001 MHz, 121.5 MHz,
// squelch 256-768.
inline QList<UNvField> beaconFields(const QString &modelCode, const QString &esn,
                                    const QString &pcb = QStringLiteral("TX1234"))
{
    return {field("product/beacon_model_code", modelCode),
            field("product/pcb_ident", hexText(pcb) + "00"),
            field("product/esn", hexText(esn) + "00"),
            field("perm/LiveCode/code",
                  "FFFE2F8C9EF9C0637FDFF83D15B783E0F66C1122334455667788990F34AA"),
            field("perm/leoChan", "0000"),
            field("perm/homerChan", "0064"),
            field("perm/squelch_upper", "0300"),
            field("perm/squelch_lower", "0100")};
}

// Accepts every hex-ID dialog (its ID list is what the stand-in coder is told); counts them.
inline VessoraQtTest::ModalAnswerer::Handler acceptHexIdDialogs(int *count)
{
    return [count](QWidget *w) {
        auto *dialog = qobject_cast<HexIDialog *>(w);
        if (!dialog)
            return false;
        ++*count;
        dialog->accept();
        return true;
    };
}

// Accepts every comparison table that Write shows.
inline VessoraQtTest::ModalAnswerer::Handler acceptTables()
{
    return [](QWidget *w) {
        auto *dialog = qobject_cast<TableDialog *>(w);
        if (!dialog)
            return false;
        dialog->accept();
        return true;
    };
}

// Products.db in the machine-wide folder with the given rows (name, part number, TAC list,
// options, protocols, Z number: the model code of the boards of its model).
struct Product
{
    QString name;
    QString partNumber;
    QString tacs;
    QString options;
    QString protocols;
    int zNumber;
};

// The boards' model codes and their Z numbers.
const QString k7mCode = QStringLiteral("8001");
const QString t60Code = QStringLiteral("8002");
constexpr int k7mZNumber = 32769;
constexpr int t60ZNumber = 32770;

inline bool writeCatalogue(const QString &machineDir, const QList<Product> &products)
{
    QDir().mkpath(machineDir);
    const QString path = machineDir + QStringLiteral("/Products.db");
    QFile::remove(path);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("test_catalogue"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral(
                 "CREATE TABLE Product (ProductName TEXT NOT NULL UNIQUE, ZNumber INTEGER, "
                 "Brand TEXT, PCB TEXT, ProjectName TEXT, BeaconType TEXT, UPCA TEXT, EAN TEXT, "
                 "FCCID TEXT, TAC TEXT, PartNumber TEXT, Options TEXT, BatteryYears INTEGER, "
                 "CanadaIC TEXT, BodyMark TEXT, Protocols TEXT, EUNotifiedBody TEXT)"));
        for (const Product &p : products) {
            q.prepare(QStringLiteral("INSERT INTO Product (ProductName, ZNumber, Brand, TAC, "
                                     "PartNumber, Options, Protocols) VALUES (?, ?, 'Selka', ?, ?, ?, ?)"));
            q.addBindValue(p.name);
            q.addBindValue(p.zNumber);
            q.addBindValue(p.tacs);
            q.addBindValue(p.partNumber);
            q.addBindValue(p.options);
            q.addBindValue(p.protocols);
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_catalogue"));
    return ok;
}

// The catalogue the tests use: 1030-8001 with two TACs, 1030-8002 and 1030-80012 with one,
// 1030-8003 without any; 1030-8004 is accepted by the page but missing from the catalogue.
// The ELTs list the ELT protocols with serial number and the standard location test protocol
// (the test beacon's own ID, 193DF380C6FFBFF), not the orbitography of a board's default.
// 1030-8001 and 1030-80012 are K7M products (a board of model code 8001), the others T-60
// (8002).
inline bool writeStandardCatalogue(const QString &machineDir)
{
    return writeCatalogue(machineDir,
                          {{"Tarn2 K7M ELT", "1030-8001", "103;104", "121.5;gnss",
                            "Standard Location ELT SN;Std Loc ELT ICAO;Standard Location Test",
                            k7mZNumber},
                           {"Tarn2 T-60 ELT", "1030-8002", "105", "GNSS",
                            "Standard Location ELT SN;Standard Location Test", t60ZNumber},
                           {"Tarn2 T-60 PLB", "1030-8003", "", "", "", t60ZNumber},
                           {"Tarn2 K7M ELT Rotorcraft", "1030-80012", "241", "",
                            "Standard Location ELT SN;Standard Location Test", k7mZNumber}});
}

// The coder's ID list of an ID: the ID, a checksum, its complete long message.
inline QString idListOf(const QString &hexId)
{
    return hexId + QStringLiteral("|12345|FFFE2F") + FgbMessageBuilder(hexId).message();
}

} // namespace ProductionTest

#endif
