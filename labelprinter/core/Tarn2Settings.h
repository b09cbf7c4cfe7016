// Placement of the Tarn2 label pair on the label stock, kept in the per-user settings file
// "PrintSettings/settingsTarn2.txt": one line "separation;x;y;ratio".
#ifndef LABELPRINTER_TARN2SETTINGS_H
#define LABELPRINTER_TARN2SETTINGS_H

#include <QString>

struct Tarn2Settings
{
    int separation = 2300; // from the left label's origin to the right one's, 0.01 mm
    int xOffset = 0;
    int yOffset = 0;
    double ratio = 1.0;

    // The file under the per-user configuration folder.
    static QString filePath();

    // Fields of text over the current values; fields missing from a short text keep them.
    void parse(const QString &text);
    // The four fields joined by ';', no line end.
    QString format() const;

    // Reads the file into this; false (values unchanged) when it does not exist or cannot
    // be read.
    bool load(const QString &path);
    // Writes the file in place (folder created); false when it cannot be written.
    bool save(const QString &path) const;
};

#endif
