// The main window's parameter operations: block reads, named reads, typed writes, commit,
// write-all, reset by group, refused parameters and the queue of waiting requests.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "nvTransfer.h"
#include "nvValueFit.h"
#include "verification.h"

#include <QComboBox>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstring>

namespace {
// A block the beacon refuses (after the library's own retries) is asked for again at most
// this many times.
const int kBlockRefusalsMax = 1;
// Pause before an addressed block (ms).
const int kBlockPauseMs = 25;
// Stands in currentIndex for "no write waiting to be made permanent"; commitParameters then sends
// nothing and goes on with the queue.
const int kNothingWritten = 0xFFFF;

// Names a reset both for the operation's running step and for the unsent steps listed by
// cutOperations, so that both reports use the same words. Index 6 has no group prefix of its own
// here.
QString resetStepName(int index)
{
    return index == 6 ? QStringLiteral("reset of all parameters")
                      : QStringLiteral("reset of %1").arg(NvTransfer::resetGroupPrefix(index));
}
} // namespace

// Runs one library call and tells whether it was accepted. Acceptance is seen from statusInCall,
// which slotTorvikManagement raises when a status arrives during the call. SessionState must
// already name the request, because a status arriving that early is handled according to it.
bool MainWindow::linkRequest(const std::function<void()> &call)
{
    statusInCall = false;
    noPortInCall = false;
    call();
    // An accepted request reports at least its first status inside the call.
    if (statusInCall)
        return true;
    // This ends the operation, sets Idle and runs the queue, so on a false return the caller may
    // already find another request running and must not touch the shared state.
    requestRefused();
    return false;
}

// The detail is built before endWithBadParams runs, since badParamsDetail reads SessionState and
// that call resets it to Idle.
void MainWindow::requestRefused()
{
    endWithBadParams(badParamsDetail());
}

void MainWindow::emitInfos()
{
    emit sigSetInfos(parameterList);
}

// ---------------------------------------------------------------------------------------------
// Reads

void MainWindow::slotReadAllButton()
{
    // A press while something runs is dropped, not queued. The states without a session are not
    // Idle either, so they end here too.
    if (SessionState != SessionPhase::Idle)
        return;
    readRange(0, parameterList.size() - 2);
    // The text waits in doneMessage until the last block is in; the end of the range read shows it
    // and clears it.
    doneMessage = QStringLiteral("Read Done");
}

// Asked before the Idle check by the requests that can queue: both states tested here are not
// Idle, so without this question the request would land in the queue.
bool MainWindow::withoutSession() const
{
    // A request of a connection that ended would run on the board of the next one.
    if (SessionState != SessionPhase::NoConnection && SessionState != SessionPhase::Connecting)
        return false;
    qDebug() << "MainWindow: no connection: request dropped";
    return true;
}

// Starts a read of the fields from first up to, but not including, end. The field at end must
// exist, because the size of the one before it is the distance between their offsets. Nothing is
// returned: a caller that needs to know whether the read started looks at SessionState afterwards.
void MainWindow::readRange(int first, int end)
{
    // Short lists are turned away here: from the Read button an empty list gives an end of -2, and
    // a list of two fields an end of 0.
    if (first >= end || first < 0 || end >= parameterList.size() || SessionState != SessionPhase::Idle)
        return;
    blockStart = first;
    blockNext = first;
    rangeEnd = end;
    // One number for the whole pass; completeBlock stamps it on each field it fills.
    ++transferNumber;
    SessionState = SessionPhase::RangeRead;
    setProgress(ui->progressBar->value(), "orange");
    disableActions();
    readNextBlock();
}

// Sends one request at most and returns. The completion comes through onCommandComplete to
// completeBlock, which calls this again, so the range is read as a chain of blocks and not in a
// loop.
void MainWindow::readNextBlock()
{
    const int count = parameterList.size();
    QList<int> offsets;
    offsets.reserve(count);
    for (const UNvField &f : parameterList)
        offsets << f.offset();
    const NvTransfer::Block block = NvTransfer::nextBlock(offsets, blockNext, rangeEnd);

    if (block.kind == NvTransfer::Block::Done) {
        emitInfos();
        ui->textBrowser->clear();
        // Field 1 holds the layout version, read as hex. For a version in markerLayoutVersions the
        // read is not over yet: the start marker is written first, and its completion enables the
        // actions and shows doneMessage in place of the lines below.
        if (count >= 2
            && markerLayoutVersions.contains(parameterList.at(1).beaconValue().toInt(nullptr, 16))) {
            SessionState = SessionPhase::StartMarker;
            writeBuffer[0] = 0;
            linkRequest([this] {
                SetAddressedNVRAMParameter(connectionHandle, linkRelay, linkStatusCallback,
                                           EXT_PROG_START, writeBuffer, 1);
            });
            return;
        }
        enableActions();
        setProgress(100, "green");
        if (!doneMessage.isEmpty()) {
            ui->textBrowser->append(doneMessage);
            doneMessage.clear();
        }
        SessionState = SessionPhase::Idle;
        return;
    }

    // From here on blockStart and blockNext enclose the block under way. completeBlock fills
    // exactly these fields, and onBadParams takes the offset and length of a repeat from them.
    blockStart = blockNext;
    // Share of the range already read, but at least 5: with an end of 200, block start 4 gives 2
    // and shows 5, while block start 100 shows 50.
    ui->progressBar->setValue(qMax(5, rangeEnd > 0 ? blockNext * 100 / rangeEnd : 0));
    blockNext = block.next;
    blockRefusals = 0;
    if (block.kind == NvTransfer::Block::Addressed) {
        transferLength = block.length;
        if (block.pause)
            QThread::msleep(kBlockPauseMs);
        // Capturing the local block by reference holds because linkRequest runs the call before it
        // returns. The length goes by address, and completeBlock takes what stands in it as the
        // number of bytes received.
        linkRequest([this, &block] {
            GetAddressedNVRAMParameter(connectionHandle, linkRelay, linkStatusCallback,
                                       block.offset, readBuffer, &transferLength);
        });
    } else {
        const QByteArray name = parameterList.at(blockStart).fullName().toUtf8();
        // A block read by name offers the whole buffer, as no length is worked out for it here.
        transferLength = NvTransfer::kBufferSize;
        linkRequest([this, &name] {
            GetNamedNVRAMParameter(connectionHandle, linkRelay, linkStatusCallback,
                                   name.constData(), readBuffer, &transferLength);
        });
    }
}

// Cuts the received bytes into fields by the distances between their offsets, then either asks for
// the next block or ends the read.
void MainWindow::completeBlock()
{
    // Only the bytes received, and only fields they cover whole.
    const int received = qBound(0, int(transferLength), NvTransfer::kBufferSize);
    int pos = 0;
    for (int k = blockStart; k < blockNext && k + 1 < parameterList.size(); ++k) {
        const int size = parameterList.at(k + 1).offset() - parameterList.at(k).offset();
        // A following field with a lower offset gives no usable size: the field is passed over and
        // the position in the buffer stays.
        if (size < 0)
            continue;
        // With offsets 100, 102 and 106 and 4 bytes received, the first field takes bytes 0 and 1.
        // The second would need bytes 2 to 5, so it keeps its former value and read number.
        if (pos + size <= received) {
            QList<quint8> bytes;
            for (int i = 0; i < size; ++i)
                bytes << readBuffer[pos + i];
            parameterList[k].setValueBytes(UNvField::ReadValue, bytes);
            parameterList[k].setReadNumber(transferNumber);
        }
        // The position moves on even when the field was not filled, so that later fields are not
        // given its bytes.
        pos += size;
    }

    // An end at the last field goes through readNextBlock once more, whose closing branch may
    // write the start marker. With 10 fields, an end of 9 (the read after connecting) takes that
    // way, while an end of 8 (the Read button) finishes below.
    if (blockNext != rangeEnd || blockNext + 1 == parameterList.size()) {
        readNextBlock();
        return;
    }
    SessionState = SessionPhase::Idle;
    emitInfos();
    enableActions();
    if (!doneMessage.isEmpty()) {
        showText(doneMessage);
        doneMessage.clear();
    }
    setProgress(100, "green");
}

// Reads the first unbroken run of fields whose full names start with the prefix. Matching fields
// further on, behind a name that does not match, are not read.
void MainWindow::readGroup(QString prefix)
{
    if (withoutSession())
        return;
    if (SessionState != SessionPhase::Idle) {
        // The operation and its argument wait in two lists. Both must be appended together, since
        // processNextOp takes one prefix for each GroupRead in the same order.
        pendingOps << PendingOp::GroupRead;
        pendingPrefixes << prefix;
        return;
    }
    const int count = parameterList.size();
    // Every field matches an empty prefix: read what the Read button reads.
    if (prefix.isEmpty()) {
        readRange(0, count - 2);
        return;
    }
    int first = -1;
    for (int i = 0; i < count; ++i) {
        if (parameterList.at(i).fullName().startsWith(prefix)) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return;
    for (int i = first + 1; i < count; ++i) {
        if (!parameterList.at(i).fullName().startsWith(prefix)) {
            // For the names A/x, A/y, B/z and the prefix A/ this reads from 0 to 2, the end being
            // the first name that does not match.
            readRange(first, i);
            return;
        }
    }
    // The group runs to the end of the list. The end is the last index and not the count, because
    // the last field has no successor to give its size.
    readRange(first, count - 1);
}

// With a full name this reads that one field by name; with an empty one, name is taken as a prefix
// and its group is read.
void MainWindow::slotReadExt(QString name, QString paramFullName)
{
    if (withoutSession())
        return;
    if (SessionState != SessionPhase::Idle) {
        // Single reads and single writes share pendingPairs, so pairs must be added in the same
        // order as their entries in pendingOps.
        pendingPairs << QStringList{name, paramFullName};
        pendingOps << PendingOp::SingleRead;
        return;
    }
    if (paramFullName.isEmpty()) {
        readGroup(name);
        doneMessage = QStringLiteral("Read Done");
        return;
    }
    int index = -1;
    for (int i = 0; i < parameterList.size(); ++i) {
        if (parameterList.at(i).fullName() == paramFullName) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    // completeSingleRead stores the answer in the field at blockStart, and badParamsDetail names
    // that field if the beacon refuses.
    blockStart = index;
    blockNext = index;
    ++transferNumber;
    SessionState = SessionPhase::SingleRead;
    disableActions();
    setProgress(ui->progressBar->value(), "orange");
    // At least 50 bytes are asked for, whatever the field's size: a field of 4 bytes asks for 50,
    // one of 80 for 80 if the buffer holds that many.
    transferLength = qBound(50, NvTransfer::fieldSize(parameterList, index),
                            NvTransfer::kBufferSize);
    const QByteArray fullName = paramFullName.toUtf8();
    const bool taken = linkRequest([this, &fullName] {
        GetNamedNVRAMParameter(connectionHandle, linkRelay, linkStatusCallback,
                               fullName.constData(), readBuffer, &transferLength);
    });
    // After a refusal the queue has already been run, and the message would be shown for another
    // operation.
    if (taken)
        doneMessage = QStringLiteral("Read Done");
}

// Unlike completeBlock, this gives all bytes received to the one field and does not cut them to
// its size.
void MainWindow::completeSingleRead()
{
    const int received = qBound(0, int(transferLength), NvTransfer::kBufferSize);
    if (blockStart >= 0 && blockStart < parameterList.size()) {
        QList<quint8> bytes;
        for (int i = 0; i < received; ++i)
            bytes << readBuffer[i];
        parameterList[blockStart].setValueBytes(UNvField::ReadValue, bytes);
        parameterList[blockStart].setReadNumber(transferNumber);
    }
    SessionState = SessionPhase::Idle;
    enableActions();
    emitInfos();
    if (!doneMessage.isEmpty()) {
        showText(doneMessage);
        doneMessage.clear();
    }
    setProgress(100, "green");
}

// ---------------------------------------------------------------------------------------------
// Writes and commit

bool MainWindow::writeParameter(int index, QString hex)
{
    // The callers set SessionState and currentIndex beforehand, because the completion finds the
    // written field through them. On false the operation has ended and the queue has run.
    showText(QStringLiteral("Writing parameter"));
    const int size = NvTransfer::fieldSize(parameterList, index);
    const UNvField field = parameterList.value(index);
    // The step is named before the checks, so that a refusal below is reported with the step
    // already known to the open operation.
    pageOperation.sent(field.fullName());
    const QByteArray bytes = NvTransfer::encodeValue(field.dataType(), field.isArray(), size, hex);
    if (size < 1 || bytes.size() != size) {
        // No size, or more than the write buffer holds.
        endWithBadParams(QStringLiteral("Write index = %1").arg(index));
        return false;
    }
    // Only a value that fits its field goes to the beacon (text that is no number is the
    // conversion's business).
    const NvValueFit::Verdict fit = NvValueFit::check(field, hex);
    if (!fit.fits() && fit.fit != NvValueFit::Fit::NotHex) {
        endWithBadParams(QStringLiteral("Write index = %1: %2 0x%3 does not fit, %4")
                             .arg(index)
                             .arg(field.fullName(), hex, fit.limit));
        return false;
    }
    transferLength = size;
    std::memset(writeBuffer, 0, sizeof writeBuffer);
    // The encoded value was checked above to have exactly this size, so the copy does not read
    // past it.
    std::memcpy(writeBuffer, bytes.constData(), static_cast<size_t>(size));
    const int offset = field.offset();
    return linkRequest([this, offset, size] {
        SetAddressedNVRAMParameter(connectionHandle, linkRelay, linkStatusCallback, offset,
                                   writeBuffer, size);
    });
}

// Writes one field, makes the write permanent and reads the field back. Only the write is sent
// from here; the two other steps follow from completions.
void MainWindow::slotWriteExt(QString name, QString value)
{
    if (withoutSession())
        return;
    if (SessionState != SessionPhase::Idle) {
        pendingPairs << QStringList{name, value};
        pendingOps << PendingOp::SingleWrite;
        return;
    }
    int index = -1;
    for (int i = 0; i < parameterList.size(); ++i) {
        if (parameterList.at(i).fullName() == name) {
            index = i;
            break;
        }
    }
    // SessionState is still Idle at this point, so when called from the queue the next request
    // simply follows.
    if (index < 0) {
        pageOperation.notSent(name, QStringLiteral("The beacon has no parameter %1.").arg(name));
        return;
    }
    UNvField field = parameterList.at(index);
    // The value as given: fitted to the field's width it could lose its leading digits.
    const NvValueFit::Verdict fit = NvValueFit::check(field, QString(value).remove(QLatin1String("0x")));
    if (!fit.fits() && fit.fit != NvValueFit::Fit::NotHex) {
        currentIndex = index;
        SessionState = SessionPhase::SingleWrite;
        pageOperation.sent(name);
        endWithBadParams(QStringLiteral("Write index = %1: %2 %3 does not fit, %4")
                             .arg(index)
                             .arg(name, value, fit.limit));
        return;
    }
    SessionState = SessionPhase::SingleWrite;
    ++transferNumber;
    setProgress(ui->progressBar->value(), "orange");
    ui->progressBar->repaint();
    disableActions();
    currentIndex = index;
    // A value that fits as the field holds it (a signed field's "-0x0E" as its two's complement).
    field.setValueHex(UNvField::PendingValue, fit.fits() ? fit.hex : value);
    // After a refusal nothing may be added below: the session is Idle or already busy with the
    // next request.
    if (!writeParameter(index, field.bufferValue().remove(QLatin1String("0x"))))
        return;
    // SessionState is still SingleWrite, so this call and the read after it join the queue. The
    // write's completion commits by itself, and the queued commit then finds kNothingWritten and
    // passes on to the read.
    commitParameters();
    slotReadExt(field.shortName(), field.fullName());
}

void MainWindow::slotWriteAllButton()
{
    if (withoutSession())
        return;
    if (SessionState != SessionPhase::Idle) {
        pendingOps << PendingOp::WriteAll;
        return;
    }
    currentIndex = 0;
    ++transferNumber;
    SessionState = SessionPhase::WriteAll;
    disableActions();
    // Sends only the first modified field; each completion sends the next through
    // writeNextModified, and one commit follows the last.
    for (int i = 0; i < parameterList.size(); ++i) {
        if (parameterList.at(i).isModified()) {
            currentIndex = i;
            setProgress(0, "orange");
            writeParameter(i, parameterList.at(i).bufferValue());
            return;
        }
    }
    // No field was modified. With the marker set, a commit called for later sends nothing.
    currentIndex = kNothingWritten;
    SessionState = SessionPhase::Idle;
    enableActions();
    showText(QStringLiteral("Parameters Written"));
    setProgress(100, "green");
}

// The search starts at the field just written and not behind it, so that field must no longer
// count as modified when this runs.
void MainWindow::writeNextModified()
{
    const int count = parameterList.size();
    int i = qMax(0, currentIndex);
    while (i < count
           && (!parameterList.at(i).isModified()
               || NvTransfer::skippedByWriteAll(parameterList.at(i).fullName())))
        ++i;
    currentIndex = i;
    // Progress follows the position in the list, not the number of writes: index 30 of 120 shows
    // 25, and an empty list shows 100.
    ui->progressBar->setValue(count > 0 ? i * 100 / count : 100);
    if (i < count) {
        writeParameter(i, parameterList.at(i).bufferValue());
        return;
    }
    // Idle must come first, otherwise commitParameters would queue itself instead of sending.
    SessionState = SessionPhase::Idle;
    commitParameters();
}

// Queues itself while a request runs, passes on to the queue when there is no write to commit, and
// otherwise sends the commit.
void MainWindow::commitParameters()
{
    if (SessionState != SessionPhase::Idle) {
        pendingOps << PendingOp::Commit;
        return;
    }
    if (currentIndex == kNothingWritten) {
        processNextOp();
        return;
    }
    // Cleared before sending, so that a second commit waiting in the queue for the same writes is
    // not sent again.
    currentIndex = kNothingWritten;
    SessionState = SessionPhase::Commit;
    linkRequest([this] { CommitNVRAMParameters(connectionHandle, linkRelay, linkStatusCallback); });
}

// ---------------------------------------------------------------------------------------------
// Reset

void MainWindow::slotResetButton()
{
    resetParameters(NvTransfer::resetIndexOfComboItem(ui->resetComboBox->currentIndex()));
}

void MainWindow::slotResetBattery()
{
    resetParameters(0);
}

void MainWindow::slotResetHistory()
{
    resetParameters(1);
}

void MainWindow::resetParameters(int index)
{
    if (withoutSession())
        return;
    if (SessionState != SessionPhase::Idle) {
        pendingOps << PendingOp::Reset;
        resetIndex = index;
        return;
    }
    const int mask = NvTransfer::resetMask(index);
    // Kept beyond the request: the completion chooses by it what to read again and what to verify.
    resetIndex = index;
    SessionState = SessionPhase::Resetting;
    pageOperation.sent(resetStepName(index));
    disableActions();
    setProgress(50, "orange");
    linkRequest([this, mask] {
        ResetNVRAMParameters(connectionHandle, linkRelay, linkStatusCallback, mask);
    });
}

void MainWindow::verifyParameters(int group)
{
    // Waiting while a read runs lets the comparison see the values read again after a reset.
    if (SessionState != SessionPhase::Idle) {
        pendingOps << PendingOp::Verify;
        return;
    }
    const Verification::Result result = Verification::verify(parameterList, group);
    setProgress(100, "orange");
    ui->progressBar->repaint();
    if (result.outcome == Verification::Result::Passed) {
        setProgress(100, "green");
        return;
    }
    setProgress(100, "red");
    QMessageBox box;
    if (result.outcome == Verification::Result::Missing) {
        box.setText(QStringLiteral("Error: File not found"));
        box.setDetailedText(QStringLiteral("Reference file not found: %1").arg(result.path));
    } else {
        box.setText(QStringLiteral("Error Report"));
        box.setDetailedText(result.reportLines.join(QString()));
    }
    // The box runs its own event loop, so status reports of the link can be handled while it is
    // open.
    box.exec();
}

// ---------------------------------------------------------------------------------------------
// Completion, refusals, queue

void MainWindow::onCommandComplete()
{
    // SessionState tells which request has completed. The caller runs processNextOp right after
    // this, so a case that ends in Idle releases the queue, and one that starts a follow-up
    // request holds it.
    switch (SessionState) {
    case SessionPhase::NoConnection:
        // The programming-end marker is written: now the beacon may go.
        if (hasConnection) {
            statusInCall = false;
            noPortInCall = false;
            DisconnectBeacon(connectionHandle, linkRelay, linkStatusCallback);
            // Without an open port no disconnect report will follow, so the session is ended here.
            if (noPortInCall) {
                onBeaconDisconnected();
                break;
            }
        }
        showText(QStringLiteral("Beacon will disconnect automatically in 20s"));
        break;
    case SessionPhase::LayoutAsked:
        // The answer to the layout version read that onBeaconConnected sent.
        layoutStep();
        break;
    case SessionPhase::Resetting:
        ui->progressBar->setValue(100);
        ui->progressBar->repaint();
        pageOperation.kept();
        // Not shown yet: the read that follows the reset shows it when it is complete.
        doneMessage = QStringLiteral("Reset Done");
        if (resetIndex == 6) {
            // readRange starts only from Idle. Once it runs, the verification below queues itself
            // behind it.
            SessionState = SessionPhase::Idle;
            readRange(0, parameterList.size() - 2);
            // With nothing to read again the verification runs now and the reset ends here.
            const bool rereading = SessionState != SessionPhase::Idle;
            verifyParameters(resetIndex);
            if (!rereading)
                enableActions();
        } else {
            // SessionState is still Resetting, so the read and the verification both join the
            // queue in this order. Setting Idle afterwards lets the caller's processNextOp start
            // them.
            readGroup(NvTransfer::resetGroupPrefix(resetIndex));
            verifyParameters(resetIndex);
            SessionState = SessionPhase::Idle;
        }
        break;
    case SessionPhase::SingleRead:
        completeSingleRead();
        break;
    case SessionPhase::RangeRead:
        completeBlock();
        break;
    case SessionPhase::SingleWrite:
    case SessionPhase::WriteAll:
        if (currentIndex >= 0 && currentIndex < parameterList.size()) {
            UNvField field = parameterList.at(currentIndex);
            field.setValueHex(UNvField::BeaconValue, field.bufferValue());
            field.setReadNumber(transferNumber);
        }
        if (SessionState == SessionPhase::SingleWrite) {
            showText(QStringLiteral("Write Complete"));
            // Idle before the call, so that the commit is sent now and not queued.
            SessionState = SessionPhase::Idle;
            commitParameters();
        } else {
            writeNextModified();
        }
        break;
    case SessionPhase::Commit:
        // Written values count as kept only here, once the commit has completed, and not when the
        // write itself has.
        pageOperation.kept();
        emitInfos();
        SessionState = SessionPhase::Idle;
        showText(QStringLiteral("Write Done"));
        enableActions();
        setProgress(100, "green");
        break;
    case SessionPhase::StartMarker:
        enableActions();
        setProgress(100, "green");
        if (!doneMessage.isEmpty()) {
            showText(doneMessage);
            doneMessage.clear();
        }
        SessionState = SessionPhase::Idle;
        break;
    default:
        enableActions();
        setProgress(100, "green");
        if (!doneMessage.isEmpty())
            showText(doneMessage);
        SessionState = SessionPhase::Idle;
        break;
    }
}

// Must be called while SessionState still names the refused request. A single read or write is
// described by its field or index; for other states the link's own answer is added, if there is
// one.
QString MainWindow::badParamsDetail()
{
    if (SessionState == SessionPhase::SingleRead && blockStart >= 0 && blockStart < parameterList.size())
        return QStringLiteral(" Read : ") + parameterList.at(blockStart).fullName();
    if (SessionState == SessionPhase::SingleWrite)
        return QStringLiteral("Write index = %1").arg(currentIndex);
    QString detail = QStringLiteral("Status = %1 ; ").arg(int(SessionState));
    if (hasConnection) {
        BYTE buffer[50];
        const int n = GetResponse(connectionHandle, buffer, sizeof buffer);
        // The length is passed along, so the bytes need no terminator. At most 49 of the 50 are
        // used, and a result of 0 or less adds nothing.
        if (n > 0)
            detail += QString::fromLatin1(reinterpret_cast<const char *>(buffer),
                                          qMin(n, int(sizeof buffer) - 1));
    }
    return detail;
}

// Common end of a refused request. The queue is kept and goes on, whereas a time-out or a failure
// of the link clears it.
void MainWindow::endWithBadParams(const QString &detail)
{
    // Reported before the queue runs, because a waiting end of the operation would close it
    // without this refusal.
    pageOperation.refused(QStringLiteral("Bad Parameters : ") + detail);
    showText(QStringLiteral("Bad Parameters : "));
    setProgress(100, "red");
    insertText(detail);
    SessionState = SessionPhase::Idle;
    enableActions();
    processNextOp();
}

void MainWindow::onBadParams()
{
    if (SessionState != SessionPhase::RangeRead) {
        endWithBadParams(badParamsDetail());
        return;
    }
    // A refused block is asked for again, a bounded number of times.
    if (++blockRefusals > kBlockRefusalsMax) {
        // With a limit of 1, the first refusal counts 1 and the block is asked for again; the
        // second counts 2 and ends the whole range read here.
        endWithBadParams(badParamsDetail());
        return;
    }
    // The repeat goes by address even if the block was first asked for by name. Its length is set
    // anew from the offsets, 100 and 140 giving 40, as the library was handed the variable itself.
    transferLength = qMin(parameterList.at(blockNext).offset() - parameterList.at(blockStart).offset(),
                          NvTransfer::kBufferSize);
    const int offset = parameterList.at(blockStart).offset();
    linkRequest([this, offset] {
        GetAddressedNVRAMParameter(connectionHandle, linkRelay, linkStatusCallback, offset,
                                   readBuffer, &transferLength);
    });
}

// Runs waiting requests in order until one leaves the session busy. Each goes through its usual
// method again, which now finds Idle and sends instead of queueing.
void MainWindow::processNextOp()
{
    // A request that starts nothing lets the next one run.
    while (!pendingOps.isEmpty() && SessionState == SessionPhase::Idle) {
        // Taken off the list before it runs, since commitParameters and endWithBadParams can call
        // this method again from inside.
        const PendingOp op = pendingOps.takeFirst();
        switch (op) {
        case PendingOp::Reset:
            resetParameters(resetIndex);
            break;
        case PendingOp::SingleRead:
            if (!pendingPairs.isEmpty()) {
                const QStringList pair = pendingPairs.takeFirst();
                slotReadExt(pair.value(0), pair.value(1));
            }
            break;
        case PendingOp::GroupRead:
            if (!pendingPrefixes.isEmpty())
                readGroup(pendingPrefixes.takeFirst());
            break;
        case PendingOp::SingleWrite:
            if (!pendingPairs.isEmpty()) {
                const QStringList pair = pendingPairs.takeFirst();
                slotWriteExt(pair.value(0), pair.value(1));
            }
            break;
        case PendingOp::WriteAll:
            slotWriteAllButton();
            break;
        case PendingOp::Commit:
            commitParameters();
            break;
        case PendingOp::Verify:
            verifyParameters(resetIndex);
            enableActions();
            break;
        case PendingOp::OperationBegin:
            if (!pendingOperations.isEmpty())
                pageOperation.begin(pendingOperations.takeFirst());
            break;
        case PendingOp::OperationEnd:
            if (pageOperation.isOpen())
                dueOutcomes << pageOperation.end();
            break;
        }
    }
    // Told once the next request runs (or none is left): a page's box does not hold the queue.
    while (!dueOutcomes.isEmpty()) {
        // Removed before the signal goes out, so that a slot leading back here does not have the
        // same outcome told twice.
        const PageOperation::Result result = dueOutcomes.takeFirst();
        emit sigOperationOutcome(result.operation, int(result.outcome), result.report());
    }
}

// ---------------------------------------------------------------------------------------------
// Buffer values without the beacon

void MainWindow::slotUpdateBuffer(QString name, QString value)
{
    // Changes only the pending value and sends nothing to the beacon. An unknown name changes no
    // field, but the list is still announced.
    for (int i = 0; i < parameterList.size(); ++i) {
        if (parameterList.at(i).fullName() == name) {
            currentIndex = i;
            parameterList[i].setValueHex(UNvField::PendingValue, value);
            break;
        }
    }
    emitInfos();
}

void MainWindow::slotUpdateBuffer(QList<UNvField> datas)
{
    // Values are matched by position, not by name, so both lists must have the same field order.
    // With 120 fields here and 100 given, the last 20 stay as they are.
    const int n = qMin(parameterList.size(), datas.size());
    for (int i = 0; i < n; ++i)
        parameterList[i].setValueHex(UNvField::PendingValue, datas.at(i).bufferValue());
    emitInfos();
}

// ---------------------------------------------------------------------------------------------
// A page's operations

void MainWindow::slotOperationBegin(QString operation)
{
    if (withoutSession())
        return;
    // Waiting requests hold the start back even in Idle, so that steps queued earlier are not
    // counted to the new operation.
    if (SessionState != SessionPhase::Idle || pageOperation.isOpen() || !pendingOps.isEmpty()) {
        pendingOps << PendingOp::OperationBegin;
        pendingOperations << operation;
        return;
    }
    pageOperation.begin(operation);
}

void MainWindow::slotOperationEnd(QString operation)
{
    // An operation counts as begun if it is open now or if its start still waits in the queue.
    const bool begun = (pageOperation.isOpen() && pageOperation.operation() == operation)
        || pendingOperations.contains(operation);
    if (!begun) {
        // Begun without a connection: nothing was sent. Otherwise the session ended it
        // already, and told so.
        if (SessionState == SessionPhase::NoConnection || SessionState == SessionPhase::Connecting) {
            // A tracker of its own builds the result, without steps, and leaves the window's
            // tracker untouched.
            PageOperation::Tracker none;
            none.begin(operation);
            const PageOperation::Result result = none.cut(PageOperation::Outcome::NoSession, {}, {});
            emit sigOperationOutcome(result.operation, int(result.outcome), result.report());
        }
        return;
    }
    // The end is queued even when the session is Idle, so that it takes its place behind the
    // operation's waiting steps.
    pendingOps << PendingOp::OperationEnd;
    if (SessionState == SessionPhase::Idle)
        processNextOp();
}

// Uses the same test as writeNextModified, so the names are those a waiting write-all would still
// have to write.
QStringList MainWindow::modifiedFieldNames() const
{
    QStringList names;
    for (const UNvField &f : parameterList)
        if (f.isModified() && !NvTransfer::skippedByWriteAll(f.fullName()))
            names << f.fullName();
    return names;
}

void MainWindow::cutOperations(PageOperation::Outcome why, const QString &detail)
{
    // The queue in order: the steps of the open operation come first, then those of each
    // operation begun in it.
    QList<PageOperation::Result> results;
    PageOperation::Tracker queued;
    // Null while the walk is outside any operation; steps met then are dropped at the next close.
    PageOperation::Tracker *owner = pageOperation.isOpen() ? &pageOperation : nullptr;
    QStringList unsent;
    // Counts positions in pendingPairs, which is only read here. The callers clear the queues
    // afterwards.
    int pair = 0;
    int operation = 0;
    auto close = [&] {
        // With P open and a queue of write A, end, begin Q, write B, the first close reports P
        // with A unsent and the last one Q with B unsent.
        if (owner)
            results << owner->cut(why, unsent, detail);
        owner = nullptr;
        unsent.clear();
    };
    for (const PendingOp op : qAsConst(pendingOps)) {
        switch (op) {
        case PendingOp::SingleWrite:
            unsent << pendingPairs.value(pair).value(0);
            ++pair;
            break;
        case PendingOp::SingleRead:
            // A read is not listed as unsent, but it has used up a pair, and without the step the
            // next write would be given the wrong name.
            ++pair;
            break;
        case PendingOp::WriteAll:
            unsent << modifiedFieldNames();
            break;
        case PendingOp::Reset:
            unsent << resetStepName(resetIndex);
            break;
        case PendingOp::OperationBegin:
            // Closes an operation whose end is not in the queue before the next one takes over the
            // tracker.
            close();
            queued.begin(pendingOperations.value(operation++));
            owner = &queued;
            break;
        case PendingOp::OperationEnd:
            close();
            break;
        default:
            break;
        }
    }
    close();
    for (const PageOperation::Result &result : qAsConst(results)) {
        // Told once the window has ended the session, outside its handling of the link.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // The result is captured by value, because this runs from the event loop when the
                // local list is gone.
                emit sigOperationOutcome(result.operation, int(result.outcome), result.report());
            },
            Qt::QueuedConnection);
    }
}
