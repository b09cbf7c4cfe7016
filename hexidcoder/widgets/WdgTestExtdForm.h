// Controls of the two test-protocol PDF-2 editors (test user protocol, orbitography):
// a position source group above a six-bit data group.
#pragma once

#include <QString>

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;

struct WdgTestExtdForm {
    struct Names {
        const char *object;
        const char *sourceGroup;
        const char *internalButton;
        const char *externalButton;
        const char *dataGroup;
        const char *dataTitle;
        const char *dataEdit;
        int width;
        int height;
    };

    QVBoxLayout *verticalLayout = nullptr;
    QGroupBox *sourceGroup = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QRadioButton *internalButton = nullptr;
    QRadioButton *externalButton = nullptr;
    QGroupBox *dataGroup = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QLineEdit *dataEdit = nullptr;

    // Builds the controls on widget; texts go through the translation with context.
    void setupUi(QWidget *widget, const Names &names, const char *context);

    // "0" for an external navigation device, else "1".
    QString sourceBit() const;
    // A long message shows the position source, a short one the data field.
    void showForLength(bool longMessage);
    // Presets the position source from the product (0 internal, 1 external); only an unset
    // source (2) leaves the group enabled.
    void applyPositionSource(int posDataSrc);
};

// The data line edit's text padded on the left with '0' to six digits; the edit is
// rewritten only when that changes its text (the rewrite reruns the caller's slot).
QString wdgTestExtdTakeData(QLineEdit *edit);
