// The marine factory page: the AIS and GNSS texts of the beacon as Program leaves it.
#include "MwFactoryTab.h"

#include "beaconDataFile.h"
#include "ui_MwFactoryTab.h"

StatusTexts MwFactoryTab::statusAsProgrammed(const QString &path, const QString &zNumber,
                                             const QString &mmsi) const
{
    return programmedStatus(beaconFields, BeaconDataFile::read(path), zNumber.toInt(), mmsi,
                            {ui->aisText->text(), ui->gnssText->text()});
}

void MwFactoryTab::showStatus(const StatusTexts &status)
{
    ui->aisText->setText(status.ais);
    ui->gnssText->setText(status.gnss);
}
