// Prints the Tarn2 label pair through a private CUPS queue and splits the time of one print into
// the Data Matrix encoder calls, painting (with the PDF the print engine makes) and spooling
// (from the end of painting until the queue's backend has written the job). The median of the
// whole print must stay under 2 s.
//
//   labelprinter_tarn2_bench [runs]      (default 10)
#include "PrivateCups.h"
#include "bench_bounds.h"
#include "Tarn2LabelPainter.h"
#include "UBarcode.h"
#include "mwTarn2Lbl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const QString kDataMatrix = QStringLiteral("ABC123456789;PART-0001-AB-CDEFGHIJKLMN;02;1C683DA3AE00000;");
const QString kHexId = QStringLiteral("1C683DA3AE00000");
const double kWholePrintBoundMs = 2000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    QTemporaryDir work;
    QDir::setCurrent(work.path());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path() + QStringLiteral("/config")));
    const QString tools = QStringLiteral(BENCH_BIN_DIR) + QStringLiteral("/tools");
    if (!QFile::link(tools, QStringLiteral("tools"))) {
        std::fprintf(stderr, "no tools folder at %s\n", qPrintable(tools));
        return BenchBounds::kDidNotFinish;
    }
    VessoraQtTest::PrivateCups cups;
    if (!cups.start()) {
        std::fprintf(stderr, "private CUPS server: %s\n", qPrintable(cups.error()));
        return BenchBounds::kDidNotFinish;
    }
    // Named for scripts/bench, which stops it when the time limit ends this program.
    std::printf("print server: %s\n", qPrintable(cups.root()));
    std::fflush(stdout);

    std::vector<double> encoder, painting, local, full, spooling;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        UBarcode::makeDataMatrix(kDataMatrix);
        UBarcode::makeDataMatrix(kHexId);
        encoder.push_back(ms(t));

        // Painting with the PDF engine, into a file: no spooling.
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(work.path() + QStringLiteral("/local.pdf"));
            printer.setResolution(Tarn2Label::kResolutionDpi);
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            printer.setPageSize(QPageSize(QSizeF(Tarn2Label::kPageWidthMm, Tarn2Label::kPageHeightMm),
                                          QPageSize::Millimeter));
            t.restart();
            QPainter painter(&printer);
            Tarn2Label::paint(&painter, {QStringLiteral("12345"), kDataMatrix, kHexId}, Tarn2Settings(), true);
            painter.end();
            local.push_back(ms(t));
        }

        // The widget's whole print on the queue, until the backend has written the job.
        {
            mwTarn2Lbl widget;
            QList<QString> data{QStringLiteral("12345"), kHexId, QStringLiteral("false"), kDataMatrix,
                                VessoraQtTest::PrivateCups::pdfQueue()};
            widget.setPrintData(&data);
            const int before = cups.jobs().size();
            t.restart();
            if (!widget.printLabel()) {
                std::fprintf(stderr, "print failed\n");
                return BenchBounds::kDidNotFinish;
            }
            if (cups.waitForJobs(before + 1, 30000).size() <= before) {
                std::fprintf(stderr, "the job did not arrive\n");
                return BenchBounds::kDidNotFinish;
            }
            full.push_back(ms(t));
        }
        painting.push_back(local.back() - encoder.back());
        spooling.push_back(full.back() - local.back());
    }

    std::printf("Tarn2 label pair, %d runs, medians in ms\n", runs);
    std::printf("  encoder calls (2 symbols)     %8.1f\n", median(encoder));
    std::printf("  painting and PDF              %8.1f\n", median(painting));
    std::printf("  spooling to the queue         %8.1f\n", median(spooling));
    std::printf("  whole print until written     %8.1f\n", median(full));

    BenchBounds::Checks checks;
    checks.atMost("median whole print until written", median(full), kWholePrintBoundMs, "ms");
    return checks.finish();
}
