#include "Tarn2Settings.h"
#include "strictText.h"

#include "UConfigPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

QString Tarn2Settings::filePath()
{
    return UConfigPaths::userDir() + QStringLiteral("/PrintSettings/settingsTarn2.txt");
}

void Tarn2Settings::parse(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(';'));
    // A text that is not a number reads as 0, as the file has always been read.
    // So is a number beyond what a label position can be (the boxes' range either way).
    const int limit = 100000;
    if (fields.size() > 0)
        separation = strictText::integer(fields.at(0), -limit, limit);
    if (fields.size() > 1)
        xOffset = strictText::integer(fields.at(1), -limit, limit);
    if (fields.size() > 2)
        yOffset = strictText::integer(fields.at(2), -limit, limit);
    if (fields.size() > 3)
        ratio = strictText::number(fields.at(3), 0.0, 1000.0);
}

QString Tarn2Settings::format() const
{
    return QStringLiteral("%1;%2;%3;%4").arg(separation).arg(xOffset).arg(yOffset).arg(QString::number(ratio, 'g', 6));
}

bool Tarn2Settings::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    parse(QString::fromUtf8(file.readAll()));
    return true;
}

bool Tarn2Settings::save(const QString &path) const
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = format().toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
