// Content and server name of a problem report: the parameter list and the link log.
#ifndef VESSORA_PROBLEMREPORT_H
#define VESSORA_PROBLEMREPORT_H

#include "UNvField.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace ProblemReport {

// "/Reports/Request/report<yyMMddhhmmss>.report" for the given local time.
QString serverPath(const QDateTime &localTime);

// One line "0,<path>,0x<beacon value>" + LF per field, in the local 8-bit encoding.
QByteArray parameterLines(const QList<UNvField> *fields);

// The link log "Connection.txl": in the program folder, else in the per-user virtual store
// (the per-user folder with every "Vessora", in any letter case, replaced by
// "VirtualStore/Program Files (x86)/Umbrane/Vessora/Connection.txl"). Empty when neither exists.
QString findLinkLog(const QString &programDir, const QString &userDir);

// The parameter lines followed by the whole link log as found (nothing when none).
QByteArray build(const QList<UNvField> *fields, const QString &programDir, const QString &userDir);

}

#endif
