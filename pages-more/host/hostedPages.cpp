/*
 * Maps page names to titles and creation functions in one table, which the host searches by name.
 */
#include "hostedPages.h"
#include "MwDealerTab.h"
#include "MwFactoryTab.h"
#include "MwTuvTab.h"

#include <QWidget>

namespace {

// Gives each page class a plain function whose pointer fits HostedPage::create.
template <class Page> QWidget *createPage(QWidget *parent)
{
    return new Page(parent);
}

}

// One line a page.
const QList<HostedPage> &hostedPages()
{
    // Built once on the first call, so the returned reference stays valid.
    static const QList<HostedPage> pages = {
        {"dealer", "Dealer", createPage<MwDealerTab>},
        {"tuv", "Test House", createPage<MwTuvTab>},
        {"factory", "Marine Factory", createPage<MwFactoryTab>},
    };
    return pages;
}
