// Lumo front label (print kind 1): one sheet with two front panels and eight registration
// cards under them.
#ifndef LABELPRINTER_MWLUMOLABEL_H
#define LABELPRINTER_MWLUMOLABEL_H

#include "LumoLabelBase.h"

#include <QFont>

class MwLumoLabel : public LumoLabelBase
{
    Q_OBJECT

public:
    // printedData is not used by this kind.
    MwLumoLabel(QWidget *parent, QList<QString> *printedData);

    // The wrapped registration text of a country code.
    static QString registrationText(int mid);

protected:
    void setUpPage(QPrinter *printer) override;
    void paintLabel(QPainter *painter) override;

private:
    void drawFrontLabel(QPainter *painter, double x, double y);
    void drawFrontFrame(QPainter *painter, double x, double y);
    void drawRegistrationCard(QPainter *painter, double x, double y, double width, double height);

    QFont code39Font;
};

#endif
