// Derived product facts over a catalogue reader of its own.
#ifndef LABELPRINTER_UPRODINFO_H
#define LABELPRINTER_UPRODINFO_H

#include <QStringList>
#include <QWidget>

inline namespace labelprinter {

class UProdSql;

class UProdInfo : public QWidget
{
    Q_OBJECT

public:
    explicit UProdInfo(QWidget *parent = nullptr);
    ~UProdInfo() override;

    QStringList brandList();
    QStringList brandsOfProject(const QString &project);
    QStringList brandsOfType(const QString &beaconType);
    QStringList productsOfTypeAndBrand(const QString &beaconType, const QString &brand);
    QStringList brandProducts(const QString &brand);
    // EUNotifiedBody when BodyMark is exactly "WHEELMARK", else empty.
    QString notifiedBody(const QString &product);
    QString zNumberText(const QString &product);
    QString partNumber(const QString &product);
    QString ean(const QString &product);
    QString upca(const QString &product);
    int batteryYears(const QString &product);
    bool hasAis(const QString &product);
    bool hasAutoRelease(const QString &product);
    // The TAC covering the serial number: entry serial / 16384 of the TAC list, or empty.
    QString tacForSerial(const QString &product, int serialNumber);
    QStringList productsOfZNumberAndBrand(const QString &zNumberText, const QString &brand);
    QStringList productsByRelease(const QString &zNumberText, const QString &brand, bool autoRelease,
                                  bool byZNumber);

private:
    UProdSql *prodSql;
};

// The TAC of the serial number's block (serialTac::tacOfSerial); empty when none covers it.
QString tacOfSerial(const QStringList &tacList, int serialNumber);
// The TAC printed beside a label's "Z-serial" field: tacOfSerial of the number after the
// field's last '-' (the first entry when that is no number).
QString tacOfSerialField(const QStringList &tacList, const QString &serialField);
// Whether a label of this TAC list may print for the serial field: a list without any TAC (an
// empty TAC cell) prints none, one with TACs must cover the serial's block.
bool tacListCoversSerialField(const QStringList &tacList, const QString &serialField);

} // namespace labelprinter

#endif
