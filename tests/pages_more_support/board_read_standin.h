// Stands in for the main window's read that a page asks for before it programs, prints or
// records (sigReadParam), in tests whose window has no beacon: the values the window showed
// last, its fields of the group (or the one field) read again with a later transfer number,
// shown again. The test's own lists are left as they were.
#ifndef VESSORA_BOARD_READ_STANDIN_H
#define VESSORA_BOARD_READ_STANDIN_H

#include "MainWindow.h"
#include "boardRead.h"

#include <QObject>

template <class Page> class BoardReadStandIn : public QObject
{
public:
    BoardReadStandIn(MainWindow *window, Page *page, QObject *parent = nullptr) : QObject(parent)
    {
        QObject::disconnect(page, &Page::sigReadParam, window, nullptr);
        // The window holds every parameter: a list of a few updates those.
        connect(window, &MainWindow::sigSetInfos, this, [this](const QList<UNvField> &fields) {
            for (const UNvField &field : fields) {
                int at = 0;
                while (at < shown.size() && shown.at(at).fullName() != field.fullName())
                    ++at;
                if (at < shown.size())
                    shown[at] = field;
                else
                    shown << field;
            }
        });
        connect(page, &Page::sigReadParam, this, [this, window](QString name, QString fullName) {
            ++reads;
            const quint64 read = boardRead::latestTransfer(shown) + 1;
            QList<UNvField> again;
            for (const UNvField &field : shown) {
                UNvField copy = field.detached();
                if (fullName.isEmpty() ? copy.fullName().startsWith(name + QLatin1Char('/'))
                                       : copy.fullName() == fullName)
                    copy.setReadNumber(read);
                again << copy;
            }
            emit window->sigSetInfos(again);
        });
    }

    int reads = 0; // the reads asked for

private:
    QList<UNvField> shown;
};

#endif
