#include "nvLayoutModel.h"

#include <QIODevice>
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

bool readToStart(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return true;
    }
    return false;
}

QString attributeText(const QXmlStreamAttributes &attrs, int position)
{
    return position < attrs.size() ? attrs.at(position).value().toString() : QString();
}

// The path of the open group: the names of the group and its ancestors up to, not including,
// the nearest one named "s_nvram_parameter", joined by '/'. Each group's path is its parent's
// with its own name added, so opening and closing a group costs the length of its name only.
class GroupPath
{
public:
    const QString &text() const { return m_text; }

    void open(const QString &name)
    {
        Saved saved;
        saved.length = m_text.size();
        if (name == kParameterRoot) {
            // The path starts again below this group; the parent's comes back when it closes.
            saved.text = m_text;
            m_text.clear();
        } else {
            if (!m_text.isEmpty())
                m_text += QLatin1Char('/');
            m_text += name;
        }
        m_saved.append(saved);
    }

    void close()
    {
        if (m_saved.isEmpty())
            return;
        Saved saved = m_saved.takeLast();
        if (saved.text.isNull())
            m_text.truncate(saved.length);
        else
            m_text = saved.text;
    }

private:
    struct Saved {
        int length = 0;
        QString text; // null unless the group restarted the path
    };
    QString m_text;
    QVector<Saved> m_saved;
};
}

QList<NvLayoutItem> readNvLayoutItems(QIODevice *device, QList<UNvField> &fields)
{
    QList<NvLayoutItem> items;
    QXmlStreamReader xml(device);

    if (!readToStart(xml))
        return items;
    NvLayoutItem root;
    root.name = xml.name().toString();
    items.append(root);
    if (!readToStart(xml))
        return items;
    NvLayoutItem parameterRoot;
    parameterRoot.name = xml.name().toString();
    parameterRoot.parent = 0;
    items.append(parameterRoot);

    GroupPath groupPath;
    groupPath.open(root.name);
    groupPath.open(parameterRoot.name);
    // The current path: the open group's path once a group has opened below the parameter-tree
    // root, empty before. Closing a group takes its name and the '/' before it from the end of
    // the current path, which gives the parent's path again unless the closing group restarted
    // the path; the current path then stays empty until the next group opens.
    bool pathIsGroupPath = false;
    int group = 1;
    // One entry per open element below item 1: whether it opened a group. An end tag closes
    // the group only when it belongs to that group's own start tag, so a parameter named like
    // its group does not close it.
    QVector<bool> open{true};

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            NvLayoutItem item;
            item.name = xml.name().toString();
            item.parent = group;
            const QXmlStreamAttributes attrs = xml.attributes();
            if (!attrs.isEmpty() && attrs.first().name() == QLatin1String("offset")) {
                const QString path = pathIsGroupPath ? groupPath.text() : QString();
                item.isParameter = true;
                item.fullName = path.isEmpty() ? item.name : path + QLatin1Char('/') + item.name;
                bool ok = false;
                int offset = attributeText(attrs, 0).toInt(&ok, 10);
                if (!ok)
                    offset = 0;
                item.offset = QString::number(offset);
                item.array = attributeText(attrs, 1);
                item.dataType = attributeText(attrs, 2);
                item.description = attrs.size() < 6 ? kNoDescription : attributeText(attrs, 5);
                UNvField field(item.name, item.fullName, item.description, item.dataType, offset,
                               item.array != QLatin1String("no"), items.size());
                bool minOk = false;
                bool maxOk = false;
                const qint64 min = attributeText(attrs, 3).toLongLong(&minOk, 10);
                const qint64 max = attributeText(attrs, 4).toLongLong(&maxOk, 10);
                if (minOk && maxOk)
                    field.setLimits(min, max);
                fields.append(field);
                open.append(false);
            } else {
                groupPath.open(item.name);
                pathIsGroupPath = true;
                group = items.size();
                open.append(true);
            }
            items.append(item);
        } else if (token == QXmlStreamReader::EndElement) {
            if (open.isEmpty())
                continue;
            if (open.takeLast() && group > 0) {
                if (items.at(group).name == kParameterRoot)
                    pathIsGroupPath = false;
                groupPath.close();
                group = items.at(group).parent;
            }
        }
    }
    return items;
}
