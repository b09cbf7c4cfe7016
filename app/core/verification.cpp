/*
 * Compares the beacon's field values with a reference file chosen by beacon model and group.
 * verify() builds the path, verifyFile() reads the file, checkContent() splits it into lines and
 * checkLine() judges each one. A failed line does not end the run, so the report covers the whole
 * file. A Result starts as Missing and gets another outcome only after the content was read
 * without an error.
 */
#include "verification.h"

#include <QFile>
#include <QFileInfo>

namespace Verification {

QString groupFileName(int group)
{
    static const char *const names[] = {"battery.vqx", "history.vqx", "mission.vqx", "param.vqx",
                                        "perm.vqx",    "product.vqx", "all.vqx"};
    // Keeps the index within the seven names. The empty name makes the path end in a slash, so it
    // names no file and verifyFile() reports Missing.
    if (group < 0 || group > 6)
        return QString();
    return QLatin1String(names[group]);
}

QString referenceFilePath(const QList<UNvField> &fields, int group)
{
    // The model code must be the first field of the list, since it names the folder.
    const QString model = fields.isEmpty() ? QString() : fields.first().beaconValue();
    return QStringLiteral("./vqx/verify/") + model + QLatin1Char('/') + groupFileName(group);
}

quint32 hexNumber(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x")))
        digits.remove(0, 2);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // A number beyond 32 bits fails the conversion as well: "0x100000000" gives 0.
    return ok ? value : 0;
}

namespace {
QString trimmedRight(const QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}
}

bool checkLine(const QString &line, const QList<UNvField> &fields, QString *report)
{
    // Trimming comes before the split: a CR left on "0x0F" would make the exact text comparison of
    // "equal" fail.
    const QStringList parts = trimmedRight(line).split(QLatin1Char(','));
    if (parts.size() < 3)
        return true;
    const QString &op = parts.at(0);
    const QString &path = parts.at(1);
    const QString &reference = parts.at(2);

    const UNvField *field = nullptr;
    for (const UNvField &f : fields) {
        if (f.fullName() == path) {
            field = &f;
            break;
        }
    }
    // An unknown path fails whatever the operator, even one that would otherwise pass.
    if (!field) {
        if (report)
            *report = QStringLiteral("%1 not found\r\n").arg(path);
        return false;
    }

    const QString value = field->beaconValue();
    const quint32 ref = hexNumber(reference);
    const quint32 val = hexNumber(value);
    bool passed = true;
    QString failure;
    if (op == QLatin1String("equal") || op == QLatin1String("1")) {
        // Compares text, not numbers: for the value "0F" the reference "0x0F" passes, but "0x0f"
        // and "0xF" fail.
        passed = reference == QStringLiteral("0x") + value;
        failure = QStringLiteral("%1 : %2 != %3\r\n").arg(path, reference, QStringLiteral("0x") + value);
    } else if (op == QLatin1String("plusequal")) {
        passed = val >= ref;
        // The reference stands first in the report, so the sign shows the relation that caused the
        // failure: reference 0x0F with value 0A reads "0x0F > 0A".
        failure = QStringLiteral("%1 : %2 > %3\r\n").arg(path, reference, value);
    } else if (op == QLatin1String("plus")) {
        passed = val > ref;
        failure = QStringLiteral("%1 : %2 >= %3\r\n").arg(path, reference, value);
    } else if (op == QLatin1String("minusequal")) {
        passed = val <= ref;
        failure = QStringLiteral("%1 : %2 < %3\r\n").arg(path, reference, value);
    } else if (op == QLatin1String("minus")) {
        passed = val < ref;
        failure = QStringLiteral("%1 : %2 <= %3\r\n").arg(path, reference, value);
    }
    if (!passed && report)
        *report = failure;
    return passed;
}

Result checkContent(const QByteArray &content, const QList<UNvField> &fields)
{
    Result result;
    // One failing line turns this to Failed, and no later line turns it back.
    result.outcome = Result::Passed;
    for (const QByteArray &raw : content.split('\n')) {
        const int nul = raw.indexOf('\0');
        const QString line = QString::fromLatin1(nul < 0 ? raw : raw.left(nul));
        QString report;
        if (!checkLine(line, fields, &report)) {
            result.outcome = Result::Failed;
            result.reportLines << report;
        }
    }
    return result;
}

Result verifyFile(const QString &path, const QList<UNvField> &fields)
{
    QFile file(path);
    // A file that is there but cannot be read is as good as missing: it must not pass.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        Result missing;
        missing.path = path;
        return missing;
    }
    const QByteArray content = file.readAll();
    // readAll() returns what it got before an error; without this test, part of a file could pass
    // for the whole.
    if (file.error() != QFileDevice::NoError) {
        Result missing;
        missing.path = path;
        return missing;
    }
    Result result = checkContent(content, fields);
    result.path = path;
    return result;
}

Result verify(const QList<UNvField> &fields, int group)
{
    return verifyFile(referenceFilePath(fields, group), fields);
}

}
