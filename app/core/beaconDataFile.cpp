/*
 * Turns a list of fields into the text of a data file and takes such a text back as pending
 * values. An export builds the whole text first and then writes it through a temporary file, or in
 * place when the target is no regular file. check() and apply() share importText(), so a check
 * reports what applying would do. An import splits the text into lines, compares the layout
 * versions, judges each line against its field, sets aside lines that contradict each other and
 * only then stores. Up to the version comparison a failure ends the import; after it, lines are
 * refused one by one.
 */
#include "beaconDataFile.h"

#include "nvValueFit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QRegularExpression>

#include <algorithm>

namespace BeaconDataFile {

namespace {
const QString kVersionName = QStringLiteral("nvram_layout_version");

// Hex text with optional "0x" and surrounding white space as an unsigned number.
bool readHex(QString text, quint64 *value)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x")))
        text.remove(0, 2);
    // Fails for text without digits and for a number of more than 64 bits.
    bool ok = false;
    *value = text.toULongLong(&ok, 16);
    return ok;
}
}

QString flagOf(const QString &path)
{
    const bool skipped = path.contains(QLatin1String("history"))
                         || path.contains(QLatin1String("crc"))
                         || path.contains(QLatin1String("filler"));
    return skipped ? QStringLiteral("0") : QStringLiteral("1");
}

QByteArray build(const QList<UNvField> &fields)
{
    QString text;
    for (const UNvField &field : fields) {
        // A field never read has an empty beacon value and is written as a bare "0x".
        text += flagOf(field.fullName()) + QLatin1Char(',') + field.fullName()
                + QStringLiteral(",0x") + field.beaconValue() + QLatin1Char('\n');
    }
    return text.toLocal8Bit();
}

namespace {
// Written beside and put in place only when complete, so that a failed export leaves no cut
// file behind.
bool saveWhole(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    // Lets the data go straight to the target when the folder does not allow a temporary file to
    // be created.
    file.setDirectWriteFallback(true);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush()
        && file.commit())
        return true;
    // Taken before cancelWriting(), which puts its own message in place of the real cause.
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    // After cancelWriting() this puts nothing in place and discards the temporary file.
    file.commit();
    return false;
}
}

bool write(const QString &path, const QList<UNvField> &fields, QString *error)
{
    const QByteArray data = build(fields);
    // A regular file, or a new one; anything else (a device) is written in place.
    const QFileInfo target(path);
    if (!target.exists() || target.isFile())
        return saveWhole(path, data, error);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Every step is checked: a full disk shows only when the buffer is flushed.
    const bool written = file.write(data) == data.size() && file.flush();
    if (error && !written)
        *error = file.errorString();
    file.close();
    // Closing can fail as well, so the error state is looked at once more.
    if (written && file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return written;
}

// The outputs depend on the result: a blank line sets only `blank`, a refused one fills `refusal`
// and leaves `line` untouched.
bool readLine(const QString &text, int number, Line *line, bool *blank, LineRefusal *refusal)
{
    QString bare = text;
    while (bare.endsWith(QLatin1Char('\r')))
        bare.chop(1);
    *blank = bare.trimmed().isEmpty();
    if (*blank)
        return false;
    Line read;
    // Number and text are filled in before the line is split, so a refusal can quote a line that
    // has no usable fields.
    read.number = number;
    read.text = bare;
    const QStringList parts = bare.split(QLatin1Char(','));
    QString why;
    // Exactly two commas are needed; a path or value that holds a comma makes the line unreadable.
    if (parts.size() != 3) {
        why = QStringLiteral("not a line of flag, path and value");
    } else {
        const QString flag = parts.at(0).trimmed();
        read.path = parts.at(1).trimmed();
        read.value = parts.at(2).trimmed();
        if (flag != QLatin1String("0") && flag != QLatin1String("1"))
            why = QStringLiteral("the flag %1 is neither 0 nor 1").arg(flag);
        else if (read.path.isEmpty())
            why = QStringLiteral("no path");
        else
            read.flag = flag.at(0);
    }
    if (!why.isEmpty()) {
        *refusal = LineRefusal{read, LineFault::NotALine, why};
        return false;
    }
    *line = read;
    return true;
}

namespace {
// A value as a data file writes it: an optional minus sign, "0x" or "0X", hex digits (none for
// a field that was never read).
bool hasValueForm(const QString &value, bool digitsNeeded)
{
    static const QRegularExpression form(QStringLiteral("^-?0[xX][0-9A-Fa-f]*$"));
    // A value that ends in "x" has the prefix but no digits.
    return form.match(value).hasMatch()
           && (!digitsNeeded || !value.endsWith(QLatin1Char('x'), Qt::CaseInsensitive));
}

QString noNumber(const QString &value)
{
    return QStringLiteral("%1 is no hex number (0x and hex digits)")
        .arg(value.isEmpty() ? QStringLiteral("the empty value") : value);
}

// The check, and with `take` the values of the lines taken set as pending values.
ImportResult importText(const QByteArray &content, const QList<UNvField> &fields, bool take)
{
    // The outcome starts as MissingVersion. Each stage below first sets the outcome that holds if
    // it fails, so an early return already carries the right one.
    ImportResult result;
    // The line feed that ends the last line leaves an empty piece here, which readLine() reports
    // as blank.
    const QStringList texts = QString::fromLocal8Bit(content).split(QLatin1Char('\n'));

    // Every line read once: the lines of flag, path and value, and the others refused.
    QList<Line> lines;
    QList<LineRefusal> unread;
    int versionAt = -1; // index in texts
    for (int i = 0; i < texts.size(); ++i) {
        Line line;
        LineRefusal refusal;
        bool blank = false;
        if (readLine(texts.at(i), i + 1, &line, &blank, &refusal))
            lines << line;
        else if (!blank)
            unread << refusal;
        // The first line that mentions the name anywhere counts as the version line, whatever its
        // flag and even when it could not be read.
        if (versionAt < 0 && !blank && texts.at(i).contains(kVersionName))
            versionAt = i;
    }

    // Layout version of the file against the beacon's (field 1).
    if (versionAt < 0)
        return result;
    result.outcome = ImportResult::UnreadableVersion;
    // Line numbers count from 1, indexes in texts from 0.
    const int versionNumber = versionAt + 1;
    // Points into `lines`, so that list must not change while the pointer is in use.
    const Line *versionLine = nullptr;
    for (const Line &line : qAsConst(lines))
        if (line.number == versionNumber)
            versionLine = &line;
    if (!versionLine) {
        // The version line is not blank, so when it is missing from `lines` it is among the
        // refused ones.
        for (const LineRefusal &refusal : qAsConst(unread))
            if (refusal.line.number == versionNumber)
                result.versionLine = refusal;
        return result;
    }
    result.versionLine.line = *versionLine;
    // The form is checked first, so mid(2) drops exactly the "0x" or "0X". A version has no sign,
    // so a minus is refused here although other values may have one.
    if (!hasValueForm(versionLine->value, true) || versionLine->value.startsWith(QLatin1Char('-'))
        || !readHex(versionLine->value.mid(2), &result.fileVersion)) {
        result.versionLine.fault = LineFault::NoNumber;
        result.versionLine.why = noNumber(versionLine->value);
        return result;
    }
    // Field 1 holds the beacon's layout version, so a list of fewer than two fields gives nothing
    // to compare with.
    if (fields.size() < 2) {
        result.outcome = ImportResult::NoBeaconLayout;
        return result;
    }
    result.outcome = ImportResult::WrongVersion;
    if (!readHex(fields.at(1).beaconValue(), &result.beaconVersion))
        result.beaconVersion = 0;
    // Compared as numbers, so leading zeros and the case of the digits make no difference.
    if (result.fileVersion != result.beaconVersion)
        return result;
    result.outcome = ImportResult::Imported;

    // Each line flagged 1 against its field.
    struct Taken
    {
        Line line;
        // Index in `fields`.
        int field;
        QString hex;
    };
    QList<Taken> taken;
    QList<LineRefusal> refused = unread;
    QHash<QString, int> fieldAt;
    // Runs backwards because insert() replaces an earlier entry: the field nearest the front of
    // the list is the one that remains.
    for (int i = fields.size() - 1; i >= 0; --i)
        fieldAt.insert(fields.at(i).fullName(), i); // the first field of a path

    for (const Line &line : qAsConst(lines)) {
        // A line flagged 0 may have a bare "0x", as an export writes it for a field never read. It
        // must still have the form of a value, or it is refused instead of counted as left out.
        if (!hasValueForm(line.value, line.flag == QLatin1Char('1'))) {
            refused << LineRefusal{line, LineFault::NoNumber, noNumber(line.value)};
            continue;
        }
        if (line.flag != QLatin1Char('1')) {
            ++result.leftOut;
            continue;
        }
        // Looked up only for lines flagged 1, so a left-out line may name a path the layout does
        // not have.
        const int index = fieldAt.value(line.path, -1);
        if (index < 0) {
            refused << LineRefusal{line, LineFault::NoField,
                                   QStringLiteral("the beacon's layout has no field %1").arg(line.path)};
            continue;
        }
        const NvValueFit::Verdict fit = NvValueFit::check(fields.at(index), line.value);
        if (fit.fit == NvValueFit::Fit::NotHex)
            refused << LineRefusal{line, LineFault::NoNumber, noNumber(line.value)};
        else if (!fit.fits())
            refused << LineRefusal{line, LineFault::NoFit,
                                   QStringLiteral("%1 does not fit, %2").arg(line.path, fit.limit)};
        else
            taken << Taken{line, index, fit.hex};
    }

    // Lines that give one field different values: none of them is taken.
    struct Given
    {
        QString hex;      // the first line's value
        int line = 0;     // the first line
        int otherLine = 0; // the first line with another value
    };
    // Collected over all lines before any is judged, since a later line can contradict an earlier
    // one.
    QHash<int, Given> given;
    for (const Taken &t : qAsConst(taken)) {
        Given &g = given[t.field];
        // Line numbers start at 1, so 0 marks an entry just created.
        if (!g.line)
            g = Given{t.hex, t.line.number, 0};
        else if (!g.otherLine && t.hex != g.hex)
            g.otherLine = t.line.number;
    }
    QList<Taken> agreed;
    for (const Taken &t : qAsConst(taken)) {
        const Given g = given.value(t.field);
        const int other = t.hex == g.hex ? g.otherLine : g.line;
        if (other)
            refused << LineRefusal{t.line, LineFault::TwoValues,
                                   QStringLiteral("line %1 gives %2 another value")
                                       .arg(other)
                                       .arg(t.line.path)};
        else
            agreed << t;
    }
    for (const Taken &t : qAsConst(agreed)) {
        if (take) {
            // This copy shares its record with the field in the list, so the setter changes the
            // caller's field although the list is const.
            UNvField target = fields.at(t.field);
            target.setValueHex(UNvField::PendingValue, t.hex);
        }
        // Counts lines, not fields: two lines with the same value for one field count twice. A
        // check counts them as well.
        ++result.applied;
    }
    // The refusals come from separate passes and are put back into file order here. A line is
    // refused at most once, so no two entries compare equal.
    std::sort(refused.begin(), refused.end(), [](const LineRefusal &a, const LineRefusal &b) {
        return a.line.number < b.line.number;
    });
    result.refused = refused;
    return result;
}

QString version(quint64 v)
{
    // At least two digits: 5 is shown as "0x05".
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}
}

QString refusalText(const LineRefusal &refusal)
{
    // A line of a file that is no data file can be long: its start names it well enough.
    const int most = 80;
    QString text = refusal.line.text;
    if (text.size() > most)
        text = text.left(most) + QStringLiteral("...");
    // Text and reason go in with a single arg() call, so a "%3" within the file's line is not
    // taken for a placeholder.
    return QStringLiteral("line %1 \"%2\": %3").arg(refusal.line.number).arg(text, refusal.why);
}

QString fileRefusalText(const QString &fileName, const ImportResult &result)
{
    switch (result.outcome) {
    case ImportResult::MissingVersion:
        return QStringLiteral("%1 holds no NVRAM layout version.").arg(fileName);
    case ImportResult::UnreadableVersion:
        return QStringLiteral("%1: the NVRAM layout version cannot be read from %2.")
            .arg(fileName, refusalText(result.versionLine));
    case ImportResult::NoBeaconLayout:
        return QStringLiteral("%1: the beacon's NVRAM layout is not known; read the beacon first.")
            .arg(fileName);
    case ImportResult::WrongVersion:
        return QStringLiteral("%1 is for NVRAM layout %2; the beacon has %3.")
            .arg(fileName, version(result.fileVersion), version(result.beaconVersion));
    case ImportResult::Imported:
        // An imported file needs no reason and gives an empty text, even when some of its lines
        // were refused; refusalList() names those.
        break;
    }
    return QString();
}

QString refusalList(const ImportResult &result, int most)
{
    QStringList lines;
    for (int i = 0; i < result.refused.size() && i < most; ++i)
        lines << refusalText(result.refused.at(i));
    // With 35 refusals and a limit of 30, the last line reads "... and 5 more line(s)."
    if (result.refused.size() > most)
        lines << QStringLiteral("... and %1 more line(s).").arg(result.refused.size() - most);
    return lines.join(QLatin1Char('\n'));
}

ImportResult check(const QByteArray &content, const QList<UNvField> &fields)
{
    return importText(content, fields, false);
}

ImportResult apply(const QByteArray &content, const QList<UNvField> &fields)
{
    return importText(content, fields, true);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    QByteArray content;
    // When the file cannot be opened the content stays empty, and import() then reports
    // MissingVersion.
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    return content;
}

ImportResult import(const QString &path, const QList<UNvField> &fields)
{
    return apply(read(path), fields);
}

}
