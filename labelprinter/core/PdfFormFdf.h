// Filling an FDF template: the TAGnn placeholders of a form take escaped values.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pdfform {

// The text of a PDF literal string (without its parentheses) that reads back as value:
// '\', '(' and ')' escaped, line ends as \r and \n; a value with any non-ASCII character
// becomes UTF-16BE with its byte-order mark, every byte as an octal escape.
QByteArray fdfLiteral(const QString &value);

// Placeholder of value index i: "TAG" and i in decimal, at least two digits ("TAG01",
// "TAG10", "TAG100").
QString placeholder(int index);

// One pass over the template from left to right: each "TAG" followed by a run of digits
// that is the placeholder of an index below values.size() is replaced by the escaped value
// of that index, unless the value is a null string. The run of digits is taken whole, so
// TAG1 never matches inside TAG10 or TAG100, and inserted values are never scanned again.
QByteArray fillFdfTemplate(const QByteArray &fdfTemplate, const QStringList &values);

} // namespace pdfform
