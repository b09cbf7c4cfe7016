// The comparison table dialog, offscreen.
#include "TableDialog.h"

#include <qt_test_env.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The dialog takes its data by column: each inner list is one column and its first entry is the
// header in row 0. Column 1 is compared with column 2, and column 0 holds the names.
class TestTableDialog : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    static QTableWidget *table(TableDialog &d)
    {
        return d.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    }
    // The style is checked as well as the colour, because an item without a background has a brush
    // with no pattern. The item must exist; a null pointer is not handled.
    static bool yellow(QTableWidgetItem *item)
    {
        return item->background().style() == Qt::SolidPattern
               && item->background().color() == QColor(QStringLiteral("yellow"));
    }

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void form()
    {
        TableDialog d(nullptr, {{"Name"}, {"Beacon"}, {"Database"}});
        QCOMPARE(d.objectName(), QStringLiteral("TableDialog"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Dialog"));
        // The size is that of a dialog not yet shown, before any layout on screen could change it.
        QCOMPARE(d.size(), QSize(351, 447));
        QTableWidget *t = table(d);
        QVERIFY(t);
        QVERIFY(t->horizontalHeader()->isHidden());
        QVERIFY(t->verticalHeader()->isHidden());
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(t->sizeAdjustPolicy(), QAbstractScrollArea::AdjustToContents);
        auto *box = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(box);
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }

    void cellsAndMarks()
    {
        // The first list sets the number of rows. The second has a sixth entry, "extra", which
        // gets no row, so the table has five.
        const QList<QStringList> columns = {
            {"Parameter", "Serial", "TAC", "Model", "Squelch"},
            {"Beacon", "01234", "abc", "T-60", "10-20", "extra"},
            {"Database", "01234", "ABC", "K7M", "10-20"},
        };
        TableDialog d(nullptr, columns);
        QTableWidget *t = table(d);
        QCOMPARE(t->rowCount(), 5);
        QCOMPARE(t->columnCount(), 3);
        // Three columns of 111 and, further down, two of 166 both fit a width of 333 divided by
        // the number of columns, the remainder dropped.
        for (int c = 0; c < 3; ++c)
            QCOMPARE(t->columnWidth(c), 111);
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                QTableWidgetItem *item = t->item(r, c);
                QVERIFY(item);
                QCOMPARE(item->text(), columns.at(c).at(r));
                // The whole set of flags is compared, so a cell that became enabled or editable
                // would fail here.
                QCOMPARE(item->flags(), Qt::ItemFlags(Qt::ItemIsSelectable));
            }
        }
        // Rows 2 (case differs) and 3 differ; row 0 and column 0 are never marked.
        const QList<int> marked = {2, 3};
        // Both value cells of a differing row are marked, not just one of them.
        for (int r = 0; r < 5; ++r) {
            QVERIFY(!yellow(t->item(r, 0)));
            QCOMPARE(yellow(t->item(r, 1)), marked.contains(r));
            QCOMPARE(yellow(t->item(r, 2)), marked.contains(r));
        }
    }

    // Pairs that name one value in each side's words are not marked, in that order only.
    void sameTexts()
    {
        // The pair is beacon word first, database word second. Row 1 is Large against Big and
        // matches it; row 2 is the same pair reversed and row 3 is Large against Small, so both
        // are marked.
        TableDialog d(nullptr, {{"h", "Battery", "Battery", "Battery"}, {"a", "Large", "Big", "Large"},
                                {"b", "Big", "Large", "Small"}},
                      {{"Large", "Big"}});
        QVERIFY(!yellow(table(d)->item(1, 1)));
        QVERIFY(yellow(table(d)->item(2, 1)));
        QVERIFY(yellow(table(d)->item(3, 1)));
    }

    void differentHeaderRowNotMarked()
    {
        TableDialog d(nullptr, {{"A", "B"}, {"x", "same"}, {"y", "same"}});
        // Row 0 holds "x" against "y" and would be marked if it were compared like the other rows.
        QVERIFY(!yellow(table(d)->item(0, 1)));
        QVERIFY(!yellow(table(d)->item(1, 1)));
    }

    void emptyAndShortLists()
    {
        {
            TableDialog d(nullptr, {});
            QCOMPARE(table(d)->rowCount(), 0);
            QCOMPARE(table(d)->columnCount(), 0);
        }
        {
            // An empty first list leaves no rows although the other lists have entries, while the
            // columns are still counted from the outer list.
            TableDialog d(nullptr, {{}, {"a"}, {"b"}});
            QCOMPARE(table(d)->rowCount(), 0);
            QCOMPARE(table(d)->columnCount(), 3);
        }
        {
            // Shorter lists are padded with empty cells; a missing cell differs from a text.
            TableDialog d(nullptr, {{"h", "r1", "r2"}, {"h"}, {"h", "x", ""}});
            QTableWidget *t = table(d);
            QCOMPARE(t->rowCount(), 3);
            QCOMPARE(t->item(1, 1)->text(), QString());
            QVERIFY(yellow(t->item(1, 1)));
            // The padded cell and the empty text given for the database are equal, so nothing is
            // marked.
            QVERIFY(!yellow(t->item(2, 1)));
        }
        {
            // Fewer than three columns: nothing to compare.
            TableDialog d(nullptr, {{"h", "r1"}, {"a", "b"}});
            QCOMPARE(table(d)->columnWidth(0), 166);
            QVERIFY(!yellow(table(d)->item(1, 1)));
        }
    }

    void answers()
    {
        for (const bool ok : {true, false}) {
            TableDialog d(nullptr, {{"h"}, {"a"}, {"b"}});
            // Must be in place before exec(), which blocks until the dialog closes. The function
            // returns true only once it has found the button box and clicked.
            VessoraQtTest::ModalAnswerer answerer([ok](QWidget *w) {
                auto *box = w->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                if (!box)
                    return false;
                box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
                return true;
            });
            // Ok has to end the dialog as accepted and Cancel as rejected, as the caller learns
            // the answer from this result.
            QCOMPARE(d.exec(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        }
    }
};

QTEST_MAIN(TestTableDialog)
#include "test_table_dialog.moc"
