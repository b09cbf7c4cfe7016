// Lumo rear label (print kind 7): one upside-down label per page, optionally over a background
// picture of the model.
#ifndef LABELPRINTER_MWLUMOREAR_H
#define LABELPRINTER_MWLUMOREAR_H

#include "LumoLabelBase.h"

#include <QRectF>

class MwLumoRear : public LumoLabelBase
{
    Q_OBJECT

public:
    // printedData is not used by this kind.
    MwLumoRear(QWidget *parent, QList<QString> *printedData);

protected:
    void setUpPage(QPrinter *printer) override;
    void paintLabel(QPainter *painter) override;

private:
    void drawRearLabel(QPainter *painter, QRectF area);
};

#endif
