// Enabling a group of a page's widgets at once.
#ifndef VESSORA_WIDGETGROUPS_H
#define VESSORA_WIDGETGROUPS_H

#include <QWidget>

#include <initializer_list>

inline void setEnabledAll(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *w : widgets)
        w->setEnabled(enabled);
}

#endif
