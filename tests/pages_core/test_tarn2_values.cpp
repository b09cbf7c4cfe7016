// Data Matrix label texts and the values the production page shows and writes.
#include "dataMatrixLabel.h"
#include "serialTac.h"
#include "tarn2BoardFit.h"
#include "tarn2BoardValues.h"
#include "tarn2Identity.h"
#include "tarn2Products.h"
#include "tarn2Values.h"
#include "tarn2WholeIdentity.h"

#include "qstring_print.h"
#include "read_field.h"

#include <gtest/gtest.h>

namespace {

// A label text: F0; F1 (with the month at its characters 3-4 and the year at 8-9); F2; F3.
QString label(const QString &f0, const QString &month, const QString &year, const QString &f2,
              const QString &f3)
{
    const QString f1 = ("XYZ" + month + "ABC" + year).leftJustified(25, QLatin1Char('Q'));
    return f0 + ';' + f1 + ';' + f2 + ';' + f3.leftJustified(15, QLatin1Char(' ')) + ';';
}

QStringList filled(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << "x";
    return list;
}

} // namespace

TEST(DataMatrix, Acceptance)
{
    const QString good = label("AB1234532767", "12", "25", "A1", "1030-8001A1");
    ASSERT_EQ(good.size(), 58);
    EXPECT_TRUE(isDataMatrixText(good));
    EXPECT_TRUE(isDataMatrixText(label("1234        ", "12", "25", "A1", "1030-8001A1")));
    EXPECT_FALSE(isDataMatrixText(good.left(57)));
    EXPECT_FALSE(isDataMatrixText(good + ";"));
    EXPECT_FALSE(isDataMatrixText(label("ab1234532767", "12", "25", "A1", "1030-8001A1")));
    EXPECT_FALSE(isDataMatrixText(label("123         ", "12", "25", "A1", "1030-8001A1")));
    // The alternation as written: a text beginning with the first F0 form is taken whatever
    // follows it.
    QString loose = good;
    loose[12] = QLatin1Char('#');
    EXPECT_TRUE(isDataMatrixText(loose));
    // The second form must end the text with the three fields.
    QString bad = label("1234        ", "12", "25", "A1", "1030-8001A1");
    bad[57] = QLatin1Char('#');
    EXPECT_FALSE(isDataMatrixText(bad));
}

TEST(DataMatrix, Values)
{
    const struct {
        QString text;
        QString partNumber;
        QString serial;
        QString date;
    } cases[] = {
        {label("AB1234532767", "12", "25", "A1", "1030-8001A1"), "1030-8001", "32767", "251201"},
        {label("1234        ", "03", "26", "B2", "1030-8002B2"), "1030-8002", "01234", "260301"},
        // F2 found twice: the last one goes; '_' removed.
        {label("AB1234500042", "01", "24", "A1", "A1_1030-8003A1"), "A11030-8003", "00042",
         "240101"},
        // F2 not in F3: nothing is cut.
        {label("AB1234500042", "01", "24", "ZZ", "1030-8001"), "1030-8001", "00042", "240101"},
        {label("AB1234500042", "01", "24", "  ", "1030-8001"), "1030-8001", "00042", "240101"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(isDataMatrixText(c.text)) << c.text.toStdString();
        const DataMatrixLabel l = parseDataMatrixLabel(c.text);
        EXPECT_EQ(l.partNumber, c.partNumber);
        EXPECT_EQ(l.serial, c.serial);
        EXPECT_EQ(l.date, c.date);
    }
}

// The TAC of a serial number: one TAC a block of 16384 serial numbers; a list without any TAC
// (no product, an empty TAC column) says nothing, one with TACs covers its blocks only.
TEST(SerialTac, Blocks)
{
    using serialTac::Cover;
    const struct
    {
        QStringList tacs;
        int serial;
        Cover cover;
        QString tac;
    } cases[] = {
        {{"289", "290"}, 0, Cover::Covered, "289"},
        {{"289", "290"}, 16383, Cover::Covered, "289"},
        {{"289", "290"}, 16384, Cover::Covered, "290"},
        {{"289", " 290 "}, 32767, Cover::Covered, "290"},
        {{"289", "290"}, 32768, Cover::Beyond, ""},
        {{"289"}, 200000, Cover::Beyond, ""},
        {{"289", "", "291"}, 16384, Cover::Beyond, ""},
        {{"289"}, -1, Cover::Beyond, ""},
        {{""}, 5, Cover::NoList, ""},
        {{""}, 200000, Cover::NoList, ""},
        {{}, 0, Cover::NoList, ""},
    };
    for (const auto &c : cases) {
        const serialTac::SerialTac found = serialTac::tacOfSerial(c.tacs, c.serial);
        EXPECT_EQ(found.cover, c.cover) << c.tacs.join(';').toStdString() << " " << c.serial;
        EXPECT_EQ(found.tac, c.tac) << c.tacs.join(';').toStdString() << " " << c.serial;
    }
}

TEST(Tarn2Values, Shown)
{
    EXPECT_EQ(esnFromHex("3130333031323334002D323531323031"), "10301234-251201");
    EXPECT_EQ(esnFromHex("0000"), "");
    EXPECT_EQ(pcbIdentFromHex("54583132333400"), "TX1234");
    EXPECT_EQ(pcbIdentFromHex("5458312A333435"), "TX1");
    EXPECT_EQ(pcbIdentFromHex("54583132"), "TX1"); // the last byte is never text
    EXPECT_EQ(pcbIdentFromHex(""), "");
    EXPECT_EQ(csFrequencyText(0), "406.001Mhz");
    EXPECT_EQ(csFrequencyText(8), "406.025Mhz");
    EXPECT_EQ(homingFrequencyText(100), "121.5Mhz / 243Mhz");
    EXPECT_EQ(homingFrequencyText(0), "119Mhz / 238Mhz");
}

TEST(Tarn2Values, Written)
{
    EXPECT_EQ(textToHex("24101234-251201"), "32343130313233342d323531323031");
    EXPECT_EQ(textToHex(QString(QChar(0x20AC))), "00");
    EXPECT_EQ(numberToHex(2244), "8c4");
    EXPECT_EQ(numberToHex(0), "0");
    EXPECT_EQ(liveUsageLimit(false, false), 1378u);
    EXPECT_EQ(liveUsageLimit(false, true), 4064u);
    EXPECT_EQ(liveUsageLimit(true, false), 397u);
    EXPECT_EQ(liveUsageLimit(true, true), 2244u);
    EXPECT_EQ(ticketDateText("251201"), "2025-12-01");
    EXPECT_EQ(ticketDateText("000000"), "2000-01-01");
    EXPECT_EQ(ticketDateText("251399"), "2025-13-99");
    EXPECT_TRUE(sameBatterySize("Large", "Big"));
    EXPECT_TRUE(sameBatterySize("Small", "Small"));
    EXPECT_FALSE(sameBatterySize("Large", "Small"));
    EXPECT_FALSE(sameBatterySize("Small", "Big"));
    EXPECT_FALSE(isCompleteTicketRecord(filled(11)));
    EXPECT_FALSE(isCompleteTicketRecord(QStringList{""} + filled(13)));
    EXPECT_TRUE(isCompleteTicketRecord(filled(12)));
}

TEST(Tarn2Products, References)
{
    const QStringList parts = tarn2PartNumbers();
    const QStringList refs = tarn2References();
    ASSERT_EQ(parts.size(), 10);
    ASSERT_EQ(refs.size(), 10);
    for (int i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(refs.at(i).startsWith(parts.at(i) + ' '));
    QStringList unique = parts;
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

// One rule gives a model code's model, for the board and for a label's product (its Z number).
TEST(Tarn2Model, OfModelCode)
{
    EXPECT_EQ(tarn2Model(0x8001), Tarn2Model::K7M);
    for (unsigned code : {0x8000u, 0x8002u, 0x8003u, 0x9000u, 0xFFFEu})
        EXPECT_EQ(tarn2Model(code), Tarn2Model::T60) << code;
    for (unsigned code : {0x0000u, 0x0001u, 0x7FFFu, 0xFFFFu})
        EXPECT_EQ(tarn2Model(code), Tarn2Model::None) << code;
}

TEST(Tarn2Model, LabelFitsBoard)
{
    using tarn2BoardFit::Fit;
    const int k7m = 32769;
    const int t60 = 32770;
    const struct
    {
        unsigned board;
        int product;
        Fit fit;
    } cases[] = {
        {0x8001, k7m, Fit::Fits},          {0x8001, t60, Fit::OtherModel},
        {0x8002, t60, Fit::Fits},          {0x8002, k7m, Fit::OtherModel},
        {0x8003, t60, Fit::Fits},          {0x9000, t60, Fit::Fits},
        {0x9000, k7m, Fit::OtherModel},    {0x8003, 0x9000, Fit::Fits},
        {0x0000, k7m, Fit::Fits},          {0x0000, t60, Fit::Fits},
        {0x0000, 0, Fit::NoProductModel},  {0x0000, 128, Fit::NoProductModel},
        {0xFFFF, k7m, Fit::NoBoardModel},  {0xFFFF, t60, Fit::NoBoardModel},
        {0x0100, 0x0100, Fit::NoBoardModel}, {0x8001, 0, Fit::NoProductModel},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tarn2BoardFit::fit(c.board, c.product), c.fit) << c.board << " " << c.product;

    tarn2BoardFit::Refused refused;
    refused.fit = Fit::OtherModel;
    refused.boardModelCode = 0x9000;
    refused.partNumber = "1030-8001";
    refused.productName = "Tarn2 K7M ELT";
    refused.productZNumber = k7m;
    EXPECT_EQ(tarn2BoardFit::refusalLine(refused),
              "Part number 1030-8001 is \"Tarn2 K7M ELT\" of the K7M model (Z 32769); the board "
              "is of the T-60 model (model code 9000).");
}

// The model a label settled on a board of model code 0 stays through the board's reads; another
// board, or a code of its own, gives the code's model.
TEST(Tarn2Model, SettledModelOfTheBoardRead)
{
    const struct
    {
        const char *tag;
        unsigned settledOn; // the board's code when the label was taken
        bool labelK7m;
        QString readBoard;  // the board read then
        unsigned readCode;
        bool k7m;
    } cases[] = {
        {"code 0, K7M label, read again", 0x0000, true, "0012345", 0x0000, true},
        {"code 0, T-60 label, read again", 0x0000, false, "0012345", 0x0000, false},
        {"K7M board, its label, read again", 0x8001, true, "0012345", 0x8001, true},
        {"code 0, K7M label, another board", 0x0000, true, "0099999", 0x0000, false},
        {"code 0, K7M label, now a T-60 code", 0x0000, true, "0012345", 0x8002, false},
        {"T-60 board, its label, now code 0", 0x8002, false, "0012345", 0x0000, false},
    };
    for (const auto &c : cases) {
        Tarn2Identity identity;
        takeBoardRead(identity, "0012345", c.settledOn);
        settleModel(identity, c.labelK7m);
        takeBoardRead(identity, c.readBoard, c.readCode);
        EXPECT_EQ(identity.k7m, c.k7m) << c.tag;
        // A further read of the same board changes nothing.
        takeBoardRead(identity, c.readBoard, c.readCode);
        EXPECT_EQ(identity.k7m, c.k7m) << c.tag;
    }
    // Nothing settled: the code's model.
    Tarn2Identity identity;
    takeBoardRead(identity, "0012345", 0x0000);
    EXPECT_FALSE(identity.k7m);
    takeBoardRead(identity, "0012345", 0x8001);
    EXPECT_TRUE(identity.k7m);
}

// The label pair's Data Matrix text carries the serial number and part number held.
TEST(DataMatrix, TextWithTheIdentityHeld)
{
    const QString scanned = label("AB1234500850", "12", "25", "A1", "1030-8001A1");
    const QString shortForm = label("0850        ", "12", "25", "A1", "1030-8001A1");
    const struct
    {
        QString text;
        QString serial;
        QString part;
        QString made;
    } cases[] = {
        {scanned, "00850", "1030-8001", scanned},
        {scanned, "16500", "1030-8001", label("AB1234516500", "12", "25", "A1", "1030-8001A1")},
        {scanned, "00850", "1030-80012", label("AB1234500850", "12", "25", "A1", "1030-80012A1")},
        {scanned, "123456", "1030-8002", label("AB1234123456", "12", "25", "A1", "1030-8002A1")},
        {shortForm, "00850", "1030-8001", shortForm},
        {shortForm, "00851", "1030-8001", label("0851        ", "12", "25", "A1", "1030-8001A1")},
        {shortForm, "09999", "1030-8001", label("9999        ", "12", "25", "A1", "1030-8001A1")},
        // Five digits do not fit the four-digit form: the long form, which the scan takes.
        {shortForm, "10000", "1030-8001", label("SN0000010000", "12", "25", "A1", "1030-8001A1")},
        {shortForm, "16500", "1030-8002", label("SN0000016500", "12", "25", "A1", "1030-8002A1")},
        {"not a label", "00850", "1030-8001", "not a label"},
    };
    for (const auto &c : cases) {
        const QString made = dataMatrixTextWith(c.text, c.serial, c.part);
        EXPECT_EQ(made, c.made) << qPrintable(c.text + " " + c.serial + " " + c.part);
        // A label's text made again scans as a label.
        EXPECT_EQ(isDataMatrixText(made), isDataMatrixText(c.text)) << qPrintable(made);
        if (isDataMatrixText(made) && c.serial.size() == 5) {
            EXPECT_EQ(parseDataMatrixLabel(made).serial, c.serial);
            EXPECT_EQ(parseDataMatrixLabel(made).partNumber, c.part);
        }
    }

    Tarn2Identity identity;
    identity.tac = "104";
    identity.serial = "16500";
    identity.date = "251201";
    identity.partNumber = "1030-8001";
    identity.labelText = scanned;
    EXPECT_EQ(esnOf(identity), "10416500-251201");
    EXPECT_EQ(labelTextOf(identity), label("AB1234516500", "12", "25", "A1", "1030-8001A1"));
}

// Write takes only a whole identity of the board read: a label taken for it, a six-digit date,
// the TAC of the serial number's block in the part's product, a part of the model written.
TEST(Tarn2Identity, WholeIdentityOfTheBoardRead)
{
    const QStringList k7mTacs{"103", "104"};
    constexpr int k7mZ = 32769;
    constexpr int t60Z = 32770;
    Tarn2Identity held;
    startBoardAnew(held, "0012345");
    held.tac = "103";
    held.serial = "00042";
    held.date = "251201";
    held.partNumber = "1030-8001";
    held.labelText = "label";
    held.k7m = true;
    const struct
    {
        const char *tag;
        void (*change)(Tarn2Identity &);
        QString boardRead;
        int zNumber;
        IdentityGap gap;
    } cases[] = {
        {"whole", [](Tarn2Identity &) {}, "0012345", k7mZ, IdentityGap::None},
        {"second block", [](Tarn2Identity &i) { i.serial = "16384"; i.tac = "104"; }, "0012345",
         k7mZ, IdentityGap::None},
        {"last of the first block", [](Tarn2Identity &i) { i.serial = "16383"; }, "0012345", k7mZ,
         IdentityGap::None},
        {"last of the first block, the next TAC",
         [](Tarn2Identity &i) { i.serial = "16383"; i.tac = "104"; }, "0012345", k7mZ,
         IdentityGap::Tac},
        {"first of the second block, the first TAC", [](Tarn2Identity &i) { i.serial = "16384"; },
         "0012345", k7mZ, IdentityGap::Tac},
        {"last of the last block", [](Tarn2Identity &i) { i.serial = "32767"; i.tac = "104"; },
         "0012345", k7mZ, IdentityGap::None},
        {"no label", [](Tarn2Identity &i) { i.labelText.clear(); }, "0012345", k7mZ,
         IdentityGap::NoLabel},
        {"no part", [](Tarn2Identity &i) { i.partNumber.clear(); }, "0012345", k7mZ,
         IdentityGap::NoLabel},
        {"another board read", [](Tarn2Identity &) {}, "0099999", k7mZ, IdentityGap::OtherBoard},
        {"no date", [](Tarn2Identity &i) { i.date.clear(); }, "0012345", k7mZ, IdentityGap::Date},
        {"five-digit date", [](Tarn2Identity &i) { i.date = "25120"; }, "0012345", k7mZ,
         IdentityGap::Date},
        {"no serial", [](Tarn2Identity &i) { i.serial.clear(); }, "0012345", k7mZ,
         IdentityGap::Serial},
        {"serial of letters", [](Tarn2Identity &i) { i.serial = "0004A"; }, "0012345", k7mZ,
         IdentityGap::Serial},
        {"TAC of the other block", [](Tarn2Identity &i) { i.tac = "104"; }, "0012345", k7mZ,
         IdentityGap::Tac},
        {"serial past the TACs", [](Tarn2Identity &i) { i.serial = "32768"; }, "0012345", k7mZ,
         IdentityGap::Tac},
        {"T-60 part, K7M written", [](Tarn2Identity &) {}, "0012345", t60Z, IdentityGap::Model},
        {"part of no model", [](Tarn2Identity &) {}, "0012345", 0, IdentityGap::Model},
    };
    for (const auto &c : cases) {
        Tarn2Identity identity = held;
        c.change(identity);
        const IdentityGap gap = wholeIdentityGap(identity, c.boardRead, k7mTacs, c.zNumber);
        EXPECT_EQ(gap, c.gap) << c.tag;
        EXPECT_EQ(identityGapLine(gap, identity, c.boardRead).isEmpty(), gap == IdentityGap::None)
            << c.tag;
    }

    // A board started anew holds nothing of the one before.
    Tarn2Identity next = held;
    next.idSettled = true;
    next.modelSettled = true;
    startBoardAnew(next, "0099999");
    EXPECT_EQ(next.board, "0099999");
    EXPECT_FALSE(labelTaken(next));
    EXPECT_TRUE(next.partNumber.isEmpty() && next.tac.isEmpty() && next.serial.isEmpty()
                && next.hexId.isEmpty() && next.liveCode.isEmpty());
    EXPECT_FALSE(next.idSettled || next.modelSettled || next.k7m);
    EXPECT_EQ(wholeIdentityGap(next, "0099999", k7mTacs, k7mZ), IdentityGap::NoLabel);
}

// The production tab takes only values read from the board in front of the pen, and of a board
// it already shows only those read since its last list.
TEST(Tarn2BoardValues, ValuesOfTheBoardInFrontOfThePen)
{
    // Board 1 read whole (transfer 3), then only the PCB identification of board 2 (transfer 5).
    const QList<UNvField> list = {readField("product/beacon_model_code", "8001", 3),
                                  readField("product/pcb_ident", "30303939393939", 5),
                                  readField("product/esn", "3130", 3),
                                  readField("perm/LiveCode/code", "FFFE2F", 3),
                                  readField("perm/squelch_upper", "0300", 4),
                                  readField("param/other", "01", 3)};
    boardRead::Board board;
    board.identHex = list.at(1).beaconValue();
    board.since = 5;
    EXPECT_EQ(tarn2BoardValues::unread(list, board),
              QStringList({"product/beacon_model_code", "product/esn", "perm/LiveCode/code",
                           "perm/squelch_upper"}));
    const struct
    {
        const char *tag;
        int field;
        quint64 takenUpTo;
        bool boardNew;
        bool taken;
    } cases[] = {
        {"the identification, board new", 1, 4, true, true},
        {"the identification, read since the last list", 1, 4, false, true},
        {"the identification, taken already", 1, 5, false, false},
        {"a value of the board before, board new", 0, 4, true, false},
        {"a value of the board before", 2, 0, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tarn2BoardValues::takeNow(list.at(c.field), board, c.takenUpTo, c.boardNew),
                  c.taken)
            << c.tag;

    // Board 1 again, read item by item: only what was read since the last list is taken.
    board.since = 3;
    EXPECT_TRUE(tarn2BoardValues::unread(list, board).isEmpty());
    EXPECT_TRUE(tarn2BoardValues::takeNow(list.at(4), board, 3, false));
    EXPECT_FALSE(tarn2BoardValues::takeNow(list.at(2), board, 3, false));
    EXPECT_TRUE(tarn2BoardValues::takeNow(list.at(2), board, 3, true));
    // A list made without a window is one read each time it is shown.
    boardRead::Board unnumbered;
    EXPECT_TRUE(tarn2BoardValues::takeNow(readField("product/esn", "3130", 0), unnumbered, 7, false));
}
