#include "publish/ftpupload.h"

#include "platform/background.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "publish/ftptransfer.h"
#include "publish/site.h"
#include "publish/sitefiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

FtpSettings &ftpSettings()
{
    static FtpSettings settings;
    return settings;
}

namespace {

QString encoded(const QString &part, const QByteArray &keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part, keep));
}

// Said of a file the server did not take when what it held under the file's name is untouched.
const QString kOldCopyStays = QStringLiteral(" The old copy on the server stays as it was.");

// What the server answered, asked for a file's size.
QString answered(const FtpHeld &held)
{
    const bool replied
        = held.said.size() >= 3 && held.said.at(0).isDigit() && held.said.at(1).isDigit() && held.said.at(2).isDigit();
    return replied ? QStringLiteral("it answered \u201c%1\u201d").arg(held.said)
                   : QStringLiteral("it could not be asked (%1)").arg(held.said);
}

// What that tells of the file under its own name, after a rename the server never answered.
QString whatItHolds(const FtpHeld &own, qint64 size)
{
    switch (own.state) {
    case FtpHeld::State::Held:
        return own.size == size ? QStringLiteral("the file under that name is either the new copy or an old one of "
                                                 "the same length.")
                                : QStringLiteral("the file under that name is not the new copy, so the old copy "
                                                 "stays as it was.");
    case FtpHeld::State::None:
        return QStringLiteral("it holds no file under that name.");
    case FtpHeld::State::Unknown:
        break;
    }
    return QStringLiteral("what it holds under that name is not known.");
}

// Some servers answer that a file arrived whole and keep only a part of it;
// those that know the SIZE command tell how much. Such a file was not stored.
bool keptOnlyPart(FtpStored &stored, qint64 size)
{
    if (!stored.stored || stored.sizeOnServer < 0 || stored.sizeOnServer == size)
        return false;
    stored.stored = false;
    stored.reason = QStringLiteral("The server kept only %1 of its %2 bytes.").arg(stored.sizeOnServer).arg(size);
    return true;
}

// What failed inside the folder being uploaded, named by its path there. A
// refused login is no item's own, and a lost connection ends the upload there.
QString named(const QString &shownPath, const SendOutcome &outcome)
{
    if (outcome.stop == FtpStop::Login)
        return outcome.reason;
    const QString reason = QStringLiteral("\u201c%1\u201d: %2").arg(shownPath, asSentence(outcome.reason));
    return outcome.stop == FtpStop::Connection
        ? reason + QStringLiteral(" The upload stopped there: nothing after it was sent.")
        : reason;
}

} // namespace

QString ftpUploadUrl(const QString &domain, QString *why)
{
    // The host goes in its ASCII form, as name servers know it; a port after
    // ":" stays a port. Every part of the path is one folder name.
    const DomainPlace place = domainPlace(domain);
    const QString host = QStringLiteral("ftp.") + place.host;
    const QString ace = QString::fromLatin1(QUrl::toAce(host));
    bool portRead = true;
    if (!place.port.isEmpty())
        place.port.mid(1).toUShort(&portRead);
    if (ace.isEmpty() || !portRead) {
        if (why)
            *why = QStringLiteral("The domain \u201c%1\u201d does not make a server name (\u201c%2\u201d): "
                                  "correct it in the palette's server pane. Nothing was uploaded.")
                       .arg(domain, host + place.port);
        return {};
    }
    QString url = QStringLiteral("ftp://") + ace + place.port + u'/';
    for (const QString &folder : place.folders)
        url += encoded(folder) + u'/';
    return url;
}

QString temporaryUploadName(const QString &name, const std::function<bool(const QString &)> &taken)
{
    // Server file systems hold names of at most 255 bytes, which go as UTF-8.
    constexpr qsizetype kLongestName = 255;
    const QString ending = QStringLiteral(".nuvari-upload.part");
    QString candidate = name;
    do {
        QString next = candidate + ending;
        if (next.toUtf8().size() > kLongestName) {
            // A long name is cut where a character ends, and a digest of the
            // whole name stands for what was cut, so that long names that
            // begin alike still get names of their own.
            const QString digest = QString::fromLatin1(
                QCryptographicHash::hash(candidate.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
            const qsizetype room = kLongestName - ending.size() - digest.size() - 1;
            QString kept = candidate;
            while (kept.toUtf8().size() > room)
                kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
            next = kept + u'-' + digest + ending;
        }
        candidate = next;
    } while (taken && taken(candidate));
    return candidate;
}

FtpConnection::FtpConnection(const FtpLogin &login)
    : m_user(login.user.toUtf8())
    , m_password(login.password.toUtf8())
{
}

FtpConnection::~FtpConnection()
{
    // The transfer shares the password's bytes until it goes; then they are cleared in place.
    m_transfer.reset();
    m_password.fill('\0');
}

FtpTransfer *FtpConnection::transfer(QString *why)
{
    if (m_transfer)
        return m_transfer.get();
    // libcurl and the libraries it brings come with the module, on the first item sent.
    const FtpSettings &settings = ftpSettings();
    QString notLoaded;
    const auto make
        = reinterpret_cast<MakeFtpTransfer>(platform::moduleFunction(settings.module, kMakeFtpTransfer, &notLoaded));
    if (!make) {
        *why = QStringLiteral("The FTP connection is not available. %1").arg(notLoaded);
        return nullptr;
    }
    FtpTransferSettings given;
    given.connectTo = settings.connectTo;
    given.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    given.stallSeconds = settings.stallSeconds;
    given.certificateAuthorities = QFile::encodeName(settings.certificateAuthorities);
    given.user = m_user;
    given.password = m_password;
    given.whileSending = [] { platform::backgroundTask(); };
    m_transfer.reset(make(given));
    if (!m_transfer)
        *why = QStringLiteral("The connection could not be prepared.");
    return m_transfer.get();
}

SendOutcome FtpConnection::send(const QString &localFile, const QString &folderUrl, const QString &name,
                                const QString &temporary)
{
    const QByteArray ownName = name.toUtf8();
    // The names travel inside command lines, which a line break would end.
    if (ownName.contains('\r') || ownName.contains('\n'))
        return {false, QStringLiteral("Its name holds a line break, which an FTP server cannot be given.")};
    // A pipe or a device is never opened: it could keep the upload waiting for ever.
    platform::PlainFileReading reading(localFile);
    QFile file;
    if (!reading.handTo(file))
        return {false,
                reading.isPlain() ? QStringLiteral("It cannot be read: %1").arg(reading.reason()) : reading.reason()};
    const qint64 size = file.size();
    const QByteArray temporaryName = temporary.toUtf8();
    FtpTransfer &transfer = *m_transfer;
    const auto rename = [&] { return transfer.commands(folderUrl, {"RNFR " + temporaryName, "RNTO " + ownName}); };
    const auto removeTemporary = [&] { return transfer.commands(folderUrl, {"DELE " + temporaryName}); };
    const auto held = [&](const QByteArray &which) { return transfer.held(folderUrl, which); };

    // A temporary copy that may stay on the server is named, with what is
    // known of it: part of the file, or all of it, as far as the server said.
    QString mayStay
        = QStringLiteral(" Its new copy, whole or in part, may stay on the server as \u201c%1\u201d.").arg(temporary);
    // A refused login or a server that can no longer be reached ends the
    // upload: what became of the file is told with it, and the temporary
    // copy that may stay on the server is named.
    const auto endedBy = [&](FtpStop stop, const QString &why, const QString &failed, bool temporaryMayStay) {
        QString told = asSentence(failed);
        if (temporaryMayStay)
            told += mayStay;
        if (stop == FtpStop::Login)
            return SendOutcome {false, why, stop, told};
        return SendOutcome {false,
                            told + QStringLiteral(" Asked again on a new connection, the server did not answer: ")
                                + asSentence(why),
                            stop};
    };
    // A temporary copy whose deletion the server never answered may stay.
    const auto leftOver
        = [&](const FtpCommandsDone &removed) { return removed.unanswered.isEmpty() ? QString() : mayStay; };
    // A file that failed, its new copy gone from the server: the old copy
    // is spoken of only where the server says it holds one.
    const auto failedKeepingOld = [&](const QString &failed, const QString &more = {}) {
        const FtpHeld own = held(ownName);
        if (own.stop != FtpStop::No)
            return endedBy(own.stop, own.said, failed + more, false);
        return SendOutcome {
            false, asSentence(failed) + (own.state == FtpHeld::State::Held ? kOldCopyStays : QString()) + more};
    };

    // The file goes to a name of its own beside the old copy and takes the old
    // one's place only once it is whole there, so a transfer that fails (which
    // a server empties the file for) never touches the old copy.
    FtpStored stored = transfer.store(file, folderUrl + encoded(temporary));
    keptOnlyPart(stored, size);
    if (!stored.stored) {
        // A refused login or a server out of reach before the file began is told for the whole upload.
        if (stored.stop != FtpStop::No)
            return {false, stored.reason, stored.stop};
        if (!stored.nameTouched)
            return failedKeepingOld(stored.reason);
        const FtpCommandsDone removed = removeTemporary();
        if (removed.stop != FtpStop::No)
            return endedBy(removed.stop, removed.reason, stored.reason, true);
        return failedKeepingOld(stored.reason, leftOver(removed));
    }

    mayStay = stored.sizeOnServer == size
        ? QStringLiteral(" Its whole new copy may stay on the server as \u201c%1\u201d.").arg(temporary)
        : QStringLiteral(
              " Its new copy, which the server said it took whole, may stay on the server as \u201c%1\u201d.")
              .arg(temporary);
    const QString notRenamed = QStringLiteral("The whole new copy is on the server, but was not given the file's name");
    const QString onlyAsTemporary
        = QStringLiteral("; what the server held under that name may be gone, and the whole new copy is on the server "
                         "only as \u201c%1\u201d.")
              .arg(temporary);
    // Some servers (Windows ones) rename onto no name that is in use: the old
    // copy goes, now that the new one is whole beside it, and the new one
    // follows. A rename the server never answered, at either of its
    // commands, may have happened all the same: the server is asked what it
    // holds, and the new copy still whole under its temporary name is
    // renamed again. The file counts as sent only on what the server tells:
    // the size of the temporary copy told after the store, that copy gone,
    // and the new length under the file's own name. Only a rename the server
    // refused with a reply of its own leads to sending the file under its own
    // name, which would write over the live copy in place.
    FtpCommandsDone renamed = rename();
    bool oldMayBeGone = false;
    const auto notRenamedYet = [&] { return notRenamed + (oldMayBeGone ? onlyAsTemporary : QStringLiteral(".")); };
    // A rename whose reply never came may have been made: so it is told when the server cannot be asked.
    const auto maybeRenamed = [&] {
        return QStringLiteral("The server did not answer whether it gave the new copy the file's name, and could not "
                              "be asked afterwards.")
            + (oldMayBeGone ? QStringLiteral(" What it held under that name may be gone.") : QString());
    };
    bool triedOverOld = false;
    int lostReplies = 0;
    for (;;) {
        if (renamed.stop != FtpStop::No)
            return endedBy(renamed.stop, renamed.reason, notRenamedYet(), !oldMayBeGone);
        if (renamed.done)
            return {true, {}};
        if (renamed.refused == "RNTO" && !triedOverOld) {
            triedOverOld = true;
            const FtpCommandsDone removed = transfer.commands(folderUrl, {"DELE " + ownName});
            if (removed.stop != FtpStop::No)
                return endedBy(removed.stop, removed.reason, notRenamed + u'.', true);
            // A server that refused the DELE, or was never sent it, still
            // holds the old copy; one whose reply never came is asked.
            bool gone = removed.done;
            if (!removed.unanswered.isEmpty()) {
                const FtpHeld own = held(ownName);
                if (own.stop != FtpStop::No)
                    return endedBy(own.stop, own.said, notRenamed + onlyAsTemporary, false);
                oldMayBeGone = own.state != FtpHeld::State::Held;
                gone = own.state == FtpHeld::State::None;
            }
            oldMayBeGone = oldMayBeGone || removed.done;
            if (!gone)
                break;
            renamed = rename();
            continue;
        }
        if (renamed.unanswered.isEmpty())
            break;
        const FtpHeld newCopy = held(temporaryName);
        if (newCopy.stop != FtpStop::No)
            return endedBy(newCopy.stop, newCopy.said, maybeRenamed(), true);
        const bool stillWhole = newCopy.state == FtpHeld::State::Held && newCopy.size == size;
        if (stillWhole && ++lostReplies < 2) {
            renamed = rename();
            continue;
        }
        if (stillWhole) {
            const QString twice = QStringLiteral("The server twice did not answer whether it gave the new copy the "
                                                 "file's name, and afterwards still held the whole new copy under "
                                                 "its temporary name");
            if (oldMayBeGone)
                return {false, twice + onlyAsTemporary};
            const FtpCommandsDone removed = removeTemporary();
            if (removed.stop != FtpStop::No)
                return endedBy(removed.stop, removed.reason, twice + u'.', true);
            return failedKeepingOld(twice + u'.', leftOver(removed));
        }
        const FtpHeld own = held(ownName);
        if (own.stop != FtpStop::No)
            return endedBy(own.stop, own.said, maybeRenamed(), true);
        if (newCopy.state == FtpHeld::State::None && stored.sizeOnServer == size && own.state == FtpHeld::State::Held
            && own.size == size)
            return {true, {}};
        // What the server holds under the file's name is then left as it
        // is, and nothing is sent over it, which could leave it holding
        // neither copy. Whichever copy it holds is whole, and the new one is
        // no longer needed beside it, unless the old one may be gone.
        const QString unsure = QStringLiteral("The server did not answer whether it gave the new copy the file's "
                                              "name. Asked afterwards for the size of \u201c%1\u201d, %2, and for "
                                              "that of \u201c%3\u201d, %4: %5")
                                   .arg(temporary, answered(newCopy), name, answered(own), whatItHolds(own, size));
        if (oldMayBeGone)
            return {false,
                    unsure
                        + QStringLiteral(" The whole new copy may be on the server only as \u201c%1\u201d.")
                              .arg(temporary)};
        const FtpCommandsDone removed = removeTemporary();
        if (removed.stop != FtpStop::No)
            return endedBy(removed.stop, removed.reason, unsure, true);
        return {false, unsure + leftOver(removed)};
    }

    // A server that renames nothing takes the file under its own name, as it
    // took every file before uploads went by way of a temporary name.
    FtpStored direct;
    if (file.seek(0))
        direct = transfer.store(file, folderUrl + encoded(name));
    else
        direct.reason = QStringLiteral("It cannot be read: %1").arg(file.errorString());
    keptOnlyPart(direct, size);
    if (direct.stored) {
        // The file is in place; its temporary copy is no longer needed, and
        // one the server keeps is told, though the file counts as sent.
        const FtpCommandsDone removed = removeTemporary();
        if (removed.done)
            return {true, {}};
        const QString arrived = QStringLiteral("It arrived under its own name, but its temporary copy could not be "
                                               "deleted");
        if (removed.stop != FtpStop::No)
            return endedBy(removed.stop, removed.reason, arrived + u'.', true);
        return {true, asSentence(arrived + QStringLiteral(": ") + removed.reason) + mayStay};
    }
    const QString neither
        = QStringLiteral("The server neither gave the new copy the file's name nor took it under that name");
    const QString tried = QStringLiteral(" Renaming: %1 Under the file's name: %2")
                              .arg(asSentence(renamed.reason), asSentence(direct.reason));
    // A send under the file's own name that the server began may have left
    // the file there cut short: so it is told, beside the whole new copy
    // that stays under its temporary name.
    const QString cut
        = QStringLiteral("; the file under that name may now be cut short, and the whole new copy is on the server "
                         "as \u201c%1\u201d.")
              .arg(temporary);
    if (direct.stop != FtpStop::No && direct.nameTouched)
        return endedBy(direct.stop, direct.reason, neither + cut + tried, false);
    if (direct.stop != FtpStop::No)
        return endedBy(direct.stop, direct.reason,
                       neither + (oldMayBeGone ? onlyAsTemporary : QStringLiteral(".")) + tried, !oldMayBeGone);
    if (direct.nameTouched)
        return {false, neither + cut + tried};
    if (oldMayBeGone)
        return {false, neither + onlyAsTemporary + tried};
    const FtpCommandsDone removed = removeTemporary();
    if (removed.stop != FtpStop::No)
        return endedBy(removed.stop, removed.reason, neither + u'.' + tried, true);
    return failedKeepingOld(neither + u'.', tried + leftOver(removed));
}

SendOutcome FtpConnection::sendFile(const QString &localFile, const QString &folderUrl)
{
    QString why;
    if (!transfer(&why))
        return {false, why, FtpStop::Connection};
    const QFileInfo info(localFile);
    if (!info.exists())
        return {false, QStringLiteral("The file \u201c%1\u201d does not exist.").arg(localFile)};
    platform::backgroundTask();
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    SendOutcome outcome
        = toldOnce(send(localFile, folderUrl, name, temporaryUploadName(name, [&](const QString &other) {
                            return QFileInfo::exists(platform::pathInFolder(folder, other));
                        })));
    // What became of the file comes before the refused login that ended the upload.
    if (!outcome.itemReason.isEmpty())
        outcome.reason = outcome.itemReason + QStringLiteral("\n\n") + outcome.reason;
    return outcome;
}

SendOutcome FtpConnection::sendFolder(const QString &localFolder, const QString &folderUrl)
{
    QString why;
    if (!transfer(&why))
        return {false, why, FtpStop::Connection};
    const QFileInfo info(localFolder);
    if (info.isSymLink())
        return {false,
                QStringLiteral("\u201c%1\u201d is a link to another place, which is not followed.").arg(localFolder)};
    if (!info.isDir())
        return {false, QStringLiteral("The folder \u201c%1\u201d does not exist.").arg(localFolder)};
    const QString name = info.fileName();
    QStringList failures;
    QStringList notes;
    SendOutcome outcome
        = toldOnce(sendContents(info.absoluteFilePath(), folderUrl + encoded(name) + u'/', name, &failures, &notes));
    // The answer is told to the user as it is. What ended the upload, if
    // anything did, comes after the files that failed before it; a refused
    // login, which no file of the folder is to blame for, is told alone.
    // What a file that arrived left behind comes last.
    const QString apart = QStringLiteral("\n\n");
    if (!failures.isEmpty()) {
        outcome.sent = false;
        if (!outcome.reason.isEmpty())
            failures << outcome.reason;
        outcome.reason = QStringLiteral("Not everything in \u201c%1\u201d could be uploaded:\n\n").arg(name)
            + (failures + notes).join(apart);
    } else if (outcome.sent) {
        if (!notes.isEmpty())
            outcome.reason = QStringLiteral("Everything in \u201c%1\u201d was uploaded, but the server kept what "
                                            "some files left behind:\n\n")
                                 .arg(name)
                + notes.join(apart);
    } else {
        if (outcome.stop != FtpStop::Login)
            outcome.reason
                = QStringLiteral("\u201c%1\u201d could not be uploaded: %2").arg(name, asSentence(outcome.reason));
        for (const QString &note : std::as_const(notes))
            outcome.reason += apart + note;
    }
    return outcome;
}

SendOutcome FtpConnection::toldOnce(SendOutcome outcome) const
{
    if (outcome.stop != FtpStop::Login)
        return outcome;
    outcome.reason
        = QStringLiteral("The server refused the login, so the upload stopped. ") + asSentence(outcome.reason);
    if (m_password.isEmpty())
        outcome.reason += QStringLiteral(
            " No FTP password is known for this blog: type it as \u201cUser Password\u201d in the palette's "
            "Server pane (Tools > Inspector), then upload again.");
    return outcome;
}

SendOutcome FtpConnection::sendContents(const QString &localFolder, const QString &remoteFolderUrl,
                                        const QString &shownPath, QStringList *failures, QStringList *notes)
{
    SendOutcome made = m_transfer->makeFolder(remoteFolderUrl);
    if (!made.sent) {
        // The folder being uploaded is named by the caller; those inside it are named here.
        if (shownPath.contains(u'/'))
            made.reason = named(shownPath, made);
        return made;
    }
    const QFileInfoList entries
        = QDir(localFolder)
              .entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                             QDir::Name | QDir::DirsLast);
    // A file of the site may bear the temporary name of another; that name is not taken for the other.
    QSet<QString> names;
    for (const QFileInfo &entry : entries)
        names.insert(entry.fileName());
    const auto taken = [&](const QString &name) { return names.contains(name); };
    for (const QFileInfo &entry : entries) {
        platform::backgroundTask();
        // A publish's unfinished files are no part of the site.
        if (!entry.isDir() && temporaryFileProcess(entry.fileName()))
            continue;
        const QString shown = shownPath + u'/' + entry.fileName();
        SendOutcome outcome = entry.isDir()
            ? sendContents(entry.absoluteFilePath(), remoteFolderUrl + encoded(entry.fileName()) + u'/', shown,
                           failures, notes)
            : send(entry.absoluteFilePath(), remoteFolderUrl, entry.fileName(),
                   temporaryUploadName(entry.fileName(), taken));
        if (outcome.sent) {
            // A file that arrived may have left its temporary copy behind.
            if (!entry.isDir() && !outcome.reason.isEmpty())
                notes->append(named(shown, outcome));
            continue;
        }
        // A sub-folder names what failed in it itself; a refused login is no
        // file's own, but what became of the file being sent before it is.
        if (!entry.isDir() && outcome.stop == FtpStop::Login && !outcome.itemReason.isEmpty())
            failures->append(named(shown, {false, outcome.itemReason}));
        if (!entry.isDir())
            outcome.reason = named(shown, outcome);
        // Only a login or a connection that fails leaves nothing more to try;
        // a lost connection is told with the item it ended on, after those that failed before it.
        if (outcome.stop == FtpStop::Connection && !outcome.reason.isEmpty()) {
            failures->append(outcome.reason);
            outcome.reason.clear();
        }
        if (outcome.stop != FtpStop::No)
            return outcome;
        failures->append(outcome.reason);
    }
    return {true, {}};
}
