#include "nvLayoutParser.h"

#include <QIODevice>
#include <QTreeWidgetItem>
#include <QVector>
#include <QXmlStreamReader>

const char minimalLayoutXml[] =
    "<?xml version=\"1.0\"?>\n"
    "<menuset version=\"0\"><!-- Special version works with any beacon NVRAM layout -->\n"
    "  <s_nvram_parameter>\n"
    "    <product>\n"
    "      <beacon_model_code offset=\"0\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\""
    " desc=\"Beacon model code\" userScope=\"\"/>\n"
    "      <nvram_layout_version offset=\"2\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\""
    " desc=\"NV layout version\" userScope=\"\"/>\n"
    "      <pcb_ident offset=\"3\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"29\""
    " desc=\"PCB identifier string placed here by ATE\" userScope=\"\"/>\n"
    "      <esn offset=\"33\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"14\""
    " desc=\"Electronic Serial Number\" userScope=\"\"/>\n"
    "      <mod_level offset=\"48\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"3\""
    " desc=\"Modification level\" userScope=\"\"/>\n"
    "      <pcb_build_issue offset=\"52\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\""
    " desc=\"Build issue of the PCB\" userScope=\"\"/>\n"
    "      <GNSS_Fitted offset=\"53\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\""
    " desc=\"Set nonzero if the GNSS receiver is fitted\" userScope=\"\"/>\n"
    "      <crc offset=\"54\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\""
    " desc=\"the CRC of the parameter block\" userScope=\"\"/>\n"
    "    </product>\n"
    "  </s_nvram_parameter>\n"
    "</menuset>\n";

namespace {
const QString kParameterRoot = QStringLiteral("s_nvram_parameter");
const QString kNoDescription = QStringLiteral("no description provided");

QTreeWidgetItem *newItem(QTreeWidgetItem *parent, const QString &name)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
    item->setText(NvColName, name);
    return item;
}

bool readToStart(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return true;
    }
    return false;
}

// Names of the group and its ancestors below the parameter-tree root, joined by '/'.
QString groupPath(const QTreeWidgetItem *group)
{
    QStringList names;
    for (const QTreeWidgetItem *it = group; it && it->text(NvColName) != kParameterRoot;
         it = it->parent())
        names.prepend(it->text(NvColName));
    return names.join(QLatin1Char('/'));
}

QString attributeText(const QXmlStreamAttributes &attrs, int position)
{
    return position < attrs.size() ? attrs.at(position).value().toString() : QString();
}
}

QList<QTreeWidgetItem *> readNvLayout(QIODevice *device, QList<UNvField> &fields)
{
    QList<QTreeWidgetItem *> items;
    QXmlStreamReader xml(device);

    if (!readToStart(xml))
        return items;
    items.append(newItem(nullptr, xml.name().toString()));
    if (!readToStart(xml))
        return items;
    items.append(newItem(items.first(), xml.name().toString()));

    QTreeWidgetItem *group = items.last();
    QString path;
    // One entry per open element below item 1: whether it opened a group. An end tag closes
    // the group only when it belongs to that group's own start tag, so a parameter named like
    // its group does not close it.
    QVector<bool> open{true};

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            const QXmlStreamAttributes attrs = xml.attributes();
            if (!attrs.isEmpty() && attrs.first().name() == QLatin1String("offset")) {
                const int index = items.size();
                const QString fullName = path.isEmpty() ? name : path + QLatin1Char('/') + name;
                bool ok = false;
                int offset = attributeText(attrs, 0).toInt(&ok, 10);
                if (!ok)
                    offset = 0;
                const QString arrayText = attributeText(attrs, 1);
                const QString dataType = attributeText(attrs, 2);
                const QString description = attrs.size() < 6 ? kNoDescription : attributeText(attrs, 5);
                fields.append(UNvField(name, fullName, description, dataType, offset,
                                       arrayText != QLatin1String("no"), index));

                QTreeWidgetItem *item = newItem(group, name);
                item->setText(NvColDescription, description);
                item->setText(NvColFullName, fullName);
                item->setText(NvColType, dataType);
                item->setText(NvColOffset, QString::number(offset));
                item->setText(NvColArray, arrayText);
                items.append(item);
                open.append(false);
            } else {
                QTreeWidgetItem *item = newItem(group, name);
                items.append(item);
                group = item;
                path = groupPath(item);
                open.append(true);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (open.isEmpty())
                continue;
            const bool closesGroup = open.takeLast();
            if (closesGroup && group) {
                const QString name = group->text(NvColName);
                if (path.size() <= name.size())
                    path.clear();
                else if (path.endsWith(QLatin1Char('/') + name))
                    path.chop(name.size() + 1);
                group = group->parent();
            }
        }
    }
    return items;
}
