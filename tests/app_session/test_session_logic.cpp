// Block planning, field sizes, write bytes, reset groups, console texts and the CPU id answer.
#include "beaconConsole.h"
#include "linkStatusRelay.h"
#include "nvTransfer.h"

#include <QtTest>

#include <thread>

using NvTransfer::Block;

// Checks the window's pure helper functions and the status relay without a window, a port or a
// simulator. Two static helpers build the input: one makes field lists from byte offsets, the
// other repeats the block planner until a range is covered. The test slots then compare literal
// inputs with literal results, so a changed expectation here means a changed byte on the line or a
// changed range read. Only the relay slot uses threads and the event loop.
class TestSessionLogic : public QObject
{
    Q_OBJECT

    static QList<UNvField> fieldsAt(const QList<int> &offsets, const QString &lastType = "uint8_t",
                                    bool lastArray = false)
    {
        // A field before the last takes its size from the next offset, so the type and array flag
        // matter only for the last one, and only that one receives them.
        QList<UNvField> fields;
        for (int i = 0; i < offsets.size(); ++i) {
            const bool last = i + 1 == offsets.size();
            fields << UNvField(QStringLiteral("f%1").arg(i), QStringLiteral("g/f%1").arg(i),
                               QString(), last ? lastType : QStringLiteral("uint8_t"),
                               offsets.at(i), last && lastArray, i + 2);
        }
        return fields;
    }

    // Every block of a range read, as the window asks for them.
    static QList<Block> plan(const QList<int> &offsets, int first, int end)
    {
        QList<Block> blocks;
        int next = first;
        // The bound keeps a planner that stops advancing from hanging the test.
        for (int guard = 0; guard < 100; ++guard) {
            const Block b = NvTransfer::nextBlock(offsets, next, end);
            blocks << b;
            if (b.kind == Block::Done)
                break;
            next = b.next;
            // A range that ends on the last field is asked once more, so its list closes with a
            // Done block. A range that ends earlier stops here and has none.
            if (next == end && next + 1 != offsets.size())
                break;
        }
        return blocks;
    }

private slots:
    void minimalLayoutBlocks()
    {
        // Field 4 ends at 52, past the 49 bytes a block may hold, so the first block covers fields
        // 0 to 3 and is 48 - 0 = 48 bytes long. The second runs from 48 to the last field's
        // offset, 54 - 48 = 6. The last field itself is not part of an addressed block.
        const QList<int> offsets{0, 2, 3, 33, 48, 52, 53, 54};
        const QList<Block> full = plan(offsets, 0, 7);
        QCOMPARE(full.size(), 3);
        QCOMPARE(full[0].kind, Block::Addressed);
        QCOMPARE(full[0].offset, 0);
        QCOMPARE(full[0].length, 48);
        QCOMPARE(full[0].next, 4);
        QVERIFY(full[0].pause);
        QCOMPARE(full[1].kind, Block::Addressed);
        QCOMPARE(full[1].offset, 48);
        QCOMPARE(full[1].length, 6);
        QCOMPARE(full[1].next, 7);
        QVERIFY(!full[1].pause); // the last block of a full read goes at once
        QCOMPARE(full[2].kind, Block::Done);

        // The Read button's range leaves the last two fields and pauses before its last block.
        const QList<Block> button = plan(offsets, 0, 6);
        QCOMPARE(button.size(), 2);
        QCOMPARE(button[1].length, 53 - 48);
        QVERIFY(button[1].pause);
    }

    void longFieldIsReadAloneByName()
    {
        // 0: 2 bytes, 2: 60 bytes, 62: 1, 63: last
        const QList<int> offsets{0, 2, 62, 63};
        // Field 1 spans 62 - 2 = 60 bytes, more than an addressed block takes. The block before it
        // therefore stops at 2 bytes, and the field gets a Named block of its own whose length is
        // 100, not 60. Addressed reading resumes at offset 62.
        const QList<Block> blocks = plan(offsets, 0, 3);
        QCOMPARE(blocks.size(), 4);
        QCOMPARE(blocks[0].kind, Block::Addressed);
        QCOMPARE(blocks[0].length, 2);
        QCOMPARE(blocks[0].next, 1);
        QCOMPARE(blocks[1].kind, Block::Named);
        QCOMPARE(blocks[1].first, 1);
        QCOMPARE(blocks[1].next, 2);
        QCOMPARE(blocks[1].length, 100);
        QCOMPARE(blocks[2].kind, Block::Addressed);
        QCOMPARE(blocks[2].offset, 62);
        QCOMPARE(blocks[2].length, 1);
        QCOMPARE(blocks[3].kind, Block::Done);
    }

    void blocksNeverExceed49Bytes()
    {
        QList<int> offsets;
        int at = 0;
        for (int i = 0; i < 40; ++i) {
            offsets << at;
            // Gives field sizes from 1 to 13 bytes in a mixed order, so each field fits in a block
            // and no Named block is needed.
            at += 1 + (i * 7) % 13;
        }
        int covered = 0;
        for (const Block &b : plan(offsets, 0, offsets.size() - 1)) {
            if (b.kind != Block::Addressed)
                continue;
            QVERIFY(b.length <= 49);
            // Each block must start at the field where the previous one ended. With the final
            // check on covered, this proves there is no gap or overlap up to the last field.
            QCOMPARE(b.offset, offsets.at(covered));
            covered = b.next;
        }
        QCOMPARE(covered, offsets.size() - 1);
    }

    void fieldSizes()
    {
        // Field 1 is 6 - 2 = 4 bytes by offsets although its type is uint8_t. The last field has
        // no following offset, so its type decides; an array, an unlisted type such as float, or
        // an index outside the list gives 0.
        QCOMPARE(NvTransfer::fieldSize(fieldsAt({0, 2, 6}, "uint32_t"), 1), 4);
        QCOMPARE(NvTransfer::fieldSize(fieldsAt({0, 2, 6}, "uint32_t"), 2), 4);
        QCOMPARE(NvTransfer::fieldSize(fieldsAt({0, 2}, "int16_t"), 1), 2);
        QCOMPARE(NvTransfer::fieldSize(fieldsAt({0, 2}, "bool"), 1), 1);
        QCOMPARE(NvTransfer::fieldSize(fieldsAt({0, 2}, "uint8_t", true), 1), 0);
        QCOMPARE(NvTransfer::fieldSize(fieldsAt({0, 2}, "float"), 1), 0);
        QCOMPARE(NvTransfer::fieldSize(fieldsAt({0, 2}), 5), 0);
    }

    void encodeValue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("array");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("uint32") << "uint32_t" << false << 4 << "FFFFFFFF" << QByteArray::fromHex("FFFFFFFF");
        // Scalars go out low byte first, so 12345678 becomes 78 56 34 12. Spare bytes after the
        // value are zero, and a narrower field keeps the low bytes.
        QTest::newRow("int32 order") << "int32_t" << false << 4 << "12345678" << QByteArray::fromHex("78563412");
        QTest::newRow("uint16") << "uint16_t" << false << 2 << "1234" << QByteArray::fromHex("3412");
        QTest::newRow("uint8 low byte") << "uint8_t" << false << 1 << "0141" << QByteArray::fromHex("41");
        QTest::newRow("char") << "char" << false << 1 << "7A" << QByteArray::fromHex("7A");
        QTest::newRow("not a number") << "uint16_t" << false << 2 << "XYZ" << QByteArray::fromHex("0000");
        // Arrays keep the order of the text. Short text is padded with zeros on the left, an odd
        // last digit is dropped, and long text loses its tail.
        QTest::newRow("array short text") << "char" << true << 4 << "ABCD" << QByteArray::fromHex("0000ABCD");
        QTest::newRow("array odd text") << "char" << true << 3 << "ABC" << QByteArray::fromHex("0000AB");
        QTest::newRow("array long text") << "uint8_t" << true << 2 << "112233" << QByteArray::fromHex("1122");
        QTest::newRow("scalar spare bytes zero") << "uint16_t" << false << 5 << "BEEF" << QByteArray::fromHex("EFBE000000");
        QTest::newRow("scalar narrower field") << "uint32_t" << false << 2 << "12345678" << QByteArray::fromHex("7856");
        QTest::newRow("other type 2 bytes") << "float16" << false << 2 << "1234" << QByteArray::fromHex("3412");
        QTest::newRow("other type 3 bytes") << "rgb" << false << 3 << "010203" << QByteArray::fromHex("010203");
        // 100 bytes is the largest size accepted; 101 and 0 both give an empty result rather than
        // a cut one.
        QTest::newRow("fills the buffer") << "uint8_t" << true << 100 << "01" << (QByteArray(99, '\0') + '\x01');
        QTest::newRow("over the buffer") << "uint8_t" << true << 101 << "01" << QByteArray();
        QTest::newRow("no size") << "uint8_t" << true << 0 << "01" << QByteArray();
    }

    void encodeValue()
    {
        QFETCH(QString, type);
        QFETCH(bool, array);
        QFETCH(int, size);
        QFETCH(QString, hex);
        QFETCH(QByteArray, bytes);
        QCOMPARE(NvTransfer::encodeValue(type, array, size, hex).toHex(), bytes.toHex());
    }

    void resetGroups()
    {
        const struct {
            int item, index, mask;
            const char *prefix;
        } rows[] = {
            {5, 0, 0x20, "history/FuelGaugeLog"}, {4, 1, 0x10, "history"}, {3, 2, 0x08, "param/VHF"},
            {2, 3, 0x04, "param"},   {1, 4, 0x02, "perm"},   {0, 5, 0x01, "product"}, {6, 6, 0x3F, ""},
        };
        // For items 0 to 5 the index is 5 minus the item, and the mask is 0x20 shifted right by
        // the index: item 3 gives index 2 and 0x08. Item 6 keeps index 6, sets all six bits and
        // has an empty prefix.
        for (const auto &r : rows) {
            QCOMPARE(NvTransfer::resetIndexOfComboItem(r.item), r.index);
            QCOMPARE(NvTransfer::resetMask(r.index), r.mask);
            QCOMPARE(NvTransfer::resetGroupPrefix(r.index), QString::fromLatin1(r.prefix));
        }
        // Values out of range fall back to index 0 and its mask 0x20, not to the mask of all
        // groups.
        QCOMPARE(NvTransfer::resetIndexOfComboItem(7), 0);
        QCOMPARE(NvTransfer::resetMask(9), 0x20);
    }

    void writeAllSkips()
    {
        QVERIFY(NvTransfer::skippedByWriteAll("product/crc"));
        // The match ignores case and looks past the group name.
        QVERIFY(NvTransfer::skippedByWriteAll("Perm/CRC"));
        QVERIFY(NvTransfer::skippedByWriteAll("perm/Filler_1"));
        QVERIFY(!NvTransfer::skippedByWriteAll("perm/leoChan"));
    }

    void consoleTexts()
    {
        QCOMPARE(BeaconConsole::commandBytes(QStringLiteral("cpu_id\r")), QByteArray("cpu_id\r"));
        // Characters up to 0xFF become one byte; the euro sign lies beyond and becomes a zero
        // byte. The explicit length 3 keeps that zero in the expected value.
        QCOMPARE(BeaconConsole::commandBytes(QString::fromUtf8("a\xc3\xa9\xe2\x82\xac")),
                 QByteArray("a\xe9\x00", 3));
        QCOMPARE(BeaconConsole::answerText(">2.05"), QStringLiteral("2.05"));
        QCOMPARE(BeaconConsole::answerText("\xb0"), QString(QChar(0xB0)));
        QCOMPARE(BeaconConsole::answerText(""), QString());

        QCOMPARE(BeaconConsole::portNumberOfName("com7"), 7);
        QCOMPARE(BeaconConsole::portNumberOfName("COM12"), 12);
        QCOMPARE(BeaconConsole::portNumberOfName("ttyUSB0"), 0);
        QCOMPARE(BeaconConsole::portNumberOfName("COMx"), 0);

        QCOMPARE(BeaconConsole::layoutFileName(0x38, 1), QStringLiteral("./xml/nv_56.xml"));
        QCOMPARE(BeaconConsole::layoutFileName(7, 2), QStringLiteral("./xml/nv_77.xml"));

        // Each carriage return becomes a line feed, each line feed a space, and a zero byte is
        // added: 7 characters in, 8 bytes out.
        QCOMPARE(BeaconConsole::layoutTextForLink("a\r\nb\nc\r"), QByteArray("a\n b c\n\0", 8));
    }

    void cpuId()
    {
        uint32_t w[3] = {0, 0, 0};
        // The label is found in any case and anywhere in the answer, and the three words are read
        // as hexadecimal without needing leading zeros. A missing label gives NotFound; a label
        // with too few or unreadable words gives Unreadable.
        QCOMPARE(BeaconConsole::parseCpuId("Serial: 12,3C,4D5E", w), BeaconConsole::CpuIdResult::Found);
        QCOMPARE(w[0], 0x12u);
        QCOMPARE(w[1], 0x3Cu);
        QCOMPARE(w[2], 0x4D5Eu);
        QCOMPARE(BeaconConsole::parseCpuId("x serial: 0012A3F4,3C5D7E9B,00004D5E\r", w),
                 BeaconConsole::CpuIdResult::Found);
        QCOMPARE(w[1], 0x3C5D7E9Bu);
        QCOMPARE(BeaconConsole::parseCpuId("unknown command", w), BeaconConsole::CpuIdResult::NotFound);
        QCOMPARE(BeaconConsole::parseCpuId("serial: 12,3C", w), BeaconConsole::CpuIdResult::Unreadable);
        QCOMPARE(BeaconConsole::parseCpuId("SERIAL: zz", w), BeaconConsole::CpuIdResult::Unreadable);
    }

    // Reports from the library's worker arrive later, in order; reports made inside a call on
    // the relay's thread arrive at once; a deleted or detached relay delivers nothing more.
    void relayCarriesReportsOfItsConnectionOnly()
    {
        auto *relay = new LinkStatusRelay;
        QList<int> got;
        connect(relay, &LinkStatusRelay::status, relay, [&got](eBCN_Status s) { got << s; });

        LinkStatusRelay::callback(relay, eBCN_BUSY);
        QCOMPARE(got, QList<int>{eBCN_BUSY});

        std::thread([relay] {
            LinkStatusRelay::callback(relay, eBCN_BUSY);
            LinkStatusRelay::callback(relay, eBCN_COMPLETE);
        }).join();
        // The join guarantees both reports are already queued, yet the count is still 1 because no
        // event loop has run since. The next line runs it and checks the order.
        QCOMPARE(got.size(), 1);
        QTRY_COMPARE(got, (QList<int>{eBCN_BUSY, eBCN_BUSY, eBCN_COMPLETE}));

        // Queued, then the connection is destroyed: the reports go with the relay.
        int stale = 0;
        auto *old = new LinkStatusRelay;
        // The receiver is the test object, which outlives the relay, so a report that survived the
        // delete would be counted.
        connect(old, &LinkStatusRelay::status, this, [&stale] { ++stale; });
        std::thread([old] { LinkStatusRelay::callback(old, eBCN_COMPLETE); }).join();
        delete old;
        QTest::qWait(50);
        QCOMPARE(stale, 0);

        // Detached (the window is gone): neither queued nor new reports are delivered.
        got.clear();
        std::thread([relay] { LinkStatusRelay::callback(relay, eBCN_COMPLETE); }).join();
        // One report is queued before this call and another is made directly after it; both must
        // be dropped while the relay object still exists to receive the callback.
        relay->detach();
        LinkStatusRelay::callback(relay, eBCN_BUSY);
        QTest::qWait(50);
        QVERIFY(got.isEmpty());
        delete relay;
    }
};

// No widgets are created, so no display is needed, but the application object is still required
// for queued reports to be delivered.
QTEST_GUILESS_MAIN(TestSessionLogic)
#include "test_session_logic.moc"
