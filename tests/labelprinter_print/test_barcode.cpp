// Barcode renderer: symbols drawn at label resolution decode with zbarimg and dmtxread.
#include "UBarcode.h"

#include "print_readback.h"
#include "qt_test_env.h"

#include <QPainter>
#include <QtTest>

// Draws symbols into in-memory pictures and checks them by decoding, by comparing pixels or by
// looking for an empty picture. The usual path is draw, then save to a PNG file, then a reader
// from Readback. The symbol types used are 0 for EAN-13, 1 for UPC-A and 2 for Data Matrix. Data
// Matrix needs the tools link that initTestCase makes in the working folder, so the test that
// removes the link puts it back.
class TestBarcode : public QObject
{
    Q_OBJECT
    VessoraQtTest::TempEnv env;

    // A white picture at 300 dpi with one symbol of type drawn into rect.
    QImage draw(int type, const QString &text, const QRectF &rect, const QSize &size = QSize(600, 260))
    {
        QImage image(size, QImage::Format_RGB32);
        // 300 dots per inch is 300 / 0.0254 = 11811 dots per metre. It is set before the painter
        // opens the picture, so that the painter works with this resolution.
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        image.fill(Qt::white);
        QPainter painter(&image);
        UBarcode().drawBarcode(type, text, &painter, rect);
        // The painter is ended before the picture is handed out, so nothing still paints on it
        // when it is copied or saved.
        painter.end();
        return image;
    }

    QString save(const QImage &image)
    {
        // One fixed name is reused, so a saved picture lasts until the next save. It lies in the
        // root folder, not in env.tmp(), whose content some tests require to be empty.
        const QString path = env.root() + QStringLiteral("/symbol.png");
        image.save(path);
        return path;
    }

    static bool blank(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.setUp());
        QVERIFY(Readback::linkTools());
    }

    void linearSymbolsDecode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("EAN-13") << 0 << "4006381333931" << "EAN-13:4006381333931";
        // The twelfth digit is worked out by the renderer: three times the odd places is 3 * 14 =
        // 42, the even places add 16, and 58 needs 2 to reach 60.
        QTest::newRow("UPC-A 11 digits") << 1 << "03600029145" << "UPC-A:036000291452";
        QTest::newRow("UPC-A own check digit") << 1 << "036000291452" << "UPC-A:036000291452";
        // Weighted sum a multiple of 10: check digit 0.
        QTest::newRow("UPC-A check 0") << 1 << "01234567890" << "UPC-A:012345678905";
    }

    void linearSymbolsDecode()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        // The rectangle of the box label: P = 3, H = 115.
        const QImage image = draw(type, text, QRectF(50, 40, 368, 115));
        // Comparing with a list of one entry also fails when the reader finds a second symbol.
        QCOMPARE(Readback::barcodes(save(image)), QStringList{decoded});
    }

    void upcWithItsCheckDigitIsTheSameSymbol()
    {
        // Compared pixel by pixel, which is stricter than decoding both to the same text.
        QCOMPARE(draw(1, QStringLiteral("03600029145"), QRectF(50, 40, 368, 115)),
                 draw(1, QStringLiteral("036000291452"), QRectF(50, 40, 368, 115)));
    }

    void barsStartAfterTheMargin()
    {
        const QImage image = draw(0, QStringLiteral("4006381333931"), QRectF(50, 40, 368, 115));
        // First bar at x + 5P + 5 = 70 (its pen-stroked rectangle starts half a unit before).
        int first = -1;
        // Row 60 lies 20 rows below the top of the rectangle. If no dark pixel is found, first
        // stays -1 and the check below fails with a distance of 71.
        for (int x = 0; x < image.width() && first < 0; ++x)
            if (qGray(image.pixel(x, 60)) < 128)
                first = x;
        QVERIFY2(qAbs(first - 70) <= 1, qPrintable(QString::number(first)));
    }

    void dataMatrixDecodes()
    {
        const QString text = QStringLiteral("ABC123456789;PART-0001-AB-CDEFGHIJKLMN;02;1C683DA3AE00000;");
        // A file of that name in the shared temporary folder is not the renderer's.
        const QString shared = env.tmp() + QStringLiteral("/datamatrix.png");
        {
            // The inner block closes the planted file before drawing, so its bytes are on disk
            // when the renderer runs.
            QFile other(shared);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("someone else's");
        }
        const QImage image = draw(2, text, QRectF(100, 30, 200, 200), QSize(400, 260));
        QVERIFY(!blank(image));
        QCOMPARE(Readback::dataMatrixTexts(save(image), 1), QStringList{text});
        QFile other(shared);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("someone else's"));
        // The planted file must go first, since the check that follows expects an entirely empty
        // folder.
        other.remove();
        // Nothing is left in the temporary folder.
        QCOMPARE(QDir(env.tmp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void textsThatLookLikeOptionsStayTexts()
    {
        // The leading dash would make a command line tool read the text as options; decoding must
        // return it whole, blanks included.
        const QString text = QStringLiteral("-o /tmp/x --help");
        const QImage image = draw(2, text, QRectF(100, 30, 200, 200), QSize(400, 260));
        QCOMPARE(Readback::dataMatrixTexts(save(image), 1), QStringList{text});
    }

    void penRestoredAndOtherTypesDrawNothing()
    {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Colour, transparency, width and style all differ from the default pen, so a pen merely
        // reset to its default would be noticed.
        QPen pen(QColor(10, 200, 30, 128), 7.5, Qt::DashLine);
        painter.setPen(pen);
        for (int type : {0, 1, 2, 3, -1}) {
            UBarcode().drawBarcode(type, QStringLiteral("4006381333931"), &painter, QRectF(0, 0, 368, 115));
            QCOMPARE(painter.pen(), pen);
        }
        painter.end();
        QVERIFY(blank(draw(3, QStringLiteral("4006381333931"), QRectF(50, 40, 368, 115))));
        // Texts that are no symbol of the type, and a rectangle under 100 units, draw nothing.
        QVERIFY(blank(draw(0, QStringLiteral("400638133393"), QRectF(50, 40, 368, 115))));
        // This text has the 13 characters of an EAN-13 but contains a letter; the next has 10
        // digits where UPC-A takes 11 or 12.
        QVERIFY(blank(draw(0, QStringLiteral("40063813339x1"), QRectF(50, 40, 368, 115))));
        QVERIFY(blank(draw(1, QStringLiteral("0360002914"), QRectF(50, 40, 368, 115))));
        QVERIFY(blank(draw(0, QStringLiteral("4006381333931"), QRectF(50, 40, 99, 115))));
    }

    void missingOrFailingEncoderDrawsNothingAndLeavesNoFile()
    {
        // An empty text is tried while the tools are still linked, so the blank picture is not due
        // to a missing encoder.
        QVERIFY(blank(draw(2, QString(), QRectF(100, 30, 200, 200))));
        // This removes the link in the working folder, not the program's folder it points to.
        QFile::remove(QStringLiteral("tools"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(blank(draw(2, QStringLiteral("ABC"), QRectF(100, 30, 200, 200))));
        // A missing encoder fails at its start, not at the encoder's 30 s limit.
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(Readback::linkTools());
        QCOMPARE(QDir(env.tmp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_MAIN(TestBarcode)
#include "test_barcode.moc"
