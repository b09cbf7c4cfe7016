#include "PrintKinds.h"

#include "LabelPrinterInterface.h"

// Widgets of the kinds, one include each.

namespace {

// Indexed by PrintKind. A kind whose widget is not built yet has only its title.
const PrintKindEntry kKinds[kPrintKindCount] = {
    /* PrintCordaBoxLabel */ {"Print Corda Labels", nullptr, nullptr, nullptr},
    /* PrintLumoFrontLabel */ {"Print Lumo Labels", nullptr, nullptr, nullptr},
    /* PrintTarn2LabelPair */ {"Print Selka Labels", nullptr, nullptr, nullptr},
    /* PrintWarrantyForm */ {"Print Warranty Form", nullptr, nullptr, nullptr},
    /* PrintProgCertificate */ {"Print Programming Certificate", nullptr, nullptr, nullptr},
    /* PrintShoreMaintenance */ {"Print Shore Based Maintenance", nullptr, nullptr, nullptr},
    /* PrintFactoryProgRecord */ {"Print Factory Programming Form", nullptr, nullptr, nullptr},
    /* PrintLumoRearLabel */ {nullptr, nullptr, nullptr, nullptr},
};

} // namespace

const PrintKindEntry *printKindEntry(unsigned kind)
{
    return kind < kPrintKindCount ? &kKinds[kind] : nullptr;
}
