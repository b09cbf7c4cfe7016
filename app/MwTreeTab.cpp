/*
 * Fills a tree with rows and field values, and keeps the hex and decimal cells of an edited row in
 * step. Rows are found by position: a field's index picks its item in treeItems, and shownFields
 * keeps the field under the same number for later checks. Values arrive through
 * slotSetInformations; an edit goes through slotUpdateVal, which either updates the partner cell
 * or has refuseEdit restore the old text. Both cut the itemChanged link while they write, since
 * their own changes would otherwise come back as edits. Reads and writes leave as signals.
 */
#include "MwTreeTab.h"
#include "ui_MwTreeTab.h"

#include "nvCellInput.h"
#include "nvLayoutParser.h"
#include "nvValueFit.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidgetItem>

#include <limits>

namespace {

// Exact type names only: "char" is in neither width test, so padForType leaves char values alone.
bool is8BitType(const QString &type)
{
    return type == QLatin1String("uint8_t") || type == QLatin1String("int8_t");
}

bool is16BitType(const QString &type)
{
    return type == QLatin1String("uint16_t") || type == QLatin1String("int16_t");
}

// A row counts as a group by its empty Type cell, not by having children.
bool isGroup(const QTreeWidgetItem *item)
{
    return item->text(NvColType).isEmpty();
}

// Anything but "no" counts as an array, an empty cell included.
bool isArrayItem(const QTreeWidgetItem *item)
{
    return item->text(NvColArray) != QLatin1String("no");
}

// Each value cell keeps its last accepted text under this role, to go back to when an edit is
// refused.
const int kAcceptedTextRole = Qt::UserRole;

// Both calls can raise itemChanged, so callers cut the link to slotUpdateVal first.
void setValueCell(QTreeWidgetItem *item, int column, const QString &text)
{
    item->setText(column, text);
    item->setData(column, kAcceptedTextRole, text);
}

// Hex text (no "0x") in decimal. The text is read as an unsigned 32-bit number, so values from
// 0x80000000 up show as themselves; text that is no such number shows 0.
QString hexToDecimalText(const QString &hex)
{
    bool ok = false;
    // "FF" gives 255. Nine digits such as "100000000" overflow 32 bits, so ok is false and the
    // result is 0, as it is for empty text.
    const uint value = hex.toUInt(&ok, 16);
    return QString::number(ok ? value : 0u);
}

// Decimal text in upper-case hex without leading zeros. Accepts the range of both the signed
// and the unsigned 32-bit types; a negative number gives its 64-bit two's complement (-1 gives
// sixteen F); anything else reads as 0.
QString decimalToHexText(const QString &text)
{
    bool ok = false;
    qlonglong n = text.toLongLong(&ok, 10);
    // 4294967295 passes and gives "FFFFFFFF"; 4294967296 is one too many and becomes 0. A caller
    // that must tell a real 0 from unreadable text has to test the text itself.
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<quint32>::max())
        n = 0;
    return QString::number(static_cast<qulonglong>(n), 16).toUpper();
}

// Leading zeros of an 8-bit (to two digits) or 16-bit (to four digits) value; longer texts and
// other types stay as they are.
QString padForType(const QString &hex, const QString &type)
{
    // For uint8_t "A" becomes "0A"; for uint16_t "12C" becomes "012C". Empty text stays empty in
    // both cases. The length is counted in characters, so a "0x" prefix must be gone before the
    // call.
    if (is8BitType(type) && hex.size() == 1)
        return QLatin1Char('0') + hex;
    if (is16BitType(type) && hex.size() >= 1 && hex.size() <= 3)
        return QString(4 - hex.size(), QLatin1Char('0')) + hex;
    return hex;
}

// Characters as two upper-case hex digits of their Latin-1 code each ("00" beyond Latin-1).
QString textToHex(const QString &text)
{
    QString hex;
    hex.reserve(text.size() * 2);
    for (const QChar c : text) {
        // A character beyond Latin-1 still takes up two digits, so those after it keep their byte
        // positions.
        const ushort code = c.unicode() <= 0xFF ? c.unicode() : 0;
        hex += QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

// Bytes of a hex text as Latin-1 characters, zero bytes left out.
QString hexToText(const QString &hex)
{
    QString text;
    // Works on whole pairs, so an odd last digit is ignored. Zero bytes are dropped in the middle
    // too: "410042" gives "AB".
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        bool ok = false;
        const uint byte = hex.mid(i, 2).toUInt(&ok, 16);
        if (ok && byte != 0)
            text += QChar::fromLatin1(static_cast<char>(byte));
    }
    return text;
}

}

MwTreeTab::MwTreeTab(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::MwTreeTab),
      headerLabels({QStringLiteral("Name"), QStringLiteral("Beacon Hex"),
                    QStringLiteral("Buffer Hex"), QStringLiteral("Buffer Dec"),
                    QStringLiteral("Description"), QStringLiteral("Full Name"),
                    QStringLiteral("Type"), QStringLiteral("Offset"), QStringLiteral("Array")})
{
    registerNvFieldMetaTypes();
    // The widgets behind ui exist only after this call, so the lines below depend on it.
    ui->setupUi(this);

    ui->treeData->setColumnCount(NvColumnCount);
    // Labels are matched to columns by position, so the order of headerLabels must follow the
    // NvCol numbering.
    ui->treeData->setHeaderLabels(headerLabels);
    ui->treeData->header()->resizeSection(NvColName, 280);
    ui->treeData->header()->resizeSection(NvColBeaconHex, 100);
    ui->treeData->header()->resizeSection(NvColBufferHex, 100);
    ui->treeData->header()->resizeSection(NvColBufferDec, 80);

    connect(ui->readButton, &QPushButton::clicked, this, &MwTreeTab::slotReadButton);
    connect(ui->writeButton, &QPushButton::clicked, this, &MwTreeTab::slotWriteButton);
    connect(ui->plusButton, &QPushButton::clicked, this, &MwTreeTab::slotPlusButton);
    connect(ui->minusButton, &QPushButton::clicked, this, &MwTreeTab::slotMinusButton);
    connect(ui->filterLine, &QLineEdit::textChanged, this, &MwTreeTab::slotFilterParam);
    connect(ui->treeData, &QTreeWidget::itemPressed, this, &MwTreeTab::slotClickTree);
    linkItemChanged();
    connect(ui->treeData, &QTreeWidget::itemDoubleClicked, this, &MwTreeTab::slotEditTreeVal);
}

MwTreeTab::~MwTreeTab()
{
    // Frees only the struct of pointers; the child widgets belong to this page and go with it.
    delete ui;
}

void MwTreeTab::linkItemChanged()
{
    // The unique connection makes a repeated call harmless: without it, two links would run
    // slotUpdateVal twice for one edit.
    connect(ui->treeData, &QTreeWidget::itemChanged, this, &MwTreeTab::slotUpdateVal,
            Qt::UniqueConnection);
}

// Needs a matching linkItemChanged() on each way out of the caller, or later edits would go
// unnoticed.
void MwTreeTab::unlinkItemChanged()
{
    disconnect(ui->treeData, &QTreeWidget::itemChanged, this, &MwTreeTab::slotUpdateVal);
}

void MwTreeTab::setItemButtonsEnabled(bool enable)
{
    ui->readButton->setEnabled(enable);
    ui->writeButton->setEnabled(enable);
}

void MwTreeTab::collapseGroups(bool keepProduct)
{
    // Starts at the third item, so the first two rows keep their state and the top of the tree
    // stays open.
    for (int i = 2; i < treeItems.size(); ++i) {
        QTreeWidgetItem *item = treeItems.at(i);
        if (!isGroup(item))
            continue;
        if (keepProduct && item->text(NvColName) == QLatin1String("product"))
            continue;
        item->setExpanded(false);
    }
}

void MwTreeTab::setTreeItems(QList<QTreeWidgetItem *> items)
{
    treeItems = items;
    for (QTreeWidgetItem *item : qAsConst(treeItems)) {
        // Only parentless items are added; their children come into the widget with them.
        if (!item->parent())
            ui->treeData->addTopLevelItem(item);
    }
    // Expansion is a state of the view, so it can be set only once the items are in the tree.
    for (QTreeWidgetItem *item : qAsConst(treeItems))
        item->setExpanded(true);
    ui->plusButton->setEnabled(true);
    ui->minusButton->setEnabled(true);
    if (ui->treeData->currentItem())
        setItemButtonsEnabled(true);
    // Closes the groups again, except those named "product" and the first two rows.
    collapseGroups(true);
}

void MwTreeTab::slotSetInformations(QList<UNvField> nvfields)
{
    if (ui->treeData->currentItem())
        setItemButtonsEnabled(true);

    // Without this, each cell filled below would be handled by slotUpdateVal as if the operator
    // had typed it.
    unlinkItemChanged();
    for (const UNvField &field : qAsConst(nvfields)) {
        const int index = field.index();
        // A field whose index has no row is skipped, which also covers values that arrive after
        // slotClear() emptied the list.
        if (index < 0 || index >= treeItems.size())
            continue;
        QTreeWidgetItem *item = treeItems.at(index);
        // Replaces the field stored earlier for this row, so later edits are checked against the
        // latest one.
        shownFields.insert(index, field);
        item->setText(NvColBeaconHex, QStringLiteral("0x") + field.beaconValue());
        setValueCell(item, NvColBufferHex, QStringLiteral("0x") + field.bufferValue());
        // A single value "1F" shows as 0x1F and 31. A char array shows as text; for other arrays
        // the decimal cell is left untouched.
        if (!field.isArray())
            setValueCell(item, NvColBufferDec, hexToDecimalText(field.bufferValue()));
        else if (field.dataType() == QLatin1String("char"))
            setValueCell(item, NvColBufferDec, hexToText(field.bufferValue()));
    }
    linkItemChanged();
}

void MwTreeTab::slotFilterParam(QString text)
{
    // Fewer than two characters means no filter: all rows come back, but groups opened by an
    // earlier filter stay open.
    if (text.size() < 2) {
        for (QTreeWidgetItem *item : qAsConst(treeItems))
            item->setHidden(false);
        return;
    }
    for (QTreeWidgetItem *item : qAsConst(treeItems))
        item->setExpanded(true);
    // Hiding is a separate pass, finished before any match is shown, so it can't hide a parent
    // that a match has just revealed.
    for (QTreeWidgetItem *item : qAsConst(treeItems))
        item->setHidden(true);
    for (QTreeWidgetItem *item : qAsConst(treeItems)) {
        if (item->childCount() > 0
            || !item->text(NvColFullName).contains(text, Qt::CaseInsensitive))
            continue;
        // A row under a hidden parent can't be seen, so the whole chain up to the top is revealed
        // with it.
        for (QTreeWidgetItem *shown = item; shown; shown = shown->parent())
            shown->setHidden(false);
    }
}

void MwTreeTab::slotClickTree(QTreeWidgetItem *item)
{
    setItemButtonsEnabled(true);
    ui->textDescription->clear();
    if (!item)
        return;
    const QString description = item->text(NvColDescription);
    if (!description.isEmpty())
        ui->textDescription->append(description);
    // Takes back the editing right a double-click may have given, so a plain press leaves the row
    // read-only.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

void MwTreeTab::slotEditTreeVal(QTreeWidgetItem *item, int column)
{
    setItemButtonsEnabled(true);
    if (!item)
        return;
    // Item flags hold for the whole row, not one cell, so the right is decided anew at each
    // double-click from the column hit. Rows without a full name can't be edited.
    const bool editable = (column == NvColBufferHex || column == NvColBufferDec)
                          && !item->text(NvColFullName).isEmpty();
    if (editable)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    else
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

// Runs after a cell has changed, so the typed text is already in the tree and must be either
// accepted or put back. Other columns return before the link is cut; past that point all branches
// reach the relinking at the end.
void MwTreeTab::slotUpdateVal(QTreeWidgetItem *item, int column)
{
    if (!item || (column != NvColBufferHex && column != NvColBufferDec))
        return;
    unlinkItemChanged();
    const QString type = item->text(NvColType);
    const bool isArray = isArrayItem(item);
    const QString typed = item->text(column);

    const QString path = item->text(NvColFullName);
    // The field's width and the layout's limits once its values were shown, else its type's.
    const int index = treeItems.indexOf(item);
    const NvValueFit::FieldSpec spec = shownFields.contains(index)
        ? NvValueFit::specOf(shownFields.value(index))
        : NvValueFit::specOf(type, isArray);

    if (column == NvColBufferHex) {
        const NvValueFit::Verdict fit = NvValueFit::check(spec, typed);
        if (fit.fit == NvValueFit::Fit::NotHex) {
            refuseEdit(item, column, NvCellInput::hexRefusal(typed, path, type, isArray));
        } else if (!fit.fits()) {
            refuseEdit(item, column,
                       NvCellInput::fitRefusal(QStringLiteral("Buffer Hex"), typed, path, fit.limit));
        } else {
            // An accepted "0xa" in a uint8_t field loses its prefix, sets the decimal cell to 10,
            // is padded to "0a" and ends as "0x0A". Upper case is applied to the digits alone, so
            // the prefix stays lower-case.
            QString t = typed.trimmed();
            if (t.startsWith(QLatin1Char('-')))
                t = fit.hex; // a signed field's negative number, in the field's width
            else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                t.remove(0, 2);
            setValueCell(item, NvColBufferDec, hexToDecimalText(t));
            setValueCell(item, NvColBufferHex,
                         QStringLiteral("0x") + padForType(t, type).toUpper());
        }
    } else if (type != QLatin1String("char")) {
        const QString hex = decimalToHexText(typed.trimmed());
        const NvValueFit::Verdict fit = NvValueFit::check(spec, hex);
        // Must be asked before the fit: decimalToHexText turns unreadable text into "0", which
        // could otherwise pass as a genuine zero.
        if (!NvCellInput::isDecimalFor(typed, type, isArray)) {
            refuseEdit(item, column, NvCellInput::decimalRefusal(typed, path, type, isArray));
        } else if (!fit.fits()) {
            refuseEdit(item, column,
                       NvCellInput::fitRefusal(QStringLiteral("Buffer Dec"), typed, path, fit.limit));
        } else {
            // The cell already shows the typed text, so only the copy used for a later refusal is
            // brought up to date.
            item->setData(NvColBufferDec, kAcceptedTextRole, typed);
            setValueCell(item, NvColBufferHex, padForType(hex, type));
        }
    } else {
        QString digits = textToHex(typed);
        // The present hex cell, less its "0x", sets the length. With eight digits there, "AB"
        // becomes "4142" and is filled up to "41420000"; longer text is cut. qMax keeps the width
        // from going negative when the cell is shorter than the prefix.
        const int width = qMax(0, item->text(NvColBufferHex).size() - 2);
        if (digits.size() < width)
            digits += QString(width - digits.size(), QLatin1Char('0'));
        else
            digits.truncate(width);
        item->setData(NvColBufferDec, kAcceptedTextRole, typed);
        setValueCell(item, NvColBufferHex, QStringLiteral("0x") + digits.toUpper());
    }
    linkItemChanged();
}

void MwTreeTab::refuseEdit(QTreeWidgetItem *item, int column, const QString &message)
{
    // Call this with the itemChanged link cut, or the restored text would be checked as a new
    // edit. A cell that never had an accepted text becomes empty.
    item->setText(column, item->data(column, kAcceptedTextRole).toString());
    // Counted now rather than when the box opens, so a Write Item press handled in between is
    // already held back. It is a count because several refusals can be pending.
    ++refusalsShowing;
    // Shown from the event loop: the refused text may come from an item editor still closing.
    QTimer::singleShot(0, this, [this, message] {
        // Returns only when the box is closed, so the count stays up for as long as it is open.
        QMessageBox::warning(this, QStringLiteral("Vessora"), message);
        --refusalsShowing;
    });
}

void MwTreeTab::slotPlusButton()
{
    if (ui->treeData->currentItem())
        setItemButtonsEnabled(true);
    for (QTreeWidgetItem *item : qAsConst(treeItems))
        item->setExpanded(true);
    ui->textDescription->clear();
}

void MwTreeTab::slotMinusButton()
{
    setItemButtonsEnabled(false);
    ui->textDescription->clear();
    // Closes "product" as well, unlike the first display of a tree.
    collapseGroups(false);
}

void MwTreeTab::slotReadButton()
{
    // Stays off after the request, which holds back repeated presses; slotSetInformations turns
    // the buttons on again when values arrive and a row is current.
    setItemButtonsEnabled(false);
    QTreeWidgetItem *item = ui->treeData->currentItem();
    if (!item)
        return;
    emit sigReadParam(item->text(NvColName), item->text(NvColFullName));
}

void MwTreeTab::slotWriteButton()
{
    // The press that ended a refused edit writes nothing.
    if (refusalsShowing > 0)
        return;
    setItemButtonsEnabled(false);
    QTreeWidgetItem *item = ui->treeData->currentItem();
    if (!item)
        return;
    // Texts taken before the write: the window answers at once and may refresh the row.
    const QString name = item->text(NvColName);
    const QString fullName = item->text(NvColFullName);
    // The hex cell is what goes out, so a decimal edit counts only through the hex text it
    // produced. The read request follows the write, so its answer can show the outcome.
    emit sigWriteParam(fullName, item->text(NvColBufferHex));
    emit sigReadParam(name, fullName);
}

void MwTreeTab::slotSetEnable(bool ena)
{
    if (!ui->treeData->currentItem()) {
        // With no current row, the one at the top of the visible area is taken; an empty tree
        // gives null. No press is involved, so slotClickTree doesn't run and the description stays
        // as it is.
        QTreeWidgetItem *top = ui->treeData->itemAt(0, 0);
        if (top)
            ui->treeData->setCurrentItem(top);
    }
    ui->readButton->setEnabled(ena);
    ui->writeButton->setEnabled(ena);
    ui->treeData->setEnabled(ena);
    ui->clearButton->setEnabled(ena);
    ui->label->setEnabled(ena);
    ui->filterLine->setEnabled(ena);
}

void MwTreeTab::slotClear()
{
    // Emptied before the widget deletes the items. Clearing the filter line below can call
    // slotFilterParam, which would otherwise walk through dangling pointers.
    treeItems.clear();
    shownFields.clear();
    ui->treeData->clear();
    ui->filterLine->clear();
    ui->textDescription->clear();
    ui->plusButton->setEnabled(false);
    ui->minusButton->setEnabled(false);
    setItemButtonsEnabled(false);
}
