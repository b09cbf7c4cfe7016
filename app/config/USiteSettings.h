// Settings of the installation, read from Vessora.ini (ini format) in the machine-wide folder.
//
//   [ftp]         host, user (default "norra"), password, port (default 21)
//   [web]         decoderUrl, registrationUrl
//   [ticketOdbc]  dataSource (default "VSR"), host, user, password
//   [ticketPg]    host, user, password, port (default 5432)
//
// Values without a default are empty when missing; there is no built-in password. Quote a
// value that holds a comma or a semicolon. Passwords must never be logged, shown, or put into
// a URL that is logged. Every call reads the file, so a change takes effect at the next call.
#ifndef VESSORA_USITESETTINGS_H
#define VESSORA_USITESETTINGS_H

#include <QString>

class USiteSettings
{
public:
    static QString ftpHost();
    static QString ftpUser();
    static QString ftpPassword();
    static int ftpPort();

    static QString webDecoderUrl();
    static QString registrationUrl();

    static QString odbcDataSource();
    static QString odbcHost();
    static QString odbcUser();
    static QString odbcPassword();

    static QString pgHost();
    static QString pgUser();
    static QString pgPassword();
    static int pgPort();
};

#endif
