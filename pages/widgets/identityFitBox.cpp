/*
 * Asks identityFit for the misfits and, when there are some, shows one box whose headline follows
 * the first cause while the lines below cover them all.
 */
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
    // The order of the misfits matters here: only a missing or erased ID in first place selects
    // the headline that quotes no Hex ID.
    const identityFit::Cause first = misfits.first().cause;
    const bool noId = first == identityFit::Cause::NoHexId || first == identityFit::Cause::Erased;
    // A missing country table means "cannot be checked" only when it stands alone. With a second
    // misfit the ID is known not to fit, and the headline says so.
    const bool unchecked = misfits.size() == 1 && first == identityFit::Cause::NoCountryTable;
    UPromptRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Warning");
    if (noId)
        box.text = QStringLiteral("No Hex ID to program.");
    else if (unchecked)
        box.text = QStringLiteral("Hex ID %1 cannot be checked.").arg(liveCodeHexId(liveCode));
    else
        box.text = QStringLiteral("Hex ID %1 does not fit the beacon to program.")
                       .arg(liveCodeHexId(liveCode));
    box.informativeText = identityFit::linesOf(misfits).join(QLatin1Char('\n'))
        + QStringLiteral("\nNothing was written.\n")
        + identityFit::remediesOf(misfits, programmed).join(QLatin1Char('\n'));
    box.buttons = QMessageBox::Close;
    UPrompt::ask(box);
    return false;
}
