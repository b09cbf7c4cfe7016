/*
 * Treats the preferences as a plain list of lines that the caller loads, edits in memory and
 * saves; no edit reaches the disk before save(). Lookups and removals act on the first line with
 * the key. save() also rewrites the caller's list, so line positions found before it no longer
 * hold.
 */
#include "userPrefs.h"

#include "UConfigPaths.h"

#include <QFile>
#include <QMap>
#include <QSaveFile>

namespace {
QString keyOf(const QString &line)
{
    const int comma = line.indexOf(QLatin1Char(','));
    return comma < 0 ? line : line.left(comma);
}
}

namespace UserPrefs {

QString filePath()
{
    return UConfigPaths::userDir() + QStringLiteral("/UserPref.txt");
}

QStringList load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QString text = QString::fromLocal8Bit(file.readAll());
    // The file is opened without text mode, so CR LF arrives as it is and would leave a CR at the
    // end of values.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

QString read(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        const int comma = line.indexOf(QLatin1Char(','));
        if (comma < 0 || line.left(comma) != key)
            continue;
        // Takes only the text between the first and second comma: "a,b,c" gives "b".
        return line.section(QLatin1Char(','), 1, 1);
    }
    return QString();
}

void remove(QStringList &lines, const QString &key)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (keyOf(lines.at(i)) == key) {
            lines.removeAt(i);
            return;
        }
    }
}

void set(QStringList &lines, const QString &key, const QString &value)
{
    remove(lines, key);
    lines.append(key + QLatin1Char(',') + value);
}

void write(QStringList &lines, const QString &key, const QString &value)
{
    if (value.isEmpty())
        remove(lines, key);
    else
        set(lines, key, value);
}

bool save(QStringList &lines, const QString &path)
{
    QMap<QString, QString> sorted;
    for (QString line : qAsConst(lines)) {
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
        // The whole line is the sort key, not just its key part: "Size,1" and "size,1" become one
        // line, the later one, while "Size,1" and "Size,2" both stay.
        sorted.insert(line.toLower(), line);
    }
    lines = sorted.values();

    // Written beside and put in place only when complete: a failed save keeps the old file.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // An empty line sorts first and occurs at most once, so the last line is empty only when
        // it is the sole one. The last line gets no line break.
        if (i == lines.size() - 1) {
            data += line.toLocal8Bit();
        } else if (!line.isEmpty()) {
            data += line.toLocal8Bit();
            data += "\r\n";
        }
    }
    // Errors show when the buffer goes to the disk; an incomplete file is dropped.
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        // After cancelWriting(), commit() discards what was written instead of putting it in
        // place.
        file.commit();
        return false;
    }
    return file.commit();
}

}
