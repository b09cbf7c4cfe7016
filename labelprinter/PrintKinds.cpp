/*
 * Ties a print kind number to a title and the three functions that build, fill and print its
 * widget, so the widget can be handled through a plain QWidget pointer. The table is positional: a
 * row's place must equal its PrintKind value, and the compiler does not check the names written
 * beside the rows. The fill and print adapters cast without a check, so they must be given a
 * widget that the same row's create made. The rows for kinds 0, 3 and 4 hand the printed list on
 * to their widget; the other rows drop it.
 */
#include "PrintKinds.h"

#include "LabelPrinterInterface.h"

// Widgets of the kinds, one include each.
#include "MwCordaLbl.h"
#include "MwFactProg.h"
#include "MwLumoLabel.h"
#include "MwLumoRear.h"
#include "MwShoreForm.h"
#include "mwProgCertForm.h"
#include "mwWarrantyForm.h"
#include "mwTarn2Lbl.h"

namespace {

// Indexed by PrintKind. A kind whose widget is not built yet has only its title.
const PrintKindEntry kKinds[kPrintKindCount] = {
    /* PrintCordaBoxLabel */ {"Print Corda Labels",
        [](QWidget *parent, QList<QString> *printed) -> QWidget * { return new MwCordaLbl(parent, printed); },
        fillWidget<MwCordaLbl>, printLabelOf<MwCordaLbl>},
    /* PrintLumoFrontLabel */ {"Print Lumo Labels",
        [](QWidget *parent, QList<QString> *) -> QWidget * { return new MwLumoLabel(parent, nullptr); },
        fillWidget<MwLumoLabel>, printLabelOf<MwLumoLabel>},
    /* PrintTarn2LabelPair */ {"Print Selka Labels",
        [](QWidget *parent, QList<QString> *) -> QWidget * { return new mwTarn2Lbl(parent); },
        fillWidget<mwTarn2Lbl>, printLabelOf<mwTarn2Lbl>},
    /* PrintWarrantyForm */ {"Print Warranty Form",
        [](QWidget *parent, QList<QString> *printed) -> QWidget * { return new mwWarrantyForm(parent, printed); },
        fillWidget<mwWarrantyForm>, printFormOf<mwWarrantyForm>},
    /* PrintProgCertificate */ {"Print Programming Certificate",
        [](QWidget *parent, QList<QString> *printed) -> QWidget * { return new mwProgCertForm(parent, printed); },
        fillWidget<mwProgCertForm>, printFormOf<mwProgCertForm>},
    /* PrintShoreMaintenance */ {"Print Shore Based Maintenance",
        [](QWidget *parent, QList<QString> *) -> QWidget * { return new MwShoreForm(parent); },
        fillWidget<MwShoreForm>, printFormOf<MwShoreForm>},
    /* PrintFactoryProgRecord */ {"Print Factory Programming Form",
        [](QWidget *parent, QList<QString> *) -> QWidget * { return new MwFactProg(parent, nullptr); },
        fillWidget<MwFactProg>, printLabelOf<MwFactProg>},
    /* PrintLumoRearLabel */ {nullptr,
        [](QWidget *parent, QList<QString> *) -> QWidget * { return new MwLumoRear(parent, nullptr); },
        fillWidget<MwLumoRear>, printLabelOf<MwLumoRear>},
};

} // namespace

const PrintKindEntry *printKindEntry(unsigned kind)
{
    // Kind 7 gives the last row and 8 gives null. Because the parameter is unsigned, a negative
    // number passed in turns into a very large one and gives null too.
    return kind < kPrintKindCount ? &kKinds[kind] : nullptr;
}
