// Reading printed output back with the Debian tools (pdfinfo, pdftotext, pdftoppm, zbarimg,
// dmtxread), and the program's tools folder in a test's working folder.
#ifndef LABELPRINTER_PRINT_READBACK_H
#define LABELPRINTER_PRINT_READBACK_H

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>

namespace Readback {

// Output of a program (standard output only); empty when it fails to run.
inline QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Room for a loaded machine: a reader that finds what it looks for ends early.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Links a data folder of the program's folder ("tools", "images", "datas") into the working
// folder (the library reads them relative to it). False when the folder is missing.
inline bool linkProgramFolder(const QString &name)
{
    const QString folder = qEnvironmentVariable("VESSORA_BIN_DIR") + QLatin1Char('/') + name;
    QFile::remove(name);
    return QDir(folder).exists() && QFile::link(folder, name);
}

inline bool linkTools()
{
    return linkProgramFolder(QStringLiteral("tools"));
}

// Page size in millimetres of the first page.
inline QSizeF pageSizeMm(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    if (!m.hasMatch())
        return QSizeF();
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}

inline int pageCount(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

inline QString text(const QString &pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Renders page 1 (or the area of it given in pixels of that resolution) to a PNG file in dir;
// its path.
inline QString rasterise(const QString &pdf, const QString &dir, int dpi, const QRect &area = QRect())
{
    const QString base = dir + QStringLiteral("/page");
    QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile")};
    if (!area.isNull())
        args << QStringLiteral("-x") << QString::number(area.x()) << QStringLiteral("-y") << QString::number(area.y())
             << QStringLiteral("-W") << QString::number(area.width()) << QStringLiteral("-H")
             << QString::number(area.height());
    run(QStringLiteral("pdftoppm"), args << pdf << base);
    return base + QStringLiteral(".png");
}

// Data Matrix texts found in a picture, sorted. The reader stops once it found `expected`
// symbols; its time limit (wall clock) leaves room for a loaded machine.
inline QStringList dataMatrixTexts(const QString &picture, int expected)
{
    const QString out = run(QStringLiteral("dmtxread"),
                            {QStringLiteral("-n"), QStringLiteral("-N"), QString::number(expected),
                             QStringLiteral("-m"), QStringLiteral("240000"), picture});
    QStringList texts = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    texts.sort();
    return texts;
}

// Linear barcodes found by zbarimg, as "TYPE:text", sorted.
inline QStringList barcodes(const QString &picture)
{
    const QString out = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Supca.enable=1"), picture});
    QStringList codes = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

} // namespace Readback

#endif
