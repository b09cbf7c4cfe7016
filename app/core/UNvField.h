// One NVRAM parameter of the connected beacon's layout, with its pending and read values.
#ifndef VESSORA_UNVFIELD_H
#define VESSORA_UNVFIELD_H

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>
#include <QSharedData>
#include <QString>

// Record shared by every copy of one UNvField.
class UNvFieldData : public QSharedData
{
public:
    QString shortName;
    QString fullName;      // groups and name joined by '/', e.g. "perm/LiveCode/code"
    QString description;
    QString dataType;      // e.g. "uint16_t", "char"
    QString bufferValue;   // pending value, upper-case hex text
    QString beaconValue;   // value last read from the beacon, upper-case hex text
    int offset = 0;
    int index = 0;         // position of the field's item in the layout's tree-item list
    bool isArray = false;
    bool modified = false; // the pending value waits to be written
    // The layout's min and max of a scalar, when it gives a range (min below max).
    bool hasLimits = false;
    qint64 minValue = 0;
    qint64 maxValue = 0;
    // The window's transfer (a read, or a write it made) that last set the beacon value; 0 for
    // a value never read. Values of one transfer share its number, later transfers have higher
    // ones.
    quint64 readNumber = 0;
};

// Copies share one record: a setter called on any copy changes them all (no detaching).
//
// Hex value text: upper-case hex digits, two per byte, no "0x". A non-array field of exactly
// 2 or 4 bytes reads as a number (most significant byte first, the NVRAM holds it least
// significant first); every other field shows its bytes in NVRAM order.
class UNvField
{
public:
    // Value modes of the setters.
    enum ValueMode {
        PendingValue = 0, // sets the pending value
        BeaconValue = 1,  // sets the beacon value
        ReadValue = 2     // sets the beacon value and the pending value to it (any other mode too)
    };

    UNvField();
    UNvField(const QString &shortName, const QString &fullName, const QString &description,
             const QString &dataType, int offset, bool isArray, int index);
    UNvField(const UNvField &other);
    UNvField &operator=(const UNvField &other);
    virtual ~UNvField();

    QString shortName() const { return d->shortName; }
    QString fullName() const { return d->fullName; }
    QString description() const { return d->description; }
    QString dataType() const { return d->dataType; }
    QString bufferValue() const { return d->bufferValue; }
    QString beaconValue() const { return d->beaconValue; }
    int offset() const { return d->offset; }
    int index() const { return d->index; }
    bool isArray() const { return d->isArray; }
    bool isModified() const { return d->modified; }
    bool hasLimits() const { return d->hasLimits; }
    qint64 minValue() const { return d->minValue; }
    qint64 maxValue() const { return d->maxValue; }
    quint64 readNumber() const { return d->readNumber; }
    void setReadNumber(quint64 number) { d->readNumber = number; }

    // The layout's min and max of a scalar; a range without room (min not below max, such as
    // the built-in layout's 0 and 0) and any array's (its highest index) set no limits.
    void setLimits(qint64 min, qint64 max);

    // Pads with '0' (at the end for an array, at the front otherwise) or drops leading
    // characters until the text is `width` long.
    QString fitWidth(QString text, int width) const;

    // Removes every "0x", fits the text to the current width of the value it sets and stores
    // it by `mode`. A field never read keeps empty values.
    void setValueHex(int mode, QString hex);

    // Bytes in NVRAM order as hex value text (see above); empty for no bytes.
    QString fieldBytesToHex(const QList<quint8> &bytes) const;

    // Stores fieldBytesToHex(bytes), at its natural width, by `mode`.
    void setValueBytes(int mode, const QList<quint8> &bytes);

    // A copy with a record of its own: its setters and this field's do not reach each other.
    UNvField detached() const;

private:
    void store(int mode, const QString &text);

    QExplicitlySharedDataPointer<UNvFieldData> d;
};

// Registers "UNvField" and "QList<UNvField>" with the meta-type system. Runs at load time
// as well; calling it again is harmless.
void registerNvFieldMetaTypes();

Q_DECLARE_METATYPE(UNvField)

#endif
