// The pages the page host can show.
#ifndef VESSORA_HOSTEDPAGES_H
#define VESSORA_HOSTEDPAGES_H

#include <QList>
#include <QString>

class QWidget;

struct HostedPage
{
    const char *name;    // command-line name
    const char *title;   // window title of the page
    QWidget *(*create)(QWidget *parent);
};

// Every page, in the order the usage text lists them.
const QList<HostedPage> &hostedPages();

#endif
