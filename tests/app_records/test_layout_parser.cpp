// Layout parser: fields and tree items from the built-in layout and from hand-made files.
#include "nvLayoutParser.h"
#include "qt_test_env.h"

#include <QBuffer>
#include <QTreeWidgetItem>
#include <QtTest>

namespace {
// Result of one parse and owner of its tree items. The list holds parents and children alike, and
// a QTreeWidgetItem deletes its own children, so deleting the whole list would free children
// twice. Do not copy a Parsed: both copies would delete the same items.
struct Parsed
{
    QList<UNvField> fields;
    QList<QTreeWidgetItem *> items;
    ~Parsed()
    {
        // Children go with their parents.
        QList<QTreeWidgetItem *> roots;
        // The roots are collected before anything is deleted, because parent() must not be called
        // on an item that has already gone with its parent.
        for (QTreeWidgetItem *item : qAsConst(items))
            if (!item->parent())
                roots << item;
        qDeleteAll(roots);
    }
};

// Replaces out.items but lets the parser append to out.fields, so use a fresh Parsed for each
// call: items of an earlier parse would be lost without being deleted. A failed QVERIFY leaves
// only this helper, and the calling test goes on with what out holds.
void parse(const QByteArray &xml, Parsed &out)
{
    QBuffer buffer;
    buffer.setData(xml);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    out.items = readNvLayout(&buffer, out.fields);
}

// Full names in the order in which the parser added the fields, so one comparison checks paths,
// count and order together.
QStringList paths(const QList<UNvField> &fields)
{
    QStringList list;
    for (const UNvField &f : fields)
        list << f.fullName();
    return list;
}
}

// Feeds layouts to readNvLayout and checks its two results against each other: a flat list of
// parameters and a list of all tree items. A field's index() is the position of its item in the
// second list, which also holds the groups, so the two lists do not run in step.
class TestLayoutParser : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

private slots:
    void initTestCase() { QVERIFY(env.setUp()); }

    void minimalLayout()
    {
        Parsed p;
        parse(minimalLayoutXml, p);
        // Eleven items are the three containers menuset, s_nvram_parameter and product plus the
        // eight parameters. Only the parameters become fields.
        QCOMPARE(p.items.size(), 11);
        QCOMPARE(p.fields.size(), 8);
        QCOMPARE(p.items.at(0)->text(NvColName), QStringLiteral("menuset"));
        QCOMPARE(p.items.at(1)->text(NvColName), QStringLiteral("s_nvram_parameter"));
        QCOMPARE(p.items.at(1)->parent(), p.items.at(0));
        QCOMPARE(p.items.at(2)->text(NvColName), QStringLiteral("product"));
        QCOMPARE(p.items.at(2)->parent(), p.items.at(1));
        QVERIFY(p.items.at(2)->text(NvColType).isEmpty());

        const QStringList names{"beacon_model_code", "nvram_layout_version", "pcb_ident", "esn",
                                "mod_level", "pcb_build_issue", "GNSS_Fitted", "crc"};
        const QList<int> offsets{0, 2, 3, 33, 48, 52, 53, 54};
        const QList<bool> arrays{false, false, true, true, true, false, false, false};
        for (int i = 0; i < p.fields.size(); ++i) {
            const UNvField &f = p.fields.at(i);
            QCOMPARE(f.shortName(), names.at(i));
            // The path starts at the first group below s_nvram_parameter; the two outer elements
            // do not appear in it.
            QCOMPARE(f.fullName(), QStringLiteral("product/") + names.at(i));
            QCOMPARE(f.offset(), offsets.at(i));
            QCOMPARE(f.isArray(), arrays.at(i));
            // Three container items come before the first parameter, so field 0 belongs to item 3
            // and field 7 to item 10.
            QCOMPARE(f.index(), i + 3);
            QTreeWidgetItem *item = p.items.at(f.index());
            QCOMPARE(item->parent(), p.items.at(2));
            QCOMPARE(item->text(NvColName), names.at(i));
            QCOMPARE(item->text(NvColDescription), f.description());
            QCOMPARE(item->text(NvColFullName), f.fullName());
            QCOMPARE(item->text(NvColType), f.dataType());
            QCOMPARE(item->text(NvColOffset), QString::number(offsets.at(i)));
            QCOMPARE(item->text(NvColArray), QString(arrays.at(i) ? "yes" : "no"));
            // The layout describes parameters and carries no values, so the value columns stay
            // empty after parsing.
            for (int col : {NvColBeaconHex, NvColBufferHex, NvColBufferDec})
                QVERIFY(item->text(col).isEmpty());
        }
        QCOMPARE(p.fields.at(0).dataType(), QStringLiteral("uint16_t"));
        QCOMPARE(p.fields.at(2).description(), QStringLiteral("PCB identifier string placed here by ATE"));
        QCOMPARE(p.fields.at(7).description(), QStringLiteral("the CRC of the parameter block"));

        // The text itself: declaration, root version and the comment right after the start tag.
        const QByteArray text(minimalLayoutXml);
        QVERIFY(text.startsWith("<?xml version=\"1.0\"?>"));
        QVERIFY(text.contains("<menuset version=\"0\"><!-- Special version works with any beacon NVRAM layout -->"));
        QCOMPARE(text.count("userScope=\"\""), 8);
    }

    void groupsPathsAndAttributes()
    {
        Parsed p;
        // An element with an "offset" attribute is a parameter and one without it is a group. The
        // cases differ in the number of attributes, the spelling of "offset" and "no", and the
        // nesting. leoChan has five attributes and inner three, so neither has a sixth to serve as
        // description.
        parse("<menuset version=\"56\"><s_nvram_parameter>"
              "<perm>"
              "<leoChan offset=\"100\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"1\"/>"
              "<LiveCode><code offset=\"110\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"0\" desc=\"Live\" userScope=\"\"/></LiveCode>"
              "<squelch offset=\"x12\" array=\"No\" datatype=\"uint16_t\" min=\"0\" max=\"0\" desc=\"Sq\"/>"
              "<Grp Offset=\"5\"><inner offset=\"7\" array=\"no\" datatype=\"uint8_t\"/></Grp>"
              "</perm>"
              "<crc offset=\"200\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" desc=\"c\" userScope=\"\"/>"
              "<history><history offset=\"300\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" desc=\"h\"/>"
              "<after offset=\"301\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" desc=\"a\"/></history>"
              "</s_nvram_parameter></menuset>",
              p);
        // The path must shorten when a group closes: squelch follows the closed LiveCode and is
        // "perm/squelch", and crc follows the closed perm and has no prefix.
        QCOMPARE(paths(p.fields),
                 QStringList({"perm/leoChan", "perm/LiveCode/code", "perm/squelch", "perm/Grp/inner",
                              "crc", "history/history", "history/after"}));
        // Five attributes: no description; six or more: the sixth.
        QCOMPARE(p.fields.at(0).description(), QStringLiteral("no description provided"));
        QCOMPARE(p.fields.at(1).description(), QStringLiteral("Live"));
        // Only the exact text "no" is not an array; a bad offset reads as 0.
        QVERIFY(p.fields.at(2).isArray());
        // "x12" is not a number, so the conversion gives 0 and the parameter is kept, not dropped.
        QCOMPARE(p.fields.at(2).offset(), 0);
        QCOMPARE(p.fields.at(2).description(), QStringLiteral("Sq"));
        // "Offset" is not "offset": a group.
        QTreeWidgetItem *grp = p.items.at(p.fields.at(3).index())->parent();
        QCOMPARE(grp->text(NvColName), QStringLiteral("Grp"));
        QVERIFY(grp->text(NvColType).isEmpty());
        // With three attributes there is no sixth, so the replacement text appears as it does with
        // five.
        QCOMPARE(p.fields.at(3).description(), QStringLiteral("no description provided"));
        // A top-level parameter hangs under the parameter-tree root.
        QCOMPARE(p.items.at(p.fields.at(4).index())->parent(), p.items.at(1));
        // A parameter named like its group does not close the group.
        QCOMPARE(p.items.at(p.fields.at(6).index())->parent()->text(NvColName), QStringLiteral("history"));
        for (const UNvField &f : p.fields)
            QCOMPARE(p.items.at(f.index())->text(NvColFullName), f.fullName());
    }

    void appendsToTheGivenList()
    {
        Parsed p;
        // Stands for a field that was in the list before the parse; it must stay at the front.
        p.fields.append(UNvField());
        parse(minimalLayoutXml, p);
        QCOMPARE(p.fields.size(), 9);
        // Field 1 is the first one parsed. Its index is still 3, since it counts items of this
        // parse and not positions in the field list.
        QCOMPARE(p.fields.at(1).index(), 3);
    }

    void malformedFileKeepsWhatWasRead()
    {
        Parsed p;
        // The text breaks off inside the start tag of c, so c is never complete and only a and b
        // can be reported.
        parse("<menuset><s_nvram_parameter><product>"
              "<a offset=\"1\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" desc=\"A\"/>"
              "<b offset=\"2\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" desc=\"B\"/>"
              "<c offset=\"3\" <broken",
              p);
        QCOMPARE(paths(p.fields), QStringList({"product/a", "product/b"}));
        // menuset, s_nvram_parameter, product, a and b: groups that were still open at the error
        // keep their items too.
        QCOMPARE(p.items.size(), 5);

        Parsed empty;
        parse("", empty);
        QVERIFY(empty.items.isEmpty());
        QVERIFY(empty.fields.isEmpty());
    }

    // Deep nesting: every parameter gets its full path, and the path shortens again group by
    // group (each group's path is built from its parent's).
    void deeplyNestedGroups()
    {
        // Deep enough to expose a parser whose work or call depth grows badly with nesting. The
        // deepest path alone has 20000 times "g/", which is 40000 characters, before its name.
        const int depth = 20000;
        QByteArray xml = "<menuset><s_nvram_parameter>";
        for (int i = 0; i < depth; ++i)
            xml += "<g>";
        xml += "<deep offset=\"1\" array=\"no\" datatype=\"uint8_t\"/>";
        // One group fewer is closed than was opened, so "top" lands in the outermost g and must
        // have the short path "g/top".
        for (int i = 0; i < depth - 1; ++i)
            xml += "</g>";
        xml += "<top offset=\"2\" array=\"no\" datatype=\"uint8_t\"/></g>"
               "<after offset=\"3\" array=\"no\" datatype=\"uint8_t\"/>"
               "</s_nvram_parameter></menuset>";
        Parsed p;
        parse(xml, p);
        // Two outer elements, 20000 groups and the three parameters deep, top and after make 20005
        // items.
        QCOMPARE(p.items.size(), depth + 5);
        QCOMPARE(p.fields.size(), 3);
        QString deepPath;
        for (int i = 0; i < depth; ++i)
            deepPath += QStringLiteral("g/");
        QCOMPARE(p.fields.at(0).fullName(), deepPath + "deep");
        // The groups take items 2 to depth + 1, outermost first, so the last of them is the parent
        // of "deep".
        QCOMPARE(p.items.at(p.fields.at(0).index())->parent(), p.items.at(depth + 1));
        QCOMPARE(p.fields.at(1).fullName(), QStringLiteral("g/top"));
        QCOMPARE(p.items.at(p.fields.at(1).index())->parent(), p.items.at(2));
        QCOMPARE(p.fields.at(2).fullName(), QStringLiteral("after"));
        QCOMPARE(p.items.at(p.fields.at(2).index())->parent(), p.items.at(1));
    }

    // A group named like the parameter-tree root starts the path again below it; after it closes
    // the path stays empty until the next group opens.
    void groupNamedLikeTheParameterRoot()
    {
        Parsed p;
        parse("<menuset><s_nvram_parameter><perm><s_nvram_parameter>"
              "<a offset=\"1\" array=\"no\" datatype=\"uint8_t\"/>"
              "<g><b offset=\"2\" array=\"no\" datatype=\"uint8_t\"/></g>"
              "</s_nvram_parameter>"
              "<c offset=\"3\" array=\"no\" datatype=\"uint8_t\"/>"
              "<h><d offset=\"4\" array=\"no\" datatype=\"uint8_t\"/></h>"
              "</perm></s_nvram_parameter></menuset>",
              p);
        // The inner s_nvram_parameter empties the path, so a has no prefix and b gets "g/". After
        // it closes, c lies in perm but is still just "c". Opening h builds the path from its
        // parent group again, which brings "perm/" back for d.
        QCOMPARE(paths(p.fields), QStringList({"a", "g/b", "c", "perm/h/d"}));
    }
};

QTEST_MAIN(TestLayoutParser)
#include "test_layout_parser.moc"
