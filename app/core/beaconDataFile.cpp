#include "beaconDataFile.h"

#include "nvValueFit.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>

namespace BeaconDataFile {

namespace {
const QString kVersionName = QStringLiteral("nvram_layout_version");

// Hex text with optional "0x" and surrounding white space as an unsigned number.
bool readHex(QString text, quint64 *value)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x")))
        text.remove(0, 2);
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
    file.setDirectWriteFallback(true);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush()
        && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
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
    if (written && file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return written;
}

bool parseLine(const QString &text, Line *line)
{
    static const QRegularExpression valid(
        QStringLiteral("^([0-9]),([^,]+),(0x[0-9A-Fa-f]+)\\r*$"));
    const QRegularExpressionMatch match = valid.match(text);
    if (!match.hasMatch())
        return false;
    if (line) {
        line->flag = match.captured(1).at(0);
        line->path = match.captured(2);
        line->value = match.captured(3);
    }
    return true;
}

namespace {
// The check, and with `take` the values that fit set as pending values.
ImportResult importText(const QByteArray &content, const QList<UNvField> &fields, bool take)
{
    ImportResult result;
    const QString text = QString::fromLocal8Bit(content);
    if (!text.contains(kVersionName))
        return result;

    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<Line> valid;
    for (int i = 0; i < lines.size(); ++i) {
        Line line;
        if (parseLine(lines.at(i), &line)) {
            line.number = i + 1;
            valid << line;
        }
    }

    // Layout version of the file against the beacon's (field 1).
    result.outcome = ImportResult::WrongVersion;
    const Line *versionLine = nullptr;
    for (const Line &line : qAsConst(valid)) {
        if (line.path.contains(kVersionName)) {
            versionLine = &line;
            break;
        }
    }
    if (!versionLine || fields.size() < 2)
        return result;
    if (!readHex(versionLine->value, &result.fileVersion))
        result.fileVersion = 0;
    if (!readHex(fields.at(1).beaconValue(), &result.beaconVersion))
        result.beaconVersion = 0;
    if (result.fileVersion != result.beaconVersion)
        return result;

    result.outcome = ImportResult::Imported;
    for (const Line &line : qAsConst(valid)) {
        if (line.flag != QLatin1Char('1'))
            continue;
        bool found = false;
        for (const UNvField &field : fields) {
            if (field.fullName() != line.path)
                continue;
            found = true;
            const NvValueFit::Verdict fit = NvValueFit::check(field, line.value);
            if (!fit.fits()) {
                result.refused << ImportResult::Refusal{line, field.dataType(), fit.limit};
                break;
            }
            if (take) {
                UNvField target = field;
                target.setValueHex(UNvField::PendingValue, line.value);
            }
            ++result.applied;
            break;
        }
        if (!found)
            result.notFound << line.path;
    }
    return result;
}
}

QString refusalText(const ImportResult::Refusal &refusal)
{
    return QStringLiteral("line %1: %2 %3, %4")
        .arg(refusal.line.number)
        .arg(refusal.line.path, refusal.line.value, refusal.limit);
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
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    return content;
}

ImportResult import(const QString &path, const QList<UNvField> &fields)
{
    return apply(read(path), fields);
}

}
