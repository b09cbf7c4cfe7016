// Position editor: one position typed as "Latitude, Longitude", or the default values,
// encoded into the position fields of the location protocols.
#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <string>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

class WdgLoc : public QWidget
{
    Q_OBJECT

public:
    explicit WdgLoc(QWidget *parent = nullptr);
    ~WdgLoc() override;

    // Mode 0 standard, 1 ELT(DT) and RLS, 2 national (variant 0) or user (variant 1).
    void setEncodingMode(int mode, int variant);
    // [coarse field, offset field] of the current position in the current mode.
    QStringList positionBits();
    // Keeps the default position: the default box can no longer be changed.
    void lockDefaultPosition();

signals:
    void sigUpdate();

private slots:
    void slotPositionEntered();
    void slotDefaultPosition();

private:
    struct Form {
        QGridLayout *gridLayout_2 = nullptr;
        QLineEdit *lineCoorGPS = nullptr;
        QPushButton *pushButton = nullptr;
        QCheckBox *checkBoxDefVal = nullptr;
    };

    Form *ui;
    double latitude = 0.0;
    double longitude = 0.0;
    int mode = 0;
    int variant = 0;
    std::array<std::string, 2> result{{"", ""}};
};
