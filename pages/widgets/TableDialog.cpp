/*
 * Builds a fixed-width comparison table once, in the constructor, from lists of column texts.
 * Every cell gets an item first, so the marking pass that follows can read both of its items
 * without a null check.
 */
#include "TableDialog.h"

#include "ui_TableDialog.h"

#include <QBrush>
#include <QColor>
#include <QTableWidgetItem>

namespace {
constexpr int tableWidth = 333;
}

TableDialog::TableDialog(QWidget *parent, const QList<QStringList> &columns,
                         const QList<QPair<QString, QString>> &sameTexts)
    : QDialog(parent)
    , ui(new Ui::TableDialog)
{
    ui->setupUi(this);

    const int rows = columns.isEmpty() ? 0 : columns.first().size();
    const int cols = columns.size();
    ui->tableWidget->setRowCount(rows);
    ui->tableWidget->setColumnCount(cols);
    // Integer division: three columns get 111 pixels each, four get 83 with one left over. Without
    // columns the loop is not entered, so nothing divides by zero.
    for (int c = 0; c < cols; ++c)
        ui->tableWidget->setColumnWidth(c, tableWidth / cols);

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            auto *item = new QTableWidgetItem(columns.at(c).value(r));
            item->setFlags(Qt::ItemIsSelectable);
            ui->tableWidget->setItem(r, c, item);
        }
    }

    // Marking needs columns 1 and 2, so at least three lists.
    if (cols < 3)
        return;
    for (int r = 1; r < rows; ++r) {
        QTableWidgetItem *left = ui->tableWidget->item(r, 1);
        QTableWidgetItem *right = ui->tableWidget->item(r, 2);
        if (left->text() != right->text() && !sameTexts.contains({left->text(), right->text()})) {
            const QBrush yellow(QColor(QStringLiteral("yellow")));
            left->setBackground(yellow);
            right->setBackground(yellow);
        }
    }
}

TableDialog::~TableDialog()
{
    delete ui;
}
