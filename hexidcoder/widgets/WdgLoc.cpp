/*
 * Lets the operator type one position or keep the default values, and encodes it on request. The
 * button parses the text into latitude and longitude, while the check box decides whether
 * positionBits() asks for the default encoding instead. Both emit sigUpdate so that a listener can
 * fetch the bits again. The encoding depends on setEncodingMode(), which has to be called before
 * the bits are read unless mode 0, variant 0 is wanted.
 */
#include "WdgLoc.h"

#include "FgbPosition.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

WdgLoc::WdgLoc(QWidget *parent) : QWidget(parent), ui(new Form)
{
    setObjectName(QStringLiteral("WdgLoc"));
    setWindowTitle(QStringLiteral("Form"));
    ui->gridLayout_2 = new QGridLayout(this);
    ui->gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    // The editor sits in a low fixed box: its rows take the box's margins only.
    ui->gridLayout_2->setContentsMargins(0, 0, 0, 0);
    ui->gridLayout_2->setVerticalSpacing(2);

    ui->lineCoorGPS = new QLineEdit(this);
    ui->lineCoorGPS->setObjectName(QStringLiteral("lineCoorGPS"));
    // Matches the default box, which is checked below before its signal is connected, so
    // slotDefaultPosition() does not run to set this.
    ui->lineCoorGPS->setEnabled(false);
    ui->lineCoorGPS->setMinimumHeight(23);
    ui->lineCoorGPS->setAlignment(Qt::AlignCenter);
    ui->lineCoorGPS->setWhatsThis(
        QStringLiteral("<html><head/><body><p>Latitude, Longitude</p></body></html>"));
    ui->lineCoorGPS->setText(QStringLiteral("+00.0000,+00.0000"));
    ui->gridLayout_2->addWidget(ui->lineCoorGPS, 1, 0);

    ui->pushButton = new QPushButton(tr("Decode Location"), this);
    ui->pushButton->setObjectName(QStringLiteral("pushButton"));
    ui->pushButton->setMinimumHeight(23);
    ui->gridLayout_2->addWidget(ui->pushButton, 1, 1);

    ui->checkBoxDefVal = new QCheckBox(tr("Default Values"), this);
    ui->checkBoxDefVal->setObjectName(QStringLiteral("checkBoxDefVal"));
    ui->checkBoxDefVal->setChecked(true);
    ui->gridLayout_2->addWidget(ui->checkBoxDefVal, 2, 0);

    ui->gridLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding),
                              3, 0, 1, 2);
    setTabOrder(ui->checkBoxDefVal, ui->lineCoorGPS);

    connect(ui->pushButton, SIGNAL(clicked(bool)), this, SLOT(slotPositionEntered()));
    connect(ui->checkBoxDefVal, SIGNAL(stateChanged(int)), this, SLOT(slotDefaultPosition()));
}

// Frees only the struct of pointers; the controls are children of this widget and Qt deletes them
// with it.
WdgLoc::~WdgLoc()
{
    delete ui;
}

// Emits no signal, so the caller must fetch positionBits() again after a change of mode.
void WdgLoc::setEncodingMode(int m, int v)
{
    mode = m;
    variant = v;
}

QStringList WdgLoc::positionBits()
{
    fgb::encodePosition(latitude, longitude, mode, variant, ui->checkBoxDefVal->isChecked(), result);
    return {QString::fromStdString(result[0]), QString::fromStdString(result[1])};
}

// Leaves the state of the box as it is, so this must be called while the box is still checked.
void WdgLoc::lockDefaultPosition()
{
    ui->checkBoxDefVal->setEnabled(false);
}

void WdgLoc::slotPositionEntered()
{
    const QString text = ui->lineCoorGPS->text().toUpper();
    ui->lineCoorGPS->setText(text);
    // Parsing goes into copies, so a rejected entry leaves the last good position in place.
    double lat = latitude;
    double lon = longitude;
    if (fgb::parsePositionEntry(text.toStdString(), &lat, &lon) == fgb::PositionEntry::Ok) {
        latitude = lat;
        longitude = lon;
    } else {
        QMessageBox box;
        box.setText(QString::fromUtf8("Le système de coordonnées n'est pas défini"));
        box.exec();
    }
    // Emitted after a rejected entry too, once the message is closed; the bits then still describe
    // the previous position.
    emit sigUpdate();
}

void WdgLoc::slotDefaultPosition()
{
    ui->lineCoorGPS->setEnabled(!ui->checkBoxDefVal->isChecked());
    emit sigUpdate();
}
