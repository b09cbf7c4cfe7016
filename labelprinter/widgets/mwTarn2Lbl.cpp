/*
 * Prints a label pair whose placement (separation, offsets and ratio) the operator can adjust and
 * save. The members hold the placement used for printing, and the boxes' change signals keep them
 * in step with the form. Construction loads the saved placement, a print list fills the texts, and
 * printing hands both to the label painter.
 */
#include "mwTarn2Lbl.h"

#include "Tarn2LabelPainter.h"
#include "Tarn2Settings.h"
#include "printerChoice.h"
#include "ui_mwTarn2Lbl.h"

#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>

mwTarn2Lbl::mwTarn2Lbl(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::mwTarn2Lbl)
    , xOffset(0)
    , yOffset(0)
    , separation(0)
    , ratio(1.0)
{
    ui->setupUi(this);
    connect(ui->saveButton, &QPushButton::clicked, this, &mwTarn2Lbl::slotSavePos);
    connect(ui->doubleRatioBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &mwTarn2Lbl::slotRatio);
    connect(ui->horizontalBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &mwTarn2Lbl::slotXPos);
    connect(ui->verticalBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &mwTarn2Lbl::slotYPos);
    connect(ui->separationBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &mwTarn2Lbl::slotSeparLabel);
    // The members start from the form's own values, so a missing settings file leaves these in
    // force; the ratio starts from 1.0 instead. The signals are connected before the settings are
    // read so that the boxes can correct the members.
    separation = ui->separationBox->value();
    xOffset = ui->horizontalBox->value();
    yOffset = ui->verticalBox->value();
    readPrintSettings();
    ui->advanceBox->setChecked(false);
}

mwTarn2Lbl::~mwTarn2Lbl()
{
    delete ui;
}

void mwTarn2Lbl::readPrintSettings()
{
    const QString path = Tarn2Settings::filePath();
    Tarn2Settings settings;
    // The settings start from the current placement, and the members take the result only when the
    // load succeeds.
    settings.separation = separation;
    settings.xOffset = xOffset;
    settings.yOffset = yOffset;
    settings.ratio = ratio;
    if (QFileInfo::exists(path)) {
        if (settings.load(path)) {
            separation = settings.separation;
            xOffset = settings.xOffset;
            yOffset = settings.yOffset;
            ratio = settings.ratio;
        } else {
            qDebug().noquote() << QStringLiteral("DLL FGB Widget: ") + path + QStringLiteral(" not readable");
        }
    } else {
        qDebug().noquote() << QStringLiteral("DLL FGB Widget: ") + path + QStringLiteral(" not found");
    }
    // A box that clamps or rounds its value hands the shown value back to the member.
    ui->separationBox->setValue(separation);
    ui->horizontalBox->setValue(xOffset);
    ui->verticalBox->setValue(yOffset);
    ui->doubleRatioBox->setValue(ratio);
}

bool mwTarn2Lbl::setPrintData(QList<QString> *printData)
{
    if (!printData)
        return false;
    // value() gives an empty text past the end of the list, so a short list needs no size check,
    // and a missing third entry unchecks the K7M box.
    ui->serialEdit->setText(printData->value(0));
    ui->hexEdit->setText(printData->value(1));
    ui->K7MBox->setChecked(printData->value(2) == QLatin1String("true"));
    ui->partEdit->setText(printData->value(3));
    printerName = printData->value(4);
    ui->serialEdit->setReadOnly(true);
    ui->hexEdit->setReadOnly(true);
    ui->K7MBox->setEnabled(false);
    return true;
}

bool mwTarn2Lbl::printLabel()
{
    // The painter gets the texts by position: serial number, Data Matrix text, hex ID. This
    // differs from the print list, where the hex ID comes second. A fourth item is present only
    // for K7M.
    QStringList items{ui->serialEdit->text(), ui->partEdit->text(), ui->hexEdit->text()};
    if (ui->K7MBox->isChecked())
        items << QStringLiteral("K7M");
    return drawLabels(items);
}

bool mwTarn2Lbl::drawLabels(const QStringList &items)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(&printer, printerName, this))
        return false;
    // The page is set after the dialog, so these values override a paper or resolution chosen
    // there, and before the painter begins.
    printer.setResolution(Tarn2Label::kResolutionDpi);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageSize(QPageSize(QSizeF(Tarn2Label::kPageWidthMm, Tarn2Label::kPageHeightMm),
                                  QPageSize::Millimeter));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) {
        qDebug() << "mwTarn2Lbl: cannot print on" << printer.printerName();
        return false;
    }
    Tarn2Settings placement;
    placement.separation = separation;
    placement.xOffset = xOffset;
    placement.yOffset = yOffset;
    placement.ratio = ratio;
    // Outlines are asked for when the printer name contains "pdf" in any case, so "Office-PDF"
    // gets them.
    const bool outlines = printer.printerName().contains(QLatin1String("pdf"), Qt::CaseInsensitive);
    Tarn2Label::paint(&painter, items, placement, outlines);
    painter.end();
    return true;
}

// Each line is a key, a comma and a value. The name is everything after the first comma, so
// "Printer,Room, 2" gives "Room, 2". "Tarn2Pos,4x10x20" gives separation 4, x offset 10 and y
// offset 20.
void mwTarn2Lbl::slotUserPrinter(QList<QString> lines)
{
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("Printer")))
            printerName = line.section(QLatin1Char(','), 1);
        if (line.contains(QLatin1String("Tarn2Pos"))) {
            const QStringList parts = line.section(QLatin1Char(','), 1).split(QLatin1Char('x'));
            // An incomplete position is skipped whole; a part that is not a number reads as 0.
            if (parts.size() < 3)
                continue;
            separation = parts.at(0).toInt();
            xOffset = parts.at(1).toInt();
            yOffset = parts.at(2).toInt();
            ui->horizontalBox->setValue(xOffset);
            ui->verticalBox->setValue(yOffset);
        }
    }
}

// Writes the shown values to the same path the constructor reads, so they return when the widget
// is next created.
void mwTarn2Lbl::slotSavePos()
{
    Tarn2Settings settings;
    settings.separation = ui->separationBox->value();
    settings.xOffset = ui->horizontalBox->value();
    settings.yOffset = ui->verticalBox->value();
    settings.ratio = ui->doubleRatioBox->value();
    if (settings.save(Tarn2Settings::filePath())) {
        QMessageBox::information(nullptr, QString(), QStringLiteral("Settings have been saved"));
    } else {
        qWarning().noquote() << "mwTarn2Lbl: cannot write" << Tarn2Settings::filePath();
        QMessageBox::warning(nullptr, QStringLiteral("Warning"), QStringLiteral("Settings could not be saved"));
    }
}

// Printing reads the members, not the boxes, so this slot and the three below must store every
// change.
void mwTarn2Lbl::slotRatio(double value)
{
    ratio = value;
}

void mwTarn2Lbl::slotXPos(int value)
{
    xOffset = value;
}

void mwTarn2Lbl::slotYPos(int value)
{
    yOffset = value;
}

void mwTarn2Lbl::slotSeparLabel(int value)
{
    separation = value;
}
