// Shows the real main window and one beacon page beside it, wired to the window's page
// protocol. Used by the PageHost program and by the page tests.
#ifndef VESSORA_PAGEHOST_H
#define VESSORA_PAGEHOST_H

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MainWindow;

class PageHost : public QObject
{
    Q_OBJECT

public:
    // Builds the main window and the page of that name (see pageNames()); page() is null for
    // an unknown name.
    explicit PageHost(const QString &pageName, QObject *parent = nullptr);
    ~PageHost() override;

    static QStringList pageNames();

    MainWindow *mainWindow() const { return m_window; }
    QWidget *page() const { return m_page; }
    // The protocol connections made between the page and the window.
    QStringList connections() const { return m_connections; }

    // Shows the main window and the page's window to its right.
    void show();

signals:
    // The operator closed one of the two windows.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow *m_window = nullptr;
    QPointer<QWidget> m_page;
    QStringList m_connections;
};

#endif
