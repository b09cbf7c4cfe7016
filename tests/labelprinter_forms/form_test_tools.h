// Helpers of the PDF form tests: the program's tools folder copied into the working
// directory, a stand-in print command, and the fields of a filled PDF read back with pdftk.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStringList>

namespace formtest {

inline QString binDir()
{
    return qEnvironmentVariable("VESSORA_BIN_DIR");
}

inline bool writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Stand-in for the CUPS commands, first on PATH: lpstat -e lists the given printers; lp
// appends its arguments (one a line, then "--end--") to <folder>/lp-args and copies the file
// after "--" into <folder>/jobs.
inline bool installPrintStandIn(const QString &folder, const QStringList &printers)
{
    const QString bin = folder + QStringLiteral("/bin");
    if (!QDir().mkpath(bin) || !QDir().mkpath(folder + QStringLiteral("/jobs")))
        return false;
    QByteArray lpstat = "#!/bin/sh\n";
    for (const QString &p : printers)
        lpstat += "echo '" + p.toUtf8() + "'\n";
    const QByteArray lp = "#!/bin/sh\n"
                          "out='" + folder.toUtf8() + "'\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out/lp-args\"; done\n"
                          "echo --end-- >> \"$out/lp-args\"\n"
                          "n=$(ls \"$out/jobs\" | wc -l)\n"
                          "while [ $# -gt 0 ] && [ \"$1\" != -- ]; do shift; done\n"
                          "shift\n"
                          "cp -- \"$1\" \"$out/jobs/job$n.pdf\"\n";
    if (!writeScript(bin + QStringLiteral("/lpstat"), lpstat) || !writeScript(bin + QStringLiteral("/lp"), lp))
        return false;
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    return true;
}

// Field name -> value of a PDF form, from pdftk dump_data_fields_utf8.
inline QMap<QString, QString> formFields(const QString &pdf)
{
    QMap<QString, QString> fields;
    QProcess pdftk;
    pdftk.start(QStringLiteral("pdftk"), {pdf, QStringLiteral("dump_data_fields_utf8")});
    if (!pdftk.waitForFinished(30000) || pdftk.exitCode() != 0)
        return fields;
    QString name;
    const QStringList lines = QString::fromUtf8(pdftk.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("FieldName: ")))
            name = line.mid(11);
        else if (line.startsWith(QLatin1String("FieldValue: ")))
            fields.insert(name, line.mid(12));
    }
    return fields;
}

// Copies every file of <program folder>/<sub> into <work>/<sub>.
inline bool copyDataFolder(const QString &work, const QString &sub)
{
    const QDir source(binDir() + QLatin1Char('/') + sub);
    if (!source.exists() || !QDir().mkpath(work + QLatin1Char('/') + sub))
        return false;
    for (const QFileInfo &file : source.entryInfoList(QDir::Files)) {
        const QString target = work + QLatin1Char('/') + sub + QLatin1Char('/') + file.fileName();
        QFile::remove(target);
        if (!QFile::copy(file.absoluteFilePath(), target))
            return false;
    }
    return true;
}

// Copies the tools folder (executable bits kept by QFile::copy).
inline bool copyTools(const QString &work)
{
    return copyDataFolder(work, QStringLiteral("tools"));
}

// Every file under a folder, recursively.
inline QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            files += filesUnder(info.absoluteFilePath());
        else
            files += info.absoluteFilePath();
    }
    return files;
}

} // namespace formtest
