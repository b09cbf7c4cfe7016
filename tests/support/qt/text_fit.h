// Texts a window shows cut off: every visible label, button, check box, radio button, line
// edit and combo box under a widget whose text is wider than the room its widget gives it, at
// the widget's own font. Lay the window out (show it) first.
//
//   VessoraQtTest::useDesktopFont();          // once, before the windows are built
//   window.show();
//   QVERIFY(QTest::qWaitForWindowExposed(&window));
//   VESSORA_VERIFY_TEXTS_WHOLE(&window);
//
// The offscreen platform of the tests gives widgets a 12-point default font; an X desktop
// without a theme of its own (Qt's generic theme, as under Xvfb) gives 9 points. Windows laid
// out around the smaller default leave less room to the forms' own 10-point texts, so the
// walk runs with the desktop's default.
#ifndef VESSORA_TEXT_FIT_H
#define VESSORA_TEXT_FIT_H

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

namespace VessoraQtTest {

// The application's default font becomes that of Qt's generic X11 theme ("Sans Serif", 9
// points), as a desktop without a theme of its own shows the program.
inline void useDesktopFont()
{
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
}

namespace textFit {

// Pixels QLineEdit keeps on each side of its text.
constexpr int lineEditMargin = 2;

// The widest line of a plain text, mnemonic '&' left out.
inline int textWidth(const QFontMetrics &metrics, QString text, bool mnemonics)
{
    if (mnemonics)
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(
            QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Room for the text of each kind of widget; -1 for a widget not looked at.
inline int labelRoom(const QLabel *label)
{
    if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
        return -1;
    const int indent = label->indent() > 0 ? label->indent() : 0;
    return label->contentsRect().width() - 2 * label->margin() - indent;
}

inline int buttonRoom(const QAbstractButton *button)
{
    if (button->text().isEmpty())
        return -1;
    QStyle::SubElement element;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (qobject_cast<const QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QPushButton *>(button))
        element = QStyle::SE_PushButtonContents;
    else
        return -1;
    int room = button->style()->subElementRect(element, &option, button).width();
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    return room;
}

inline int lineEditRoom(const QLineEdit *edit)
{
    if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
        return -1;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
        ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
        : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * lineEditMargin;
}

inline int comboRoom(const QComboBox *combo)
{
    if (combo->currentText().isEmpty())
        return -1;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return field.width() - 2 * lineEditMargin;
}

inline QString describe(const QWidget *w, const QString &text, int needed, int room)
{
    return QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(w->objectName(), text).arg(needed).arg(room);
}

} // namespace textFit

inline QStringList clippedTexts(const QWidget *root)
{
    using namespace textFit;
    QStringList clipped;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        QString text;
        int room = -1;
        bool mnemonics = false;
        if (auto *label = qobject_cast<const QLabel *>(w)) {
            text = label->text();
            room = labelRoom(label);
            mnemonics = label->buddy() != nullptr;
        } else if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
            text = button->text();
            room = buttonRoom(button);
            mnemonics = true;
        } else if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
            text = edit->text();
            room = lineEditRoom(edit);
        } else if (auto *combo = qobject_cast<const QComboBox *>(w)) {
            text = combo->currentText();
            room = comboRoom(combo);
        }
        if (room < 0)
            continue;
        const int needed = textWidth(w->fontMetrics(), text, mnemonics);
        if (needed > room)
            clipped << describe(w, text, needed, room);
    }
    return clipped;
}

} // namespace VessoraQtTest

// Fails the test with the clipped texts under the widget.
#define VESSORA_VERIFY_TEXTS_WHOLE(widget)                                                     \
    do {                                                                                       \
        const QStringList clippedTexts_ = VessoraQtTest::clippedTexts(widget);                 \
        QVERIFY2(clippedTexts_.isEmpty(), qPrintable(clippedTexts_.join(QStringLiteral("; ")))); \
    } while (false)

#endif
