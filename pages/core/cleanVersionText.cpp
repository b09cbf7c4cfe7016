/*
 * Strips a version answer down to one word by removing fixed pieces in order, white space first,
 * so that "ver " matches with its single blank.
 */
#include "cleanVersionText.h"

#include <QRegularExpression>

const QString versionDocumentNumber = QStringLiteral("D401172");

QString cleanVersionText(const QString &answer)
{
    Q_ASSERT(versionDocumentNumber.size() == versionDocumentNumberLength);
    static const QRegularExpression markers(QStringLiteral("[\\^$]+"));
    QString text = answer.simplified();
    text.remove(markers);
    text.remove(QStringLiteral("ver "), Qt::CaseSensitive);
    text.remove(versionDocumentNumber, Qt::CaseSensitive);
    return text.split(QLatin1Char(' ')).first();
}
