#include "identityFitBox.h"
#include "UPrompt.h"
#include "liveCode.h"

bool identityFitsWrite(const QString &liveCode, const QString &recordedHexId,
                       const identityFit::Programmed &programmed)
{
    const QString hexId = liveCodeHexId(liveCode);
    const QStringList misfits = identityFit::writeMisfits(hexId, recordedHexId, programmed);
    if (misfits.isEmpty())
        return true;
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.text = identityFit::carriedIdentity(hexId).valid
                   ? QStringLiteral("Hex ID %1 does not fit the beacon to program.").arg(hexId)
                   : QStringLiteral("No Hex ID to program.");
    box.informativeText = misfits.join(QLatin1Char('\n'))
        + QStringLiteral("\nNothing was written: choose the product that fits, or generate the "
                         "Hex ID again.");
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
    return false;
}
