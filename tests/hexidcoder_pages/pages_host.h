// Helpers of the protocol page tests: the encoder widget loaded from the program's folder,
// pages and their controls found by object name, message bits read from the hex message.
#pragma once

#include "coder_host.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>
#include <QtTest>

namespace PagesTest {

using namespace CoderTest;

// Message bits first..last (1 = first bit of the sync) of a hex message.
inline QString messageBits(const QString &hex, int first, int last)
{
    QString out;
    for (int k = first; k <= last; ++k) {
        const int digit = QString(hex.at((k - 1) / 4)).toInt(nullptr, 16);
        out += (digit & (8 >> ((k - 1) % 4))) ? '1' : '0';
    }
    return out;
}

inline QString bits(qint64 v, int width)
{
    return QString::number(v, 2).rightJustified(width, '0');
}

inline QString ones(int n)
{
    return QString(n, '1');
}

inline QString zeros(int n)
{
    return QString(n, '0');
}

// Default position patterns of the position editor.
const QString defStd = "011111111101111111111";
const QString defStdOffset = "10000011111000001111";
const QString defRls = "0111111110111111111";
const QString defRlsOffset = "100001111100001111";
const QString defNat = "011111110000001111111100000";
const QString defNatOffset = "10011111001111";
const QString defUser = "0111111100000111111110000";

// Every protocol by its long name: allows them all again after a test narrowed the list.
inline QStringList allLongNames()
{
    return {"Standard Location MMSI", "Standard Location ELT ICAO", "Standard Location ELT AOD",
            "Standard Location EPIRB SN", "Standard Location ELT SN", "Standard Location PLB SN",
            "Standard Location Test", "Standard Location RLS Test", "Standard Location RLS MMSI Test",
            "Standard Location RLS EPIRB", "Standard Location RLS PLB", "Standard Location RLS ELT",
            "Standard Location RLS MMSI EPIRB", "Standard Location RLS MMSI PLB",
            "Standard Location ELT-DT SN", "Standard Location ELT-DT ICAO", "Standard Location ELT-DT AOD",
            "Standard Location ELT-DT ARM", "Standard Location ELT-DT Test", "National Location EPIRB SN",
            "National Location ELT SN", "National Location PLB SN", "National Location Test",
            "User Location EPIRB Maritime", "User Location EPIRB Radio Call Sign",
            "User Location ELT Aviation", "User Location ELT SN", "User Location PLB SN",
            "User Location AOD SN", "User Location Maritime Float Free",
            "User Location Maritime Non Float Free", "User Location ELT ICAO", "User Location Test",
            "User Location National", "User EPIRB Maritime", "User EPIRB Radio Call Sign",
            "User ELT Aviation", "User ELT SN", "User PLB SN", "User AOD SN", "User Maritime Float Free",
            "User Maritime Non Float Free", "User ELT ICAO", "User National", "User Test", "Orbitography"};
}

// An encoder widget with one protocol page chosen.
struct PageHost : Host {
    using Host::Host;

    // typeButton: radioButtonNAT, radioButtonUSER or radioButtonTEST; pageName its page.
    QWidget *open(const char *typeButton, const char *pageName, QStringList *infos = nullptr,
                  QStringList *allowed = nullptr)
    {
        build(infos, allowed);
        child<QRadioButton>(typeButton)->setChecked(true);
        page = coder->findChild<QWidget *>(QLatin1String(pageName));
        return page;
    }

    template <typename T>
    T *in(const char *name) const
    {
        T *w = page->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }

    void check(const char *name) { in<QAbstractButton>(name)->setChecked(true); }
    void uncheck(const char *name) { in<QAbstractButton>(name)->setChecked(false); }
    void spin(const char *name, int v) { in<QSpinBox>(name)->setValue(v); }
    void text(const char *name, const QString &t) { in<QLineEdit>(name)->setText(t); }
    void mid(int v) { child<QSpinBox>("spinBoxMID")->setValue(v); }
    bool shown(const char *name) const { return in<QWidget>(name)->isVisibleTo(page); }

    QString message() const { return ids().value(2); }
    QString msg(int first, int last) const { return messageBits(message(), first, last); }

    QWidget *page = nullptr;
};

} // namespace PagesTest
