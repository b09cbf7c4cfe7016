// Reads NVRAM layouts with the program's layout parser: the sample layout, and layouts whose
// groups nest deeper and deeper (the time must grow with the file, not with its square).
//
//   layout_parse_bench [depth]     (default 20000 nested groups, about 140 KB)
#include "bench_bounds.h"
#include "nvLayoutModel.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
const double kDeepestBoundMs = 1000;

double parseMs(const QByteArray &xml, int *fieldCount)
{
    QElapsedTimer timer;
    timer.start();
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    QList<UNvField> fields;
    const QList<NvLayoutItem> items = readNvLayoutItems(&buffer, fields);
    *fieldCount = fields.size();
    return timer.nsecsElapsed() / 1e6;
}

QByteArray nested(int depth)
{
    QByteArray xml = "<menuset><s_nvram_parameter>";
    for (int i = 0; i < depth; ++i)
        xml += "<g>";
    xml += "<p offset=\"1\" array=\"no\" datatype=\"uint8_t\"/>";
    for (int i = 0; i < depth; ++i)
        xml += "</g>";
    return xml + "</s_nvram_parameter></menuset>";
}
}

int main(int argc, char **argv)
{
    const int depth = argc > 1 ? std::atoi(argv[1]) : 20000;

    QFile sample(QStringLiteral(BENCH_LAYOUT));
    if (!sample.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", BENCH_LAYOUT);
        return BenchBounds::kDidNotFinish;
    }
    int sampleFields = 0;
    const QByteArray sampleXml = sample.readAll();
    const double sampleMs = parseMs(sampleXml, &sampleFields);
    std::printf("sample layout: %d bytes, %d parameters, %.2f ms\n", int(sampleXml.size()),
                sampleFields, sampleMs);

    // Each step doubles the depth: a parser linear in the file doubles its time too.
    double last = 0;
    int deepest = 0;
    for (int d = depth / 8; d <= depth; d *= 2) {
        deepest = d;
        const QByteArray xml = nested(d);
        int fields = 0;
        const double ms = parseMs(xml, &fields);
        std::printf("%6d nested groups: %7d bytes, %8.2f ms%s\n", d, int(xml.size()), ms,
                    last > 0 ? qPrintable(QStringLiteral(", x%1 on half the depth").arg(ms / last, 0, 'f', 1))
                             : "");
        last = ms;
    }
    BenchBounds::Checks checks;
    checks.holds("the sample layout's parameters read", sampleFields > 0);
    const std::string figure = std::to_string(deepest) + " nested groups";
    checks.atMost(figure.c_str(), last, kDeepestBoundMs, "ms");
    return checks.finish();
}
