/*
 * Paints one label as five centred text bands in a 273 x 455 area. Page set-up chooses the paper
 * first; painting then sets the transform, draws the optional model picture and writes the bands
 * over it. The texts are read from the form and the product catalogue at paint time.
 */
#include "MwLumoRear.h"
#include "ui_LumoLabelForm.h"

#include "LabelData.h"
#include "LumoLabelText.h"
#include "UProdInfo.h"
#include "UProdSql.h"

#include <QPainter>
#include <QPrinter>

MwLumoRear::MwLumoRear(QWidget *parent, QList<QString> *)
    : LumoLabelBase(parent, "MwLumoRear", "MwLumoRearForm", 0, 0, 1.0)
{
}

// Other paper choices leave the page size the printer already has.
void MwLumoRear::setUpPage(QPrinter *printer)
{
    // "A4" selects the label's own page.
    if (ui->paperSizeBox->currentText() == QLatin1String("A4"))
        printer->setPageSize(QPageSize(QSizeF(26, 76), QPageSize::Millimeter, QStringLiteral("Tessary"),
                                       QPageSize::FuzzyMatch));
}

void MwLumoRear::paintLabel(QPainter *painter)
{
    // This replaces the painter's earlier transform and must come first, since picture and text
    // are both placed in its coordinates.
    painter->setTransform(lumo::rearLabelTransform(m_ratio, m_xOffset, m_yOffset));
    if (ui->checkBoxBorder->isChecked()) {
        const QImage background(QStringLiteral("./images/%1_background.png").arg(ui->lineEditModelNbr->text()));
        // A model number without a readable picture gives a null image, and the label prints
        // without it.
        if (!background.isNull())
            painter->drawImage(QPoint(m_xOffset, m_yOffset), background);
    }
    drawRearLabel(painter, QRectF(m_xOffset, m_yOffset, 273, 455));
}

void MwLumoRear::drawRearLabel(QPainter *painter, QRectF area)
{
    const int x = int(area.left());
    const int y = int(area.top());
    const QString name = product();
    const QString message = ui->lineEditHexId->text();
    const bool unprogrammed = ui->progBox->isChecked();
    // The top is counted from y; weight 75 is bold, 50 normal.
    auto text = [&](int top, int height, int points, bool bold, bool underline, const QString &s) {
        QFont font(QStringLiteral("Arial"), points, bold ? 75 : 50, false);
        font.setUnderline(underline);
        painter->setFont(font);
        painter->drawText(QRect(x, y + top, 273, height), Qt::AlignCenter, s);
    };

    text(0, 30, 6, true, true, QStringLiteral("REGISTRATION"));
    text(30, 255, 5, false, false,
         unprogrammed ? registrationNotice() : lumo::registrationText(lbl::midFromHexId(message)));
    text(255, 56, 6, true, false,
         unprogrammed ? QStringLiteral("UIN\r\nUNPROGRAMMED") : lbl::hexIdFromMessage(message));
    // One arg call fills the four markers in a single pass, so a percent sign inside a value is
    // not expanded again. %3, printed first, is the third argument.
    text(311, 98, 5, false, false,
         QStringLiteral("TAC:%3/Z%4/Cat2\r\n%2\r\nSN: %1")
             .arg(ui->lineEditSerialNb->text(), prodSql->getPartNumber(name),
                  tacOfSerialField(prodSql->getTacList(name), ui->lineEditSerialNb->text()),
                  QString::number(prodSql->getZNumber(name))));
    text(409, 43, 6, true, false, QStringLiteral("BATTERY: %1").arg(batteryText()));
}
