#include "identityFitBox.h"
#include "UPrompt.h"
#include "liveCode.h"

bool identityFitsWrite(const QString &liveCode, const QString &recordedHexId,
                       const identityFit::Programmed &programmed)
{
    const QList<identityFit::Misfit> misfits =
        identityFit::writeMisfits(liveCode, recordedHexId, programmed);
    if (misfits.isEmpty())
        return true;
    const bool noId = misfits.first().cause == identityFit::Cause::NoHexId
        || misfits.first().cause == identityFit::Cause::Erased;
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    box.text = noId ? QStringLiteral("No Hex ID to program.")
                    : QStringLiteral("Hex ID %1 does not fit the beacon to program.")
                          .arg(liveCodeHexId(liveCode));
    box.informativeText = identityFit::linesOf(misfits).join(QLatin1Char('\n'))
        + QStringLiteral("\nNothing was written.\n")
        + identityFit::remediesOf(misfits, programmed).join(QLatin1Char('\n'));
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
    return false;
}
