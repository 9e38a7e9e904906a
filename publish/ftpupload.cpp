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

#include <algorithm>
#include <optional>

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
    return outcome.stop == FtpStop::No
        ? reason
        : reason + QStringLiteral(" The upload stopped there: nothing after it was sent.");
}

// What is known of a file's new copy under its temporary name on the server,
// told wherever that copy may stay there.
enum class NewCopy {
    Partial, // its store failed: it may be whole, or only a part
    TakenWhole, // the server said it took it whole, and gave no size
    Whole, // the server gave its whole size
};

QString mayStay(NewCopy copy, const QString &temporary)
{
    switch (copy) {
    case NewCopy::Whole:
        return QStringLiteral(" Its whole new copy may stay on the server as \u201c%1\u201d.").arg(temporary);
    case NewCopy::TakenWhole:
        return QStringLiteral(" Its new copy, which the server said it took whole, may stay on the server as "
                              "\u201c%1\u201d.")
            .arg(temporary);
    case NewCopy::Partial:
        break;
    }
    return QStringLiteral(" Its new copy, whole or in part, may stay on the server as \u201c%1\u201d.").arg(temporary);
}

// One file's way to the server. It goes to its temporary name beside the old
// copy, and takes the old one's place by a rename only once it is whole
// there, so a transfer that fails (which a server empties the file for)
// never touches the old copy. Some servers (Windows ones) rename onto no
// name in use: the old copy is deleted first, now that the new one is whole
// beside it. A server that renames nothing takes the file under its own
// name, as every file went before uploads went by way of a temporary name.
// Each step gives the file's outcome where the file's way ends there, and
// nothing where the next step follows.
class FileSend {
public:
    FileSend(FtpTransfer &transfer, QFile &file, const QString &folderUrl, const QString &name,
             const QString &temporary)
        : m_transfer(transfer)
        , m_lostBefore(transfer.lostReplies())
        , m_file(file)
        , m_size(file.size())
        , m_folderUrl(folderUrl)
        , m_name(name)
        , m_temporary(temporary)
        , m_ownName(name.toUtf8())
        , m_temporaryName(temporary.toUtf8())
    {
    }

    SendOutcome run()
    {
        const Stored stored = storeTemporary();
        if (stored.ended)
            return arrivedIfSent(*stored.ended);
        const Renamed renamed = renameIntoPlace(stored.copy);
        // A file the server holds only by what it tells after losing a reply
        // of the file's own is no sign that it still answers: a server that
        // carries out each rename and never answers it would otherwise cost a
        // stall limit and a login for every file.
        if (renamed.onEvidenceOnly)
            return *renamed.ended;
        if (renamed.ended)
            return arrivedIfSent(*renamed.ended);
        return arrivedIfSent(sendUnderOwnName(stored.copy, renamed));
    }

private:
    using Ended = std::optional<SendOutcome>;
    struct Stored {
        Ended ended;
        NewCopy copy {NewCopy::Partial};
    };
    // Where the rename was refused, what the send under the file's own name goes on from.
    struct Renamed {
        Ended ended;
        bool oldMayBeGone {false}; // the old copy was deleted, or may have been
        QString refusal {}; // the server's words for the refusal
        // The file is in place only by what the server told after its rename's reply was lost.
        bool onEvidenceOnly {false};
    };
    // A temporary copy that was not deleted.
    struct Removal {
        bool deleted {true};
        FtpStop stop {FtpStop::No};
        QString why {}; // why not, for the user
        bool unanswered {false}; // the server never answered: the copy may stay
    };

    // The new copy goes to the temporary name.
    Stored storeTemporary()
    {
        FtpStored stored = m_transfer.store(m_file, m_folderUrl + encoded(m_temporary));
        keptOnlyPart(stored, m_size);
        if (stored.stored)
            return {{}, stored.sizeOnServer == m_size ? NewCopy::Whole : NewCopy::TakenWhole};
        const std::optional<NewCopy> left
            = stored.nameTouched ? std::optional<NewCopy>(NewCopy::Partial) : std::nullopt;
        if (stored.stop == FtpStop::Unanswered)
            return {endedBy(stored.stop, {}, stored.reason, left)};
        // A refused login or a server out of reach before the file began is told for the whole upload.
        if (stored.stop != FtpStop::No)
            return {SendOutcome {false, stored.reason, stored.stop}};
        if (!left)
            return {failedKeepingOld(stored.reason, NewCopy::Partial)};
        return {failedRemovingCopy(stored.reason, NewCopy::Partial)};
    }

    // The whole new copy is renamed onto the file's own name. A rename the
    // server never answered, at either of its commands, may have been made
    // all the same: the server is asked what it holds, and the new copy still
    // whole under its temporary name is renamed again (a second reply lost
    // ends the upload, so that happens once). A rename the server refused
    // leads on to the old copy deleted first, or to the send under the file's
    // own name, only while the server still holds the whole new copy.
    Renamed renameIntoPlace(NewCopy copy)
    {
        bool oldMayBeGone = false;
        bool triedOverOld = false;
        FtpCommandsDone renamed = rename();
        for (;;) {
            if (renamed.stop != FtpStop::No) {
                // A rename whose RNTO got no reply may have been made.
                if (renamed.unanswered == "RNTO")
                    return {endedBy(renamed.stop, renamed.reason, maybeRenamed(oldMayBeGone, false), copy)};
                return {
                    endedBy(renamed.stop, renamed.reason, notRenamed(oldMayBeGone), unlessGone(copy, oldMayBeGone))};
            }
            if (renamed.done)
                return {SendOutcome {true, {}}};
            if (!renamed.unanswered.isEmpty()) {
                // The one way a lost reply settles as sent is on the server's evidence.
                if (Ended settled = settleLostRename(copy, oldMayBeGone))
                    return {settled, false, {}, settled->sent};
                renamed = rename();
                continue;
            }
            if (Ended gone = unlessStillWhole(copy, renamed.reason, oldMayBeGone))
                return {gone};
            if (renamed.refused != "RNTO" || triedOverOld)
                return {{}, oldMayBeGone, renamed.reason};
            triedOverOld = true;
            const FtpCommandsDone removed = m_transfer.commands(m_folderUrl, {"DELE " + m_ownName});
            if (removed.stop != FtpStop::No) {
                // A deletion whose reply never came may have been made.
                const bool mayBeGone = removed.unanswered == "DELE";
                return {endedBy(removed.stop, removed.reason, notRenamed(mayBeGone), unlessGone(copy, mayBeGone))};
            }
            // A server that refused the DELE still holds the old copy; one whose reply never came is asked.
            bool gone = removed.done;
            if (!removed.unanswered.isEmpty()) {
                const FtpHeld own = held(m_ownName, copy);
                if (own.stop != FtpStop::No)
                    return {endedBy(own.stop, own.said, notRenamed(true), {})};
                oldMayBeGone = own.state != FtpHeld::State::Held;
                gone = own.state == FtpHeld::State::None;
            }
            oldMayBeGone = oldMayBeGone || removed.done;
            if (!gone)
                return {{}, oldMayBeGone, renamed.reason};
            renamed = rename();
        }
    }

    // After a rename whose reply was lost, the server is asked what it holds.
    // The file counts as sent only on what it tells: the whole size of the new
    // copy told after the store, that copy gone from the temporary name, and
    // the new length under the file's own name. A new copy still whole under
    // its temporary name is renamed again. Otherwise what the server holds
    // under the file's name is left as it is, and nothing is sent over it,
    // which could leave it holding neither copy.
    Ended settleLostRename(NewCopy copy, bool oldMayBeGone)
    {
        const FtpHeld newCopy = held(m_temporaryName, copy);
        if (newCopy.stop != FtpStop::No)
            return endedBy(newCopy.stop, newCopy.said, maybeRenamed(oldMayBeGone, true), copy);
        if (newCopy.state == FtpHeld::State::Held && newCopy.size == m_size)
            return {};
        const FtpHeld own = held(m_ownName, copy);
        if (own.stop != FtpStop::No)
            return endedBy(own.stop, own.said, maybeRenamed(oldMayBeGone, true), copy);
        if (newCopy.state == FtpHeld::State::None && own.state == FtpHeld::State::Held && own.size == m_size)
            return SendOutcome {true, {}};
        const QString unsure
            = QStringLiteral("The server did not answer whether it gave the new copy the file's "
                             "name. Asked afterwards for the size of \u201c%1\u201d, %2, and for "
                             "that of \u201c%3\u201d, %4: %5")
                  .arg(m_temporary, answered(newCopy), m_name, answered(own), whatItHolds(own, m_size));
        // Whichever copy the server holds under the file's name is whole, and
        // the new one is no longer needed beside it, unless the old one may be gone.
        if (oldMayBeGone)
            return SendOutcome {false,
                                unsure
                                    + QStringLiteral(" The whole new copy may be on the server only as \u201c%1\u201d.")
                                          .arg(m_temporary)};
        const Removal removal = removeTemporary();
        if (removal.stop != FtpStop::No)
            return endedBy(removal.stop, removal.why, unsure, copy);
        return SendOutcome {false, unsure + (removal.unanswered ? mayStay(copy, m_temporary) : QString())};
    }

    // A refused rename leads to nothing done under the file's own name unless
    // the server still holds the whole new copy under its temporary name:
    // another upload of the same site, which shares the temporary names, may
    // have renamed it away or be writing over it. A server that tells no
    // sizes cannot say, and is taken at its word that it took the copy whole.
    Ended unlessStillWhole(NewCopy copy, const QString &refusal, bool oldMayBeGone)
    {
        const FtpHeld newCopy = held(m_temporaryName, copy);
        if (newCopy.stop != FtpStop::No)
            return endedBy(newCopy.stop, newCopy.said, notRenamed(oldMayBeGone), unlessGone(copy, oldMayBeGone));
        const bool whole = newCopy.state == FtpHeld::State::Held && newCopy.size == m_size;
        const bool unknown = newCopy.state == FtpHeld::State::Unknown;
        if (whole || (unknown && copy != NewCopy::Whole))
            return {};
        const QString gone
            = (unknown ? QStringLiteral("The server did not give the new copy the file's name, and whether it still "
                                        "holds it whole as \u201c%1\u201d is not known: asked for its size, %2.")
                       : QStringLiteral("The server did not give the new copy the file's name, and no longer holds "
                                        "it whole as \u201c%1\u201d: asked for its size, %2."))
                  .arg(m_temporary, answered(newCopy))
            + QStringLiteral(" So nothing was sent under the file's own name.");
        const QString renaming = QStringLiteral(" Renaming: ") + asSentence(refusal);
        const FtpHeld own = held(m_ownName, copy);
        if (own.stop != FtpStop::No)
            return endedBy(own.stop, own.said, gone + renaming, {});
        QString there;
        if (own.state == FtpHeld::State::Held)
            there
                = QStringLiteral(" What the server holds under that name (%1 bytes) was left as it was.").arg(own.size);
        else if (own.state == FtpHeld::State::None)
            there = QStringLiteral(" The server holds no file under that name.");
        return SendOutcome {false, gone + there + renaming + (unknown ? mayStay(copy, m_temporary) : QString())};
    }

    // Where the server refused every rename: the file is sent under its own
    // name, over the old copy, and its temporary copy is deleted once it arrived.
    SendOutcome sendUnderOwnName(NewCopy copy, const Renamed &renamed)
    {
        FtpStored direct;
        if (m_file.seek(0))
            direct = m_transfer.store(m_file, m_folderUrl + encoded(m_name));
        else
            direct.reason = QStringLiteral("It cannot be read: %1").arg(m_file.errorString());
        keptOnlyPart(direct, m_size);
        if (direct.stored) {
            // The file is in place; a temporary copy the server keeps is told, though the file counts as sent.
            const Removal removal = removeTemporary();
            const QString arrived = QStringLiteral("It arrived under its own name, but its temporary copy could not "
                                                   "be deleted");
            if (removal.stop != FtpStop::No)
                return endedBy(removal.stop, removal.why, arrived + u'.', copy);
            if (removal.deleted)
                return {true, {}};
            const QString kept = asSentence(arrived + QStringLiteral(": ") + removal.why);
            if (!removal.unanswered) {
                // A copy the server refused to delete because it holds no such file left nothing behind.
                const FtpHeld left = held(m_temporaryName, copy);
                if (left.stop != FtpStop::No)
                    return endedBy(left.stop, left.said, kept, copy);
                if (left.state == FtpHeld::State::None)
                    return {true, {}};
            }
            return {true, kept + mayStay(copy, m_temporary)};
        }
        const QString neither = notTakenEither();
        const QString tried = QStringLiteral(" Renaming: %1 Under the file's name: %2")
                                  .arg(asSentence(renamed.refusal), asSentence(direct.reason));
        // A send under the file's own name that the server began may have left
        // the file there cut short: so it is told, beside the whole new copy
        // that stays under its temporary name.
        if (direct.nameTouched) {
            const QString cut = neither
                + QStringLiteral("; the file under that name may now be cut short, and the whole new copy is on the "
                                 "server as \u201c%1\u201d.")
                      .arg(m_temporary)
                + tried;
            if (direct.stop != FtpStop::No)
                return endedBy(direct.stop, {}, cut, {});
            return {false, cut};
        }
        if (direct.stop != FtpStop::No)
            return endedBy(direct.stop, {},
                           neither + (renamed.oldMayBeGone ? onlyAsTemporary() : QStringLiteral(".")) + tried,
                           unlessGone(copy, renamed.oldMayBeGone));
        if (renamed.oldMayBeGone)
            return {false, neither + onlyAsTemporary() + tried};
        return failedRemovingCopy(neither + u'.', copy, tried);
    }

    // A file that failed, its new copy deleted from the server, and its old copy told of.
    SendOutcome failedRemovingCopy(const QString &failed, NewCopy copy, const QString &more = {})
    {
        const Removal removal = removeTemporary();
        if (removal.stop != FtpStop::No)
            return endedBy(removal.stop, removal.why, failed + more, copy);
        return failedKeepingOld(failed, copy, more + (removal.unanswered ? mayStay(copy, m_temporary) : QString()));
    }

    // A file that failed, its new copy gone from the server: the old copy is
    // spoken of only where the server says it holds one.
    SendOutcome failedKeepingOld(const QString &failed, NewCopy copy, const QString &more = {})
    {
        const FtpHeld own = held(m_ownName, copy);
        if (own.stop != FtpStop::No)
            return endedBy(own.stop, own.said, failed + more, {});
        return {false, asSentence(failed) + (own.state == FtpHeld::State::Held ? kOldCopyStays : QString()) + more};
    }

    // Deletes the temporary copy.
    Removal removeTemporary()
    {
        const FtpCommandsDone removed = m_transfer.commands(m_folderUrl, {"DELE " + m_temporaryName});
        if (removed.done)
            return {};
        return {false, removed.stop, removed.reason, !removed.unanswered.isEmpty()};
    }

    // A refused login or a server that no longer serves ends the upload: what
    // became of the file is told with it, and the temporary copy that may
    // stay on the server. why is what ended it, "" where the file's own
    // failure (failed) was that.
    SendOutcome endedBy(FtpStop stop, const QString &why, const QString &failed, std::optional<NewCopy> left) const
    {
        QString told = asSentence(failed);
        if (left)
            told += mayStay(*left, m_temporary);
        switch (stop) {
        case FtpStop::Login:
            return {false, why, stop, told};
        case FtpStop::Unanswered:
            // The first of the two lost replies was this file's own, or one before it.
            if (m_lostBefore == 0) {
                if (!why.isEmpty())
                    told += QStringLiteral(" The server then lost its reply to a further request as well: ")
                        + asSentence(why);
            } else {
                if (!why.isEmpty())
                    told += QStringLiteral(" No reply came to its last request: ") + asSentence(why);
                told += QStringLiteral(" The server had already lost its reply to a request made before this file.");
            }
            told += QStringLiteral(" With two replies lost and no file arriving between them, the server is taken "
                                   "to deliver no more files.");
            break;
        case FtpStop::Connection:
        case FtpStop::No:
            told += QStringLiteral(" The server could not be reached again")
                + (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + asSentence(why));
            break;
        }
        return {false, told, stop};
    }

    FtpCommandsDone rename()
    {
        return m_transfer.commands(m_folderUrl, {"RNFR " + m_temporaryName, "RNTO " + m_ownName});
    }
    // What the server tells it holds under a name. Where it says it holds no
    // file there, it holds none, but only where it gave the new copy's size
    // after storing it: one that gave none (a 502 to SIZE, or a 550 for every
    // name, as a server that forbids the command answers) tells nothing by a
    // refusal, and what it holds is not known.
    FtpHeld held(const QByteArray &which, NewCopy copy)
    {
        FtpHeld told = m_transfer.held(m_folderUrl, which);
        if (told.state == FtpHeld::State::None && copy != NewCopy::Whole)
            told.state = FtpHeld::State::Unknown;
        return told;
    }
    SendOutcome arrivedIfSent(SendOutcome outcome)
    {
        if (outcome.sent)
            m_transfer.arrived();
        return outcome;
    }

    // The new copy is named where it may stay, unless the old one may be gone, which is told instead.
    static std::optional<NewCopy> unlessGone(NewCopy copy, bool oldMayBeGone)
    {
        return oldMayBeGone ? std::nullopt : std::optional<NewCopy>(copy);
    }
    static QString maybeRenamed(bool oldMayBeGone, bool askedInVain)
    {
        return QStringLiteral("The server did not answer whether it gave the new copy the file's name")
            + (askedInVain ? QStringLiteral(", and could not be asked afterwards.") : QStringLiteral("."))
            + (oldMayBeGone ? QStringLiteral(" What it held under that name may be gone.") : QString());
    }
    QString notRenamed(bool oldMayBeGone) const
    {
        return QStringLiteral("The whole new copy is on the server, but was not given the file's name")
            + (oldMayBeGone ? onlyAsTemporary() : QStringLiteral("."));
    }
    static QString notTakenEither()
    {
        return QStringLiteral("The server neither gave the new copy the file's name nor took it under that name");
    }
    QString onlyAsTemporary() const
    {
        return QStringLiteral("; what the server held under that name may be gone, and the whole new copy is on the "
                              "server only as \u201c%1\u201d.")
            .arg(m_temporary);
    }

    FtpTransfer &m_transfer;
    // The replies the server lost since a file last arrived, before this one began.
    const int m_lostBefore;
    QFile &m_file;
    const qint64 m_size;
    const QString m_folderUrl;
    const QString m_name;
    const QString m_temporary;
    const QByteArray m_ownName;
    const QByteArray m_temporaryName;
};

enum class AddressRead { Read, Refused, NoModule };

// Reads an address as the transfers will, through the module that makes
// them, loading it where not yet loaded; why not, for the user, where it is
// refused or the module cannot be had.
AddressRead readFtpAddress(const QString &url, FtpAddress *address, QString *why)
{
    QString notLoaded;
    const auto read
        = reinterpret_cast<ReadFtpAddress>(platform::moduleFunction(ftpSettings().module, kReadFtpAddress, &notLoaded));
    if (!read) {
        *why = QStringLiteral("The FTP connection is not available. %1").arg(notLoaded);
        return AddressRead::NoModule;
    }
    if (read(url, address))
        return AddressRead::Read;
    *why = address->refusal;
    return AddressRead::Refused;
}

// Why the text typed as a login's part cannot be sent, for the user; "" when it can.
QString unsendable(const QString &text, const QString &field, const QString &mend)
{
    // The login goes to the server inside a command line, which a line break
    // ends: what followed it would reach the server as a command of its own.
    // No other control character belongs in a login either.
    const auto control = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c < u' ' || c == u'\x7f'; });
    if (control == text.cend())
        return {};
    const QString what = *control == u'\r' || *control == u'\n'
        ? QStringLiteral("a line break, which no FTP login can hold: the server would read what follows it as a "
                         "command of its own")
        : QStringLiteral("a control character (U+%1), which no FTP login can hold")
              .arg(QString::number(control->unicode(), 16).toUpper().rightJustified(4, u'0'));
    return QStringLiteral("The \u201c%1\u201d of this blog holds %2. %3 in the palette's Server pane (Tools > "
                          "Inspector), then upload again. Nothing was sent.")
        .arg(field, what, mend);
}

// Why a file or folder cannot be sent under its name, for the user; "" when it can.
QString unsendableName(const QString &name)
{
    // The names travel inside command lines, which a line break would end;
    // the transfers send no name that holds any other control character either.
    if (name.contains(u'\r') || name.contains(u'\n'))
        return QStringLiteral("Its name holds a line break, which an FTP server cannot be given.");
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c < u' '; }))
        return QStringLiteral("Its name holds a control character, which an FTP server cannot be given.");
    return {};
}

} // namespace

QString ftpUploadUrl(const QString &domain, QString *why)
{
    // The host goes in its ASCII form, as name servers know it; a port after
    // ":" stays a port. Every part of the path is one folder name.
    const DomainPlace place = domainPlace(domain);
    // With no domain the address would lead to the server "ftp.", which no name server knows.
    if (place.host.trimmed().isEmpty()) {
        if (why)
            *why = QStringLiteral("No domain is set for this blog, so there is no server to upload to: type it as "
                                  "\u201cDomain Path to Blog\u201d in the palette's Server pane (Tools > Inspector), "
                                  "then upload again. Nothing was uploaded.");
        return {};
    }
    const QString host = QStringLiteral("ftp.") + place.host;
    const QString ace = QString::fromLatin1(QUrl::toAce(host));
    bool portRead = true;
    if (!place.port.isEmpty())
        place.port.mid(1).toUShort(&portRead);
    const QString server = QStringLiteral("ftp://") + ace + place.port + u'/';
    QString url = server;
    for (const QString &folder : place.folders)
        url += encoded(folder) + u'/';
    // The address is read as the transfers will read it, the server first and
    // then the folder: what they would refuse is told as the domain's. That
    // what they read is the server the domain names and nothing more, the host
    // in its ASCII form and the port read above make sure (the fuzz target
    // upload_address_fuzz holds every domain's site to that).
    QString unread;
    FtpAddress read;
    const AddressRead serverRead
        = ace.isEmpty() || !portRead ? AddressRead::Refused : readFtpAddress(server, &read, &unread);
    const AddressRead folderRead = serverRead == AddressRead::Read ? readFtpAddress(url, &read, &unread) : serverRead;
    if (folderRead == AddressRead::NoModule) {
        if (why)
            *why = asSentence(unread) + QStringLiteral(" Nothing was uploaded.");
        return {};
    }
    if (serverRead == AddressRead::Refused) {
        if (why)
            *why = QStringLiteral("The domain \u201c%1\u201d does not make a server name (\u201c%2\u201d): "
                                  "correct it in the palette's server pane. Nothing was uploaded.")
                       .arg(domain, host + place.port);
        return {};
    }
    if (folderRead == AddressRead::Refused) {
        if (why)
            *why = QStringLiteral("The domain \u201c%1\u201d names a folder that no FTP server can be asked for "
                                  "(\u201c%2\u201d): correct it in the palette's server pane. Nothing was uploaded.")
                       .arg(domain, place.folders.join(u'/'));
        return {};
    }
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
    , m_loginRefusal(unsendable(login.user, QStringLiteral("User Name"), QStringLiteral("Correct it")))
{
    if (m_loginRefusal.isEmpty())
        m_loginRefusal = unsendable(login.password, QStringLiteral("User Password"), QStringLiteral("Type it again"));
}

QString ftpSiteKey(const QString &folderUrl, QString *why)
{
    // The site is where the transfers go: the address as they read it.
    FtpAddress address;
    QString unread;
    const AddressRead outcome = readFtpAddress(folderUrl, &address, &unread);
    if (outcome != AddressRead::Read) {
        if (why)
            *why = outcome == AddressRead::NoModule
                ? unread
                : QStringLiteral("\u201c%1\u201d is not the address of a server folder: %2")
                      .arg(folderUrl, asSentence(unread));
        return {};
    }
    QString host = address.host.toLower();
    // A name that ends with a dot is the same host without it.
    if (host.endsWith(u'.'))
        host.chop(1);
    QString folder = address.path;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return QStringLiteral("ftp://%1:%2%3").arg(host, QString::number(address.port), folder);
}

bool FtpConnection::holdSite(const QString &folderUrl, QString *why)
{
    const QString site = ftpSiteKey(folderUrl, why);
    if (site.isEmpty())
        return false;
    if (m_sites.count(site))
        return true;
    const QString name
        = QStringLiteral("nuvari-upload-%1.lock")
              .arg(QString::fromLatin1(QCryptographicHash::hash(site.toUtf8(), QCryptographicHash::Sha1).toHex()));
    auto lock = std::make_unique<platform::ExclusiveLock>(name);
    if (lock->heldElsewhere()) {
        *why = QStringLiteral("Another upload of this site (to \u201c%1\u201d) is running on this computer, from "
                              "another window or program. Nothing was sent: upload again once it has ended.")
                   .arg(QUrl(folderUrl).toDisplayString());
        return false;
    }
    // Where no lock can be made at all (no folder of the user's own to keep it in), the upload goes on unguarded.
    m_sites.emplace(site, std::move(lock));
    return true;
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
    if (!m_loginRefusal.isEmpty()) {
        *why = m_loginRefusal;
        return nullptr;
    }
    // libcurl and the libraries it brings come with the module, once an upload began.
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
    if (const QString why = unsendableName(name); !why.isEmpty())
        return {false, why};
    // A pipe or a device is never opened: it could keep the upload waiting for ever.
    platform::PlainFileReading reading(localFile);
    QFile file;
    if (!reading.handTo(file))
        return {false,
                reading.isPlain() ? QStringLiteral("It cannot be read: %1").arg(reading.reason()) : reading.reason()};
    return FileSend(*m_transfer, file, folderUrl, name, temporary).run();
}

SendOutcome FtpConnection::sendFile(const QString &localFile, const QString &folderUrl)
{
    QString why;
    if (!holdSite(folderUrl, &why))
        return {false, why};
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
    if (!holdSite(folderUrl, &why))
        return {false, why};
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
        SendOutcome outcome;
        if (!entry.isDir())
            outcome = send(entry.absoluteFilePath(), remoteFolderUrl, entry.fileName(),
                           temporaryUploadName(entry.fileName(), taken));
        else if (const QString why = unsendableName(entry.fileName()); !why.isEmpty())
            // Named here, as a sub-folder names what fails in it.
            outcome = {false, named(shown, {false, why})};
        else
            outcome = sendContents(entry.absoluteFilePath(), remoteFolderUrl + encoded(entry.fileName()) + u'/', shown,
                                   failures, notes);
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
        if (outcome.stop != FtpStop::No && outcome.stop != FtpStop::Login && !outcome.reason.isEmpty()) {
            failures->append(outcome.reason);
            outcome.reason.clear();
        }
        if (outcome.stop != FtpStop::No)
            return outcome;
        failures->append(outcome.reason);
    }
    return {true, {}};
}
