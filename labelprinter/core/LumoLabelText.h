// Texts and geometry of the Lumo front and rear labels that need no widget.
#pragma once

#include <QString>
#include <QTransform>

namespace lumo {

// Folder of the registration texts, relative to the working directory.
extern const char kRegistrationFolder[];

// Cuts text into slices of 20 UTF-16 units and turns the last blank of each slice into a line
// feed; slices without a blank stay as they are.
QString wrapRegistrationText(const QString &text);

// The wrapped text of <folder>/<mid>.txt, or of <folder>/default.txt when that file does not
// exist: its bytes up to the first NUL as UTF-8. Empty when no file can be read.
QString registrationText(int mid);

// The year of a battery entry: "20" put in front of a two-character text.
QString fullBatteryYear(const QString &year);
// Battery expiry as printed: month, '/', full year ("03", "28" -> "03/2028").
QString batteryText(const QString &month, const QString &year);
// Battery expiry from the form's boxes: two-digit month, '/', four-digit year.
QString batteryText(int month, int year);

// Sheet row that the portrait turn puts at the page's left edge.
constexpr int kPortraitTurn = 1747;

// Painter transform of the front sheet: scale by ratio; in portrait the landscape sheet is
// turned to run down the page, a sheet point (x, y) landing at ratio * (kPortraitTurn - y, x).
QTransform frontSheetTransform(double ratio, bool portrait);
// Painter transform of the rear label: scale by ratio, turn by 180 degrees, move by
// (xOffset - 300, yOffset - 900).
QTransform rearLabelTransform(double ratio, int xOffset, int yOffset);

} // namespace lumo
