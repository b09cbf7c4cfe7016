/*
 * Reads the site's server addresses and accounts from the machine-wide INI file. Each getter names
 * a key such as "ftp/host", meaning host in section [ftp], and goes through text() or port(). A
 * QSettings object is made for each call, so no value is kept here between calls.
 */
#include "USiteSettings.h"

#include "UConfigPaths.h"

#include <QSettings>

namespace {
QString text(const char *key, const QString &fallback = QString())
{
    QSettings settings(UConfigPaths::siteSettingsFile(), QSettings::IniFormat);
    // The fallback serves only a missing key; a key that is present but empty gives an empty text.
    const QVariant value = settings.value(QLatin1String(key), fallback);
    // An unquoted value holding commas reads as a list.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// A port that is missing, not a number or out of range gives the default.
int port(const char *key, int fallback)
{
    bool ok = false;
    const int value = text(key).trimmed().toInt(&ok);
    // For example, "2121" is taken, while "0", "70000" and "abc" give the fallback.
    return ok && value > 0 && value < 65536 ? value : fallback;
}
}

// Without this key the host is empty, which UFtp::hasServer() reports as no server.
QString USiteSettings::ftpHost() { return text("ftp/host"); }
QString USiteSettings::ftpUser() { return text("ftp/user", QStringLiteral("norra")); }
QString USiteSettings::ftpPassword() { return text("ftp/password"); }
int USiteSettings::ftpPort() { return port("ftp/port", 21); }

QString USiteSettings::webDecoderUrl() { return text("web/decoderUrl"); }
QString USiteSettings::registrationUrl() { return text("web/registrationUrl"); }

QString USiteSettings::odbcDataSource() { return text("ticketOdbc/dataSource", QStringLiteral("VSR")); }
QString USiteSettings::odbcHost() { return text("ticketOdbc/host"); }
QString USiteSettings::odbcUser() { return text("ticketOdbc/user"); }
QString USiteSettings::odbcPassword() { return text("ticketOdbc/password"); }

QString USiteSettings::pgHost() { return text("ticketPg/host"); }
QString USiteSettings::pgUser() { return text("ticketPg/user"); }
QString USiteSettings::pgPassword() { return text("ticketPg/password"); }
int USiteSettings::pgPort() { return port("ticketPg/port", 5432); }
