// Finds controls of a widget tree that do not get the room they need: squashed below their
// size hint, cut by their parent (or by a group box's title) or overlapping a visible sibling.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace LayoutCheck {

inline QString name(const QWidget *w)
{
    const QString n = w->objectName().isEmpty() ? QStringLiteral("<unnamed>") : w->objectName();
    return n + " (" + QLatin1String(w->metaObject()->className()) + ")";
}

inline QString sizeText(const QSize &s)
{
    return QString::number(s.width()) + "x" + QString::number(s.height());
}

// Where the style draws a group box's title.
inline QRect titleRect(const QGroupBox *box)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.lineWidth = 1;
    opt.textAlignment = box->alignment();
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

// The part of a group box below its title.
inline QRect groupContents(const QGroupBox *box)
{
    QRect r = box->rect();
    if (!box->title().isEmpty())
        r.setTop(titleRect(box).bottom() + 1);
    return r;
}

// The least a control needs to show its text whole: the full width of its text, and the
// height of a text line (labels), a line and a little room (buttons) or a line inside a frame
// (editable fields, whose own hint adds a little more room).
inline QSize neededSize(const QWidget *w)
{
    const int line = w->fontMetrics().height();
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->wordWrap() || l->text().isEmpty())
            return QSize(l->minimumSizeHint().width(), line);
        return QSize(l->sizeHint().width(), line);
    }
    if (qobject_cast<const QAbstractButton *>(w))
        return QSize(w->sizeHint().width(), qMin(w->sizeHint().height(), line + 2));
    const QSize field(w->minimumSizeHint().width(), qMin(w->minimumSizeHint().height(), line + 6));
    if (auto *e = qobject_cast<const QLineEdit *>(w)) {
        // Frame, the edit's own margins and the cursor around the text shown.
        const int text = e->fontMetrics().horizontalAdvance(e->displayText()) + 11;
        return QSize(qMax(field.width(), text), field.height());
    }
    if (qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w))
        return field;
    return QSize();
}

inline bool isControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w);
}

// Lays out a window at its least size, as a dialog holds it when its preferred size does not
// fit the screen, and lets every nested layout settle.
inline void settleAtLeastSize(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        w->ensurePolished();
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->layout()->activate();
        window->resize(window->minimumSizeHint());
        QApplication::processEvents();
    }
}

// Problems of the visible widgets below root, one line each.
inline QStringList inspect(const QWidget *root)
{
    QStringList out;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (const QWidget *w : all) {
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        // The inner parts of spin boxes and combo boxes belong to their owner.
        const QWidget *owner = w->parentWidget();
        if (qobject_cast<const QAbstractSpinBox *>(owner) || qobject_cast<const QComboBox *>(owner))
            continue;
        if (isControl(w)) {
            const QSize need = neededSize(w);
            if (w->width() < need.width() || w->height() < need.height())
                out << name(w) + " squashed: " + sizeText(w->size()) + ", needs " + sizeText(need);
        } else if (w->layout()) {
            const QSize need = w->layout()->totalMinimumSize();
            if (w->width() < need.width() || w->height() < need.height())
                out << name(w) + " too small for its layout: " + sizeText(w->size()) + ", needs "
                           + sizeText(need);
        }
        if (auto *box = qobject_cast<const QGroupBox *>(w); box && !box->title().isEmpty()) {
            const QRect title = titleRect(box);
            const int text = box->fontMetrics().size(Qt::TextShowMnemonic, box->title()).width();
            if (!box->rect().contains(title) || title.width() + 1 < text) // 1: rounding of the advance
                out << name(w) + " title cut: \"" + box->title() + "\" has " + sizeText(title.size())
                           + ", needs " + QString::number(text);
        }
        const QWidget *parent = w->parentWidget();
        if (parent && parent != root->parentWidget()) {
            const auto *box = qobject_cast<const QGroupBox *>(parent);
            const QRect room = box ? groupContents(box) : parent->rect();
            if (!room.contains(w->geometry()))
                out << name(w) + " cut by " + name(parent);
        }
        if (!isControl(w) && !w->layout())
            continue;
        if (!parent)
            continue;
        for (const QObject *o : parent->children()) {
            const auto *s = qobject_cast<const QWidget *>(o);
            if (!s || s == w || s->isWindow() || !s->isVisibleTo(root) || s < w)
                continue;
            if (!isControl(s) && !s->layout())
                continue;
            if (s->geometry().intersects(w->geometry()))
                out << name(w) + " overlaps " + name(s);
        }
    }
    return out;
}

} // namespace LayoutCheck
