// Layout inspection tool for the encoder widget (not a test): builds the widget from
// libHexIdCoder.so, walks every page and every radio-button choice of its pages, reports
// controls that are squashed, cut by their parent or overlapping a sibling, and saves a grab of
// each state that shows a fault (or of every state with --all).
//
//   coder_screenshot OUTDIR [--all] [--std-png FILE] [--font "Family,points"]
//
// Run it under a real X server (xvfb-run -a) to see the fonts of the desktop.
#include "coder_host.h"
#include "coder_layout_check.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>

using namespace CoderTest;

namespace {

// Walks the encoder through its states and counts what the layout check finds. host and frame are
// borrowed and must be set before the first shoot, since neither is checked for null.
struct Run {
    Host *host = nullptr;
    QWidget *frame = nullptr;
    QString outDir;
    bool all = false;
    int faults = 0;
    int states = 0;

    void settle() { LayoutCheck::settleAtLeastSize(frame); }

    void shoot(const QString &name)
    {
        // Geometry is measured only after the layouts have settled; a click just before this may
        // still have layout requests waiting.
        settle();
        ++states;
        const QByteArray traced = qgetenv("TRACE_WIDGET");
        // With TRACE_WIDGET set to an object name, prints the geometry of that widget and of each
        // parent up to the window, which shows at what level room is lost.
        if (!traced.isEmpty())
            if (QWidget *t = host->coder->findChild<QWidget *>(QString::fromLatin1(traced)); t && t->isVisibleTo(host->coder))
                for (QWidget *w = t; w; w = w->parentWidget())
                    std::printf("  %s %s: at %d,%d size %dx%d hint %dx%d min %dx%d max %dx%d\n", qPrintable(name),
                                qPrintable(w->objectName()), w->x(), w->y(), w->width(), w->height(), w->sizeHint().width(),
                                w->sizeHint().height(), w->minimumWidth(), w->minimumHeight(),
                                w->maximumWidth(), w->maximumHeight());
        const QStringList problems = LayoutCheck::inspect(host->coder);
        for (const QString &p : problems)
            std::printf("%s: %s\n", qPrintable(name), qPrintable(p));
        // Counts problems, not states, so one state can add several and the total may exceed the
        // number of states.
        faults += problems.size();
        if (all || !problems.isEmpty())
            host->coder->grab().save(outDir + "/" + name + ".png");
    }

    QAbstractButton *button(const QString &name) const
    {
        return host->coder->findChild<QAbstractButton *>(name);
    }

    bool usable(QAbstractButton *b) const
    {
        // isVisibleTo asks whether the button would show if the coder widget did, so a button on a
        // hidden page is refused. The null test lets callers pass the result of a failed search.
        return b && b->isVisibleTo(host->coder) && b->isEnabled();
    }

    void choose(const QString &name)
    {
        QAbstractButton *b = button(name);
        // A click runs the same handlers as a user's click. A button already checked is left
        // alone, since clicking could switch a checkable button off again.
        if (usable(b) && !b->isChecked())
            b->click();
    }

    // Each item of every visible combo box of the page, then back to the first item.
    void walkCombos(QWidget *page, const QString &tag)
    {
        for (QComboBox *c : page->findChildren<QComboBox *>()) {
            if (!c->isVisibleTo(host->coder) || !c->isEnabled())
                continue;
            const int kept = c->currentIndex();
            for (int i = 0; i < c->count(); ++i) {
                // The caller has already shot the state with this item, so only the others are
                // visited.
                if (i == kept)
                    continue;
                c->setCurrentIndex(i);
                shoot(tag + "_" + c->objectName() + QString::number(i));
            }
            c->setCurrentIndex(kept);
        }
    }

    // Every radio button of the page under each choice of its first group.
    void walkPage(const QString &tag, const char *pageType, const char *firstGroup)
    {
        choose(QLatin1String(pageType));
        QWidget *page = nullptr;
        // Pages are direct children of the coder widget, and two of them are searched for under
        // the same group name, "boxBeacon". Visibility after the click above is what picks the
        // right one.
        for (QWidget *w : host->coder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(host->coder) && w->metaObject()->className() != QByteArray("QGroupBox")
                && w->findChild<QGroupBox *>(QLatin1String(firstGroup)))
                page = w;
        if (!page) {
            std::printf("%s: page not selectable\n", qPrintable(tag));
            return;
        }
        auto *group = page->findChild<QGroupBox *>(QLatin1String(firstGroup));
        // Names are kept instead of pointers, and each button is looked up again and tested just
        // before its click, because an earlier choice may have hidden or disabled it.
        QStringList firsts;
        for (QRadioButton *r : group->findChildren<QRadioButton *>())
            firsts << r->objectName();
        for (const QString &first : firsts) {
            QAbstractButton *b = button(first);
            if (!usable(b))
                continue;
            // Clicked even if already checked, because this state still has to be shot.
            b->click();
            shoot(tag + "_" + first);
            walkCombos(page, tag + "_" + first);
            // Gathered after the click on the first group; that group's own buttons are left out,
            // as the outer loop covers them.
            QStringList others;
            for (QRadioButton *r : page->findChildren<QRadioButton *>())
                if (!group->isAncestorOf(r))
                    others << r->objectName();
            for (const QString &other : others) {
                QAbstractButton *o = button(other);
                // A checked button is skipped because its state is on screen already. Choices are
                // not reset between clicks, so each state builds on the one before and not every
                // combination is visited.
                if (!usable(o) || o->isChecked())
                    continue;
                o->click();
                shoot(tag + "_" + first + "_" + other);
                walkCombos(page, tag + "_" + first + "_" + other);
            }
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: coder_screenshot OUTDIR [--all] [--std-png FILE] [--font FONT]\n");
        return 2;
    }
    // Paths are made absolute before TempWorkDir changes the current directory; a relative one
    // would otherwise end up in the temporary folder and vanish with it. The same goes for the
    // --std-png file.
    const QString outDir = QDir(args.at(1)).absolutePath();
    QDir().mkpath(outDir);
    QString stdPng;
    const int stdAt = args.indexOf(QStringLiteral("--std-png"));
    if (stdAt > 0 && stdAt + 1 < args.size())
        stdPng = QFileInfo(args.at(stdAt + 1)).absoluteFilePath();

    const int fontAt = args.indexOf(QStringLiteral("--font"));
    if (fontAt > 0 && fontAt + 1 < args.size()) {
        QFont font;
        font.fromString(args.at(fontAt + 1));
        // Set before any widget exists, so the size hints are computed with this font from the
        // start.
        QApplication::setFont(font);
    }

    // Has to come before the library is loaded and the widget built, so that both see the private
    // HOME and the copied country table. Declared ahead of host, it is also destroyed after it.
    TempWorkDir work;
    if (!work.setUp()) {
        std::fprintf(stderr, "cannot prepare a working directory\n");
        return 1;
    }
    Library lib;
    QString error;
    if (!lib.load(&error)) {
        std::fprintf(stderr, "cannot load the coder library: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("platform %s, style %s, font %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(app.style()->objectName()), qPrintable(app.font().toString()));

    // Host keeps a reference to lib, so lib must outlive it.
    Host host(lib);
    // settleAtLeastSize uses the window's layout without a null check, so it must exist before the
    // first shoot.
    auto *layout = new QVBoxLayout(&host.window);
    host.build();
    layout->addWidget(host.coder);
    // Not mapped: sizes apply at once, without a round trip to the window system.
    host.window.setAttribute(Qt::WA_DontShowOnScreen);
    host.window.show();

    Run run;
    run.host = &host;
    run.frame = &host.window;
    run.outDir = outDir;
    run.all = args.contains(QStringLiteral("--all"));

    // A country chosen, as the page is usually seen.
    if (auto *mid = host.coder->findChild<QSpinBox *>(QStringLiteral("spinBoxMID")))
        mid->setValue(257);
    run.shoot(QStringLiteral("std_long_default"));
    // With GROUPDUMP set, prints the size and margins of the group boxes in this first state.
    if (qEnvironmentVariableIsSet("GROUPDUMP"))
        for (QGroupBox *g : host.coder->findChildren<QGroupBox *>()) {
            const QMargins m = g->contentsMargins();
            std::printf("%s %dx%d margins %d %d %d %d\n", qPrintable(g->objectName()), g->width(),
                        g->height(), m.left(), m.top(), m.right(), m.bottom());
        }
    if (!stdPng.isEmpty())
        host.coder->grab().save(stdPng);

    // Each page is walked once per message length, and the length goes into the tag so the second
    // round does not overwrite the first one's pictures.
    for (const char *size : {"radioButtonLONG", "radioButtonSHORT"}) {
        run.choose(QLatin1String(size));
        const QString s = QLatin1String(size) == QLatin1String("radioButtonLONG") ? "long" : "short";
        run.walkPage("std_" + s, "radioButtonSTD", "boxBeacon");
        run.walkPage("nat_" + s, "radioButtonNAT", "boxBeacon");
        run.walkPage("user_" + s, "radioButtonUSER", "groupBoxBeacon");
        run.walkPage("test_" + s, "radioButtonTEST", "groupBox");
    }
    std::printf("%d states, %d faults\n", run.states, run.faults);
    // A fixed 3 instead of the count: an exit status usually keeps 8 bits, so 256 faults would
    // read as success. 1 means the setup failed and 2 a missing argument.
    return run.faults ? 3 : 0;
}
