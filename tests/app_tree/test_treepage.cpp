// Parameter tree page: loading, values, filter, expand and collapse, hex, decimal and text
// editing, Read Item and Write Item.
#include "MwTreeTab.h"
#include "nvLayoutParser.h"
#include "qt_test_env.h"

#include <QBuffer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Exercises the parameter tree page on its own, with a small layout held in memory and no beacon.
// The layout is parsed into fields and tree items, the test puts values into the fields, and
// slotSetInformations carries them into the cells. Edits are then made on the cells, which
// recompute each other but leave the fields alone. Requests leave the page as two signals, which
// are recorded as text so that their order can be compared. Values appear only after
// slotSetInformations has run, so the tests set the fields first.
const char kLayout[] =
    "<?xml version=\"1.0\"?>\n"
    "<menuset version=\"56\"><s_nvram_parameter>\n"
    "<product>\n"
    " <beacon_model_code offset=\"0\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" desc=\"Beacon model code\" userScope=\"\"/>\n"
    " <nvram_layout_version offset=\"2\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" desc=\"NV layout version\" userScope=\"\"/>\n"
    " <esn offset=\"3\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"4\" desc=\"Electronic Serial Number\" userScope=\"\"/>\n"
    "</product>\n"
    "<perm>\n"
    " <LiveCode><code offset=\"8\" array=\"yes\" datatype=\"uint8_t\" min=\"0\" max=\"3\" desc=\"LiveCode record\" userScope=\"\"/></LiveCode>\n"
    " <liveCodeCount offset=\"12\" array=\"no\" datatype=\"uint32_t\" min=\"0\" max=\"0\" desc=\"Count\" userScope=\"\"/>\n"
    " <MMSI offset=\"16\" array=\"no\" datatype=\"uint32_t\" min=\"0\" max=\"0\" desc=\"\" userScope=\"\"/>\n"
    " <empty></empty>\n"
    " <letter offset=\"20\" array=\"no\" datatype=\"char\" min=\"0\" max=\"0\" desc=\"One letter\" userScope=\"\"/>\n"
    " <filler_1 offset=\"21\" array=\"yes\" datatype=\"uint8_t\" min=\"0\" max=\"2\" desc=\"Reserved\" userScope=\"\"/>\n"
    "</perm>\n"
    "<history><count offset=\"24\" array=\"no\" datatype=\"int16_t\" min=\"0\" max=\"0\" desc=\"Count\" userScope=\"\"/></history>\n"
    "</s_nvram_parameter></menuset>\n";

// One page with the fields and items parsed for it. The items are a flat list in document order
// with the groups included, so index 0 is the root and index 1 the parameter section.
struct Page
{
    MwTreeTab page;
    QList<UNvField> fields;
    QList<QTreeWidgetItem *> items;

    QTreeWidget *tree() const { return page.findChild<QTreeWidget *>("treeData"); }
    QPushButton *button(const char *name) const { return page.findChild<QPushButton *>(name); }
    QLineEdit *filter() const { return page.findChild<QLineEdit *>("filterLine"); }
    QTextBrowser *description() const { return page.findChild<QTextBrowser *>("textDescription"); }

    void load(const QByteArray &xml = kLayout)
    {
        QBuffer buffer;
        // The data has to be set before the buffer is opened, because QBuffer ignores setData
        // while it is open.
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        items = readNvLayout(&buffer, fields);
        page.setTreeItems(items);
    }
    // Returns a copy, yet values set through it show up when the fields list is passed to the
    // page, so copies of a field share their values. An unknown path gives a default field, and a
    // value set on that reaches no row.
    UNvField field(const QString &path) const
    {
        for (const UNvField &f : fields)
            if (f.fullName() == path)
                return f;
        return UNvField();
    }
    // Parameters are found by their full path, and groups, whose full name cell is empty, by their
    // plain name. So "LiveCode" finds the group, while its parameter needs "perm/LiveCode/code".
    // The first match in document order wins, and an unknown name gives null.
    QTreeWidgetItem *item(const QString &pathOrName) const
    {
        for (QTreeWidgetItem *i : items)
            if (i->text(NvColFullName) == pathOrName
                || (i->text(NvColFullName).isEmpty() && i->text(NvColName) == pathOrName))
                return i;
        return nullptr;
    }
    // Values as read from the beacon (NVRAM byte order).
    void read(const QString &path, const QList<quint8> &bytes)
    {
        // Numbers go in lowest byte first: {0x07, 0x01} is shown as 0x0107.
        field(path).setValueBytes(UNvField::ReadValue, bytes);
    }
    // Looks at the hidden flag of the item itself. Rows inside a collapsed group still count as
    // shown, which lets the filter tests tell hiding from collapsing.
    QStringList shownPaths() const
    {
        QStringList shown;
        for (QTreeWidgetItem *i : items)
            if (!i->isHidden())
                shown << (i->text(NvColFullName).isEmpty() ? i->text(NvColName) : i->text(NvColFullName));
        return shown;
    }
};

// Records sigReadParam and sigWriteParam in the order they come.
struct Emitted
{
    QStringList events;
    explicit Emitted(MwTreeTab *page)
    {
        QObject::connect(page, &MwTreeTab::sigReadParam, [this](QString a, QString b) {
            events << QStringLiteral("read(%1|%2)").arg(a, b);
        });
        QObject::connect(page, &MwTreeTab::sigWriteParam, [this](QString a, QString b) {
            events << QStringLiteral("write(%1|%2)").arg(a, b);
        });
    }
};

}

class TestTreePage : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    // Checks the form before a layout is loaded. The column order matters to the other tests,
    // whose data rows give columns by number: 2 is Buffer Hex and 3 is Buffer Dec.
    void formAtStart()
    {
        Page p;
        QCOMPARE(p.page.objectName(), QStringLiteral("MwTreeTab"));
        QCOMPARE(p.page.windowTitle(), QStringLiteral("Form"));
        QTreeWidget *tree = p.tree();
        QVERIFY(tree);
        QCOMPARE(tree->columnCount(), 9);
        QStringList headers;
        for (int c = 0; c < 9; ++c)
            headers << tree->headerItem()->text(c);
        QCOMPARE(headers, QStringList({"Name", "Beacon Hex", "Buffer Hex", "Buffer Dec", "Description",
                                       "Full Name", "Type", "Offset", "Array"}));
        QCOMPARE(tree->header()->sectionSize(0), 280);
        QCOMPARE(tree->header()->sectionSize(1), 100);
        QCOMPARE(tree->header()->sectionSize(2), 100);
        QCOMPARE(tree->header()->sectionSize(3), 80);
        QCOMPARE(tree->editTriggers(), QAbstractItemView::AllEditTriggers);
        QVERIFY(tree->tabKeyNavigation());
        QCOMPARE(tree->indentation(), 20);
        // Without a tree there is nothing to expand, read or write, so these four start disabled.
        for (const char *name : {"plusButton", "minusButton", "readButton", "writeButton"})
            QVERIFY2(!p.button(name)->isEnabled(), name);
        QCOMPARE(p.button("readButton")->text(), QStringLiteral("Read Item"));
        QCOMPARE(p.button("writeButton")->text(), QStringLiteral("Write Item"));
        QCOMPARE(p.page.findChild<QLabel *>("label")->text(), QStringLiteral("Filter"));
        QVERIFY(p.description());

        // Clear empties the filter.
        p.filter()->setText("abc");
        p.button("clearButton")->click();
        QVERIFY(p.filter()->text().isEmpty());
    }

    void loadingExpandAndCollapse()
    {
        Page p;
        p.load();
        QTreeWidget *tree = p.tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0), p.items.at(0));
        QVERIFY(p.button("plusButton")->isEnabled());
        QVERIFY(p.button("minusButton")->isEnabled());
        QVERIFY(!p.button("readButton")->isEnabled()); // no current item yet

        // Root, parameter section and "product" open; the other groups closed.
        QVERIFY(p.items.at(0)->isExpanded());
        QVERIFY(p.items.at(1)->isExpanded());
        QVERIFY(p.item("product")->isExpanded());
        for (const char *group : {"perm", "LiveCode", "empty", "history"})
            QVERIFY2(!p.item(group)->isExpanded(), group);

        p.button("plusButton")->click();
        for (const char *group : {"product", "perm", "LiveCode", "empty", "history"})
            QVERIFY2(p.item(group)->isExpanded(), group);

        // Puts text in the description first, so that the check below proves that collapsing
        // empties it.
        p.description()->setText("old");
        p.button("minusButton")->click();
        // Collapsing closes "product" too, although loading opens it. The root and the section
        // stay open, as otherwise the groups themselves would drop out of sight.
        for (const char *group : {"product", "perm", "LiveCode", "empty", "history"})
            QVERIFY2(!p.item(group)->isExpanded(), group);
        QVERIFY(p.items.at(0)->isExpanded());
        QVERIFY(p.items.at(1)->isExpanded());
        QVERIFY(p.description()->toPlainText().isEmpty());
        QVERIFY(!p.button("readButton")->isEnabled());

        // "+" with a current item brings the item buttons back.
        tree->setCurrentItem(p.item("perm/MMSI"));
        p.button("plusButton")->click();
        QVERIFY(p.button("readButton")->isEnabled());
        QVERIFY(p.button("writeButton")->isEnabled());
    }

    void showingValues()
    {
        Page p;
        p.load();
        // Sets up one field for each display rule: plain numbers, a character array, a byte array,
        // values with the top bit set, and a pending value beside a read one. "perm/letter" is
        // left unread on purpose.
        p.read("product/beacon_model_code", {0x07, 0x01});
        p.read("product/nvram_layout_version", {0x38});
        p.read("product/esn", {0x41, 0x00, 0x42, 0x00, 0x43});
        p.read("perm/LiveCode/code", {0xFF, 0xFE, 0x2F, 0x00});
        p.read("perm/liveCodeCount", {0xFF, 0xFF, 0xFF, 0xFF});
        p.read("perm/MMSI", {0x00, 0x00, 0x00, 0x80});
        p.read("history/count", {0xFF, 0xFF});
        // A pending value takes the place of the read one in the buffer columns only: Beacon Hex
        // stays 0x0107, while Buffer Hex shows 0x0108 and Buffer Dec 264. Fields without a pending
        // value show the read one in both, such as 0x38 as 56.
        p.field("product/beacon_model_code").setValueHex(UNvField::PendingValue, "0108");
        p.item("perm/LiveCode/code")->setText(NvColBufferDec, "12345"); // an edit

        p.page.slotSetInformations(p.fields);

        QTreeWidgetItem *model = p.item("product/beacon_model_code");
        QCOMPARE(model->text(NvColBeaconHex), QStringLiteral("0x0107"));
        QCOMPARE(model->text(NvColBufferHex), QStringLiteral("0x0108"));
        QCOMPARE(model->text(NvColBufferDec), QStringLiteral("264"));
        QCOMPARE(p.item("product/nvram_layout_version")->text(NvColBufferDec), QStringLiteral("56"));
        // Character arrays as text, zero bytes left out.
        QCOMPARE(p.item("product/esn")->text(NvColBufferHex), QStringLiteral("0x4100420043"));
        QCOMPARE(p.item("product/esn")->text(NvColBufferDec), QStringLiteral("ABC"));
        // Other arrays keep their decimal cell.
        QCOMPARE(p.item("perm/LiveCode/code")->text(NvColBufferHex), QStringLiteral("0xFFFE2F00"));
        QCOMPARE(p.item("perm/LiveCode/code")->text(NvColBufferDec), QStringLiteral("12345"));
        // From 0x80000000 up the value is unsigned, never 0.
        QCOMPARE(p.item("perm/liveCodeCount")->text(NvColBufferDec), QStringLiteral("4294967295"));
        QCOMPARE(p.item("perm/MMSI")->text(NvColBufferDec), QStringLiteral("2147483648"));
        // The decimal cell ignores the sign of the type when a value is loaded: FF FF in this
        // int16_t field is shown as 65535, not -1.
        QCOMPARE(p.item("history/count")->text(NvColBufferDec), QStringLiteral("65535"));
        // Never read: "0x" and decimal 0.
        QCOMPARE(p.item("perm/letter")->text(NvColBeaconHex), QStringLiteral("0x"));
        QCOMPARE(p.item("perm/letter")->text(NvColBufferDec), QStringLiteral("0"));
        // The page's own cell writes are not taken for edits: no leading zeros were added.
        QCOMPARE(p.item("perm/letter")->text(NvColBufferHex), QStringLiteral("0x"));

        // A field whose index names no row (list arrived after a clear) is skipped.
        p.page.slotClear();
        p.page.slotSetInformations(p.fields);
        QCOMPARE(p.tree()->topLevelItemCount(), 0);
    }

    void filter()
    {
        Page p;
        p.load();
        const QStringList all = p.shownPaths();
        QCOMPARE(all.size(), p.items.size());

        // The match ignores case and runs over the full path, so both "perm/LiveCode/code" and
        // "perm/liveCodeCount" are found. The groups above a match stay visible and are opened,
        // since the match could not be seen otherwise.
        p.filter()->setText("livecode");
        QCOMPARE(p.shownPaths(), QStringList({"menuset", "s_nvram_parameter", "perm", "LiveCode",
                                              "perm/LiveCode/code", "perm/liveCodeCount"}));
        QVERIFY(p.item("perm")->isExpanded());
        QVERIFY(p.item("LiveCode")->isExpanded());

        // Group names match only through their parameters' paths; an empty group stays hidden.
        p.filter()->setText("perm/");
        QCOMPARE(p.shownPaths(), QStringList({"menuset", "s_nvram_parameter", "perm", "LiveCode",
                                              "perm/LiveCode/code", "perm/liveCodeCount", "perm/MMSI",
                                              "perm/letter", "perm/filler_1"}));
        // No parameter path contains this text, so even the root is hidden.
        p.filter()->setText("empty");
        QCOMPARE(p.shownPaths(), QStringList());

        // One character shows everything again, expanding nothing.
        p.button("minusButton")->click();
        p.filter()->setText("p");
        QCOMPARE(p.shownPaths(), all);
        QVERIFY(!p.item("perm")->isExpanded());

        p.filter()->setText("MMSI");
        p.button("clearButton")->click();
        QCOMPARE(p.shownPaths(), all);
    }

    // Each row gives the cell to edit, the typed text, and what both buffer cells must show
    // afterwards. Column 2 is Buffer Hex and column 3 is Buffer Dec.
    void editing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("dec");

        // Buffer Hex: decimal follows, leading zeros by type, upper case, nothing cut.
        QTest::newRow("uint8 hex 5") << "product/nvram_layout_version" << 2 << "5" << "0x05" << "5";
        QTest::newRow("uint16 hex 0xabc") << "product/beacon_model_code" << 2 << "0xabc" << "0x0ABC" << "2748";
        QTest::newRow("uint32 hex 1") << "perm/MMSI" << 2 << "1" << "0x1" << "1";
        QTest::newRow("int16 hex 7") << "history/count" << 2 << "7" << "0x0007" << "7";
        QTest::newRow("uint8 hex 0012") << "product/nvram_layout_version" << 2 << "0012" << "0x0012" << "18";
        QTest::newRow("uint8 hex 0XfF") << "product/nvram_layout_version" << 2 << "0XfF" << "0xFF" << "255";
        QTest::newRow("uint32 hex high") << "perm/MMSI" << 2 << "0xfffffffe" << "0xFFFFFFFE" << "4294967294";
        // Buffer Dec: hex without "0x", leading zeros by type.
        QTest::newRow("uint8 dec 255") << "product/nvram_layout_version" << 3 << "255" << "FF" << "255";
        QTest::newRow("uint8 dec 10") << "product/nvram_layout_version" << 3 << "10" << "0A" << "10";
        QTest::newRow("uint16 dec 2748") << "product/beacon_model_code" << 3 << "2748" << "0ABC" << "2748";
        // A negative number is written out as 64-bit two's complement whatever the width of the
        // field, so -1 gives sixteen F digits and -32768 ends in 8000.
        QTest::newRow("int16 dec -1") << "history/count" << 3 << "-1" << "FFFFFFFFFFFFFFFF" << "-1";
        QTest::newRow("int16 dec -32768") << "history/count" << 3 << "-32768" << "FFFFFFFFFFFF8000" << "-32768";
        QTest::newRow("uint32 dec high") << "perm/MMSI" << 3 << "3000000000" << "B2D05E00" << "3000000000";
        // Buffer Dec of a char field is text, fitted to the width of Buffer Hex.
        QTest::newRow("char AB") << "product/esn" << 3 << "AB" << "0x4142000000" << "AB";
        QTest::newRow("char ABCDEFG") << "product/esn" << 3 << "ABCDEFG" << "0x4142434445" << "ABCDEFG";
        // The first character has the Latin-1 code E9. The second has none and becomes a zero
        // byte, yet the text cell keeps both characters.
        QTest::newRow("char beyond Latin-1") << "product/esn" << 3 << QString::fromUtf8("\xc3\xa9\xe2\x82\xac") << "0xE900000000"
                                             << QString::fromUtf8("\xc3\xa9\xe2\x82\xac");
        QTest::newRow("char not array") << "perm/letter" << 3 << "Z" << "0x5A" << "Z";
    }

    void editing()
    {
        QFETCH(QString, path);
        QFETCH(int, column);
        QFETCH(QString, input);
        QFETCH(QString, hex);
        QFETCH(QString, dec);

        Page p;
        p.load();
        // The character fields need a value before the edit, because typed text is fitted to the
        // width Buffer Hex already has. A field that was never read shows just "0x" and would give
        // no width.
        p.read("product/esn", {0, 0, 0, 0, 0});
        p.read("perm/letter", {0});
        p.page.slotSetInformations(p.fields);
        QTreeWidgetItem *item = p.item(path);
        QVERIFY(item);
        // Changing the cell from code raises the same change signal as a finished editor, so the
        // page treats it as an edit without a visible window.
        item->setText(column, input); // as the item editor commits it
        QCOMPARE(item->text(NvColBufferHex), hex);
        QCOMPARE(item->text(NvColBufferDec), dec);
        // The field itself is not touched: only Write Item sends the value.
        QCOMPARE(p.field(path).bufferValue(), p.field(path).beaconValue());
    }

    // Text that is no number the field can hold: the cell shows its last value again, a box
    // says why, and Write Item pressed meanwhile (the press that ended the edit) sends nothing.
    void refusedInput_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("dec");

        QTest::newRow("dec abc") << "product/nvram_layout_version" << 3 << "abc" << "0x38" << "56";
        // The limits are those of the type: 300 is above 255 here, 40000 is above 32767 for
        // int16_t, 65536 is one more than uint16_t holds and 4294967296 one more than uint32_t
        // holds.
        QTest::newRow("dec 300 in uint8") << "product/nvram_layout_version" << 3 << "300" << "0x38" << "56";
        QTest::newRow("dec -129 in uint8") << "product/nvram_layout_version" << 3 << "-129" << "0x38" << "56";
        // An unsigned field takes no negative number and no digit beyond its width.
        QTest::newRow("dec -1 in uint8") << "product/nvram_layout_version" << 3 << "-1" << "0x38" << "56";
        QTest::newRow("dec -1 in uint32") << "perm/MMSI" << 3 << "-1" << "0x00000009" << "9";
        // What counts is the value, not the number of digits: 0xFFF2 needs sixteen bits and is
        // refused, whereas "0012" is accepted for the same field because 18 fits in eight.
        QTest::newRow("hex 0xFFF2 in uint8") << "product/nvram_layout_version" << 2 << "0xFFF2" << "0x38" << "56";
        QTest::newRow("hex sixteen F in uint16") << "product/beacon_model_code" << 2 << "FFFFFFFFFFFFFFFF"
                                                 << "0x0107" << "263";
        QTest::newRow("hex -5 in uint8") << "product/nvram_layout_version" << 2 << "-5" << "0x38" << "56";
        // A signed field takes its type's range.
        QTest::newRow("dec 40000 in int16") << "history/count" << 3 << "40000" << "0x0000" << "0";
        QTest::newRow("dec 1.5") << "product/nvram_layout_version" << 3 << "1.5" << "0x38" << "56";
        QTest::newRow("dec empty") << "product/nvram_layout_version" << 3 << "" << "0x38" << "56";
        QTest::newRow("dec 65536 in uint16") << "product/beacon_model_code" << 3 << "65536" << "0x0107" << "263";
        QTest::newRow("dec too big for uint32") << "perm/MMSI" << 3 << "4294967296" << "0x00000009" << "9";
        QTest::newRow("dec 12abc") << "perm/MMSI" << 3 << "12abc" << "0x00000009" << "9";
        QTest::newRow("hex xyz") << "perm/MMSI" << 2 << "xyz" << "0x00000009" << "9";
        // A prefix with no digits after it is not taken as zero.
        QTest::newRow("hex 0x") << "perm/MMSI" << 2 << "0x" << "0x00000009" << "9";
        QTest::newRow("hex 1FFFFFFFF in uint32") << "perm/MMSI" << 2 << "1FFFFFFFF" << "0x00000009" << "9";
        QTest::newRow("hex 0x123 in uint8") << "product/nvram_layout_version" << 2 << "0x123" << "0x38" << "56";
        QTest::newRow("hex 12345 in uint16") << "product/beacon_model_code" << 2 << "12345" << "0x0107" << "263";
        QTest::newRow("hex G1 in char array") << "product/esn" << 2 << "0xG1" << "0x4142000000" << "AB";
    }

    void refusedInput()
    {
        QFETCH(QString, path);
        QFETCH(int, column);
        QFETCH(QString, input);
        QFETCH(QString, hex);
        QFETCH(QString, dec);

        Page p;
        p.load();
        p.read("product/beacon_model_code", {0x07, 0x01});
        p.read("product/nvram_layout_version", {0x38});
        p.read("product/esn", {0x41, 0x42, 0, 0, 0});
        p.read("perm/MMSI", {9, 0, 0, 0});
        p.read("history/count", {0, 0});
        p.page.slotSetInformations(p.fields);
        QTreeWidgetItem *item = p.item(path);
        QVERIFY(item);
        // Confirms the starting cells first, so that equal values after the edit mean they were
        // restored and not that they were never filled.
        QCOMPARE(item->text(NvColBufferHex), hex);
        QCOMPARE(item->text(NvColBufferDec), dec);
        Emitted emitted(&p.page);
        p.tree()->setCurrentItem(item);
        p.page.slotSetEnable(true);

        // Has to exist before the edit, because the refusal opens a modal box that would otherwise
        // wait for a user.
        VessoraQtTest::ModalAnswerer boxes;
        item->setText(column, input); // as the item editor commits it
        QCOMPARE(item->text(NvColBufferHex), hex);
        QCOMPARE(item->text(NvColBufferDec), dec);
        // Clicked straight after the edit, with no event loop run in between, just as a press on
        // the button both ends the edit and asks for the write.
        p.button("writeButton")->click();
        QVERIFY(emitted.events.isEmpty());

        // The box comes up later from the event loop, so it is waited for. Exactly one is
        // expected, although both an edit and a click came before it.
        QTRY_COMPARE(boxes.texts().size(), 1);
        const QString text = boxes.texts().first();
        QVERIFY2(text.contains(path) && text.contains(QStringLiteral("\"%1\"").arg(input))
                     && text.contains(QStringLiteral("nothing is written")),
                 qPrintable(text));
        // A negative number for an unsigned field is refused as such.
        if (input.startsWith('-'))
            QVERIFY2(text.contains(QStringLiteral("negative")), qPrintable(text));
        QCOMPARE(p.field(path).bufferValue(), p.field(path).beaconValue());

        // Once the box is closed Write Item sends the value shown.
        p.page.slotSetEnable(true);
        p.button("writeButton")->click();
        // Only the first event is compared, because a read follows the write. value(0) gives an
        // empty string when nothing was sent, so the test fails with a comparison and not with an
        // index error. The hex text is sent with its "0x", as the restored cell shows it.
        QCOMPARE(emitted.events.value(0),
                 QStringLiteral("write(%1|%2)").arg(path, hex));
    }

    void editorOpensOnValueCellsOnly()
    {
        Page p;
        p.load();
        p.read("product/beacon_model_code", {0x07, 0x01});
        p.page.slotSetInformations(p.fields);
        // Real mouse events need a laid out, exposed page: the cell positions come from the tree's
        // geometry, and the editor has to become visible.
        p.page.resize(900, 500);
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        QTreeWidget *tree = p.tree();
        QTreeWidgetItem *item = p.item("product/beacon_model_code");

        // Takes the vertical middle of the row and a point 10 pixels in from the left edge of the
        // column, which is enough to hit the wanted cell.
        auto cellCentre = [&](QTreeWidgetItem *it, int column) {
            return QPoint(tree->header()->sectionViewportPosition(column) + 10,
                          tree->visualItemRect(it).center().y());
        };
        auto openEditor = [&]() { return tree->viewport()->findChild<QLineEdit *>(); };

        // Press shows the description and clears the mark; a double click on the Name cell
        // opens nothing.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, cellCentre(item, 0));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, cellCentre(item, 0));
        QCOMPARE(p.description()->toPlainText(), QStringLiteral("Beacon model code"));
        QVERIFY(p.button("readButton")->isEnabled());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cellCentre(item, 0));
        // The tree accepts every edit trigger, so this flag on the item is what keeps an editor
        // from opening. It belongs to the whole item and not to one column, which is why a press
        // has to clear it again.
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        // Gives an editor that opens with a delay time to appear before its absence is checked.
        QTest::qWait(50);
        QVERIFY(!openEditor() || !openEditor()->isVisible());

        // A double click on Buffer Hex opens its editor; the typed value is recomputed.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, cellCentre(item, 2));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, cellCentre(item, 2));
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cellCentre(item, 2));
        QVERIFY(item->flags() & Qt::ItemIsEditable);
        QTRY_VERIFY(openEditor() && openEditor()->isVisible());
        QLineEdit *editor = openEditor();
        // The editor starts with the current hex text, so it is selected for the typed digits to
        // replace it and not add to it.
        editor->selectAll();
        QTest::keyClicks(editor, "abc");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(item->text(NvColBufferHex), QStringLiteral("0x0ABC"));
        QCOMPARE(item->text(NvColBufferDec), QStringLiteral("2748"));

        // A group never gets the mark.
        QTreeWidgetItem *group = p.item("product");
        // The slots are called directly from here on, since the mouse path to them has been
        // covered above.
        p.page.slotEditTreeVal(group, 2);
        QVERIFY(!(group->flags() & Qt::ItemIsEditable));
        // The mark stays with the item until it is pressed again.
        p.page.slotEditTreeVal(item, 3);
        QVERIFY(item->flags() & Qt::ItemIsEditable);
        p.page.slotClickTree(item);
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
    }

    void readAndWriteItem()
    {
        Page p;
        p.load();
        p.read("product/beacon_model_code", {0x07, 0x01});
        p.page.slotSetInformations(p.fields);
        Emitted emitted(&p.page);
        QTreeWidget *tree = p.tree();

        tree->setCurrentItem(p.item("product/beacon_model_code"));
        p.page.slotSetEnable(true);
        p.button("readButton")->click();
        // The read signal carries the plain name first and the full path second.
        QCOMPARE(emitted.events, QStringList({"read(beacon_model_code|product/beacon_model_code)"}));
        // A request turns both item buttons off, so a second one cannot be started by a click
        // until values arrive or the page is enabled again.
        QVERIFY(!p.button("readButton")->isEnabled());
        QVERIFY(!p.button("writeButton")->isEnabled());

        // Write Item sends Buffer Hex exactly as shown, then reads the parameter.
        emitted.events.clear();
        // An edit of the decimal cell leaves hex without "0x", and the write carries that text
        // unchanged: 264 goes out as "0108". The read has to come after the write so that it
        // fetches the new value.
        p.item("product/beacon_model_code")->setText(NvColBufferDec, "264"); // shows "0108"
        p.page.slotSetEnable(true);
        p.button("writeButton")->click();
        QCOMPARE(emitted.events, QStringList({"write(product/beacon_model_code|0108)",
                                              "read(beacon_model_code|product/beacon_model_code)"}));
        QVERIFY(!p.button("writeButton")->isEnabled());

        // A group: an empty write and a read of the group by name.
        emitted.events.clear();
        // A group has neither a full name nor a buffer value, so both parts of its write are
        // empty. Its read is told apart from that of a parameter by the empty path.
        tree->setCurrentItem(p.item("perm"));
        p.page.slotSetEnable(true);
        p.button("writeButton")->click();
        QCOMPARE(emitted.events, QStringList({"write(|)", "read(perm|)"}));

        // The buttons come back with the next values.
        p.page.slotSetInformations(p.fields);
        QVERIFY(p.button("readButton")->isEnabled());
        QVERIFY(p.button("writeButton")->isEnabled());
    }

    // The buttons can be enabled while the tree is empty, so the click handlers themselves must
    // cope with having no current item.
    void emptyTreeEmitsNothing()
    {
        Page p;
        Emitted emitted(&p.page);
        p.page.slotSetEnable(true);
        QVERIFY(p.button("readButton")->isEnabled());
        QVERIFY(p.button("writeButton")->isEnabled());
        p.button("readButton")->click();
        // Enables the buttons again so that the second click reaches its handler whatever the
        // first one did to them.
        p.page.slotSetEnable(true);
        p.button("writeButton")->click();
        QVERIFY(emitted.events.isEmpty());
    }

    void enableAndClear()
    {
        Page p;
        p.load();
        p.page.resize(900, 500);
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));

        // Without a current item the top row becomes current.
        p.page.slotSetEnable(false);
        QCOMPARE(p.tree()->currentItem(), p.items.at(0));
        for (const char *name : {"readButton", "writeButton", "clearButton"})
            QVERIFY2(!p.button(name)->isEnabled(), name);
        QVERIFY(!p.tree()->isEnabled());
        QVERIFY(!p.filter()->isEnabled());
        QVERIFY(!p.page.findChild<QLabel *>("label")->isEnabled());
        QVERIFY(p.button("plusButton")->isEnabled());
        QVERIFY(p.button("minusButton")->isEnabled());
        p.page.slotSetEnable(true);
        QVERIFY(p.tree()->isEnabled());
        QVERIFY(p.filter()->isEnabled());
        QVERIFY(p.button("readButton")->isEnabled());

        // Fills the filter and the description first, so that the checks after the clear prove
        // that both were emptied.
        p.filter()->setText("perm");
        p.description()->setText("text");
        p.page.slotClear();
        QCOMPARE(p.tree()->topLevelItemCount(), 0);
        QVERIFY(p.filter()->text().isEmpty());
        QVERIFY(p.description()->toPlainText().isEmpty());
        for (const char *name : {"plusButton", "minusButton", "readButton", "writeButton"})
            QVERIFY2(!p.button(name)->isEnabled(), name);

        // A new tree after the clear.
        QList<UNvField> fields;
        QBuffer buffer;
        buffer.setData(minimalLayoutXml);
        buffer.open(QIODevice::ReadOnly);
        p.page.setTreeItems(readNvLayout(&buffer, fields));
        QCOMPARE(p.tree()->topLevelItemCount(), 1);
        QVERIFY(p.button("plusButton")->isEnabled());
    }
};

QTEST_MAIN(TestTreePage)
#include "test_treepage.moc"
