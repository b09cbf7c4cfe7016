// Removes the stored data of the program and of the maker's other programming tool.
#ifndef VESSORA_CLEARPREFDIALOG_H
#define VESSORA_CLEARPREFDIALOG_H

#include <QDialog>

namespace Ui {
class ClearPrefDialog;
}

class ClearPrefDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ClearPrefDialog(QWidget *parent = nullptr);
    ~ClearPrefDialog() override;

signals:
    void deleteData(QString key, QString value);

public slots:
    void slotClearPref();

private:
    Ui::ClearPrefDialog *ui;
};

#endif
