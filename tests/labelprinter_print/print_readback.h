// Reading printed output back with the Debian tools (pdfinfo, pdftotext, pdftoppm, zbarimg,
// dmtxread), and the program's tools folder in a test's working folder.
#ifndef LABELPRINTER_PRINT_READBACK_H
#define LABELPRINTER_PRINT_READBACK_H

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QList>
#include <QRect>
#include <QRectF>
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

// Text of page 1 inside an area given in pixels at dpi (pdftotext -x -y -W -H), its blanks and
// line breaks squeezed to single blanks.
inline QString textIn(const QString &pdf, const QRect &area, int dpi)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-x"), QString::number(area.x()),
                QStringLiteral("-y"), QString::number(area.y()), QStringLiteral("-W"), QString::number(area.width()),
                QStringLiteral("-H"), QString::number(area.height()), pdf, QStringLiteral("-")})
        .simplified();
}

// A word of page 1 and its box in points, as pdftotext -bbox gives it. A text cut by its
// rectangle on paper keeps its whole box in the PDF: the box then reaches past the rectangle.
struct Word
{
    QString text;
    QRectF box;
};

inline QList<Word> words(const QString &pdf)
{
    const QString out = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                          QStringLiteral("1"), QStringLiteral("-bbox"), pdf,
                                                          QStringLiteral("-")});
    static const QRegularExpression wordPattern(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QList<Word> found;
    for (auto it = wordPattern.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        found << Word{text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return found;
}

// Empty when the words of a phrase follow one another on page 1 (lines may break it anywhere),
// starting inside an area given in pixels at dpi, with their boxes wholly inside it (half a
// point of rounding allowed); else what is wrong.
inline QString wholeIn(const QList<Word> &pageWords, const QString &phrase, const QRectF &area, int dpi)
{
    const double toPoints = 72.0 / dpi;
    const QRectF box(area.x() * toPoints - 0.5, area.y() * toPoints - 0.5, area.width() * toPoints + 1,
                     area.height() * toPoints + 1);
    const QString wanted = QString(phrase).remove(QLatin1Char(' '));
    QString problem = QStringLiteral("\"%1\" not in its area").arg(phrase);
    for (int start = 0; start < pageWords.size(); ++start) {
        if (!box.contains(pageWords.at(start).box.center()))
            continue;
        QString joined;
        int end = start;
        while (end < pageWords.size() && joined.size() < wanted.size() && wanted.startsWith(joined + pageWords.at(end).text))
            joined += pageWords.at(end++).text;
        if (joined != wanted)
            continue;
        QString cut;
        for (int i = start; i < end && cut.isEmpty(); ++i) {
            const QRectF w = pageWords.at(i).box;
            if (!box.contains(w))
                cut = QStringLiteral("\"%1\" of \"%2\" is cut: (%3, %4)-(%5, %6) pt reaches past (%7, %8)-(%9, %10) pt")
                          .arg(pageWords.at(i).text, phrase)
                          .arg(w.left()).arg(w.top()).arg(w.right()).arg(w.bottom())
                          .arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
        }
        if (cut.isEmpty())
            return QString();
        problem = cut;
    }
    if (problem.endsWith(QLatin1String("not in its area"))) {
        QStringList inside;
        for (const Word &w : pageWords) {
            if (box.contains(w.box.center()))
                inside << w.text;
        }
        problem += QStringLiteral(", which holds: ") + inside.join(QLatin1Char(' '));
    }
    return problem;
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
