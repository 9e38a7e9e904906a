#pragma once

#include "publish/ftpupload.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class QFile;

// What passes between FtpConnection and the program's FTP module, which does
// the transfers themselves through libcurl. libcurl and the libraries it
// brings (TLS, name lookup, compression…) come with the module on the first
// upload, not at start-up. The module takes nothing from the program but what
// this header hands it.

struct FtpTransferSettings {
    QStringList connectTo; // as FtpSettings::connectTo
    long connectTimeoutSeconds = 30;
    long stallSeconds = 60;
    QByteArray certificateAuthorities; // as FtpSettings::certificateAuthorities, a file name
    QByteArray user;
    QByteArray password;
    // Called again and again while a transfer runs, so that windows repaint.
    void (*whileSending)() = nullptr;
};

// What became of a file sent to the server.
struct FtpStored {
    bool stored = false; // the server took every byte and said it had them
    // The server began to store it, or its reply to the store command never
    // came: what it held under the name may be gone. False when it refused
    // the name outright or was never asked.
    bool nameTouched = false;
    qint64 sizeOnServer = -1; // the size the server gave for the file afterwards; -1 when it gave none
    QString reason; // why not, for the user; "" when stored
    FtpStop stop = FtpStop::No;
};

// What became of commands sent to the server. A request ends the upload
// (stop) only where the server could not be reached or refused the login, or
// where it is the second since a file last arrived whose reply was lost; a
// command whose reply was lost once the server had been reached is otherwise
// told as unanswered, and the next request connects afresh.
struct FtpCommandsDone {
    bool done = false;
    QByteArray refused; // the command the server refused ("RNTO"), "" when none was
    // The first command sent that got no reply ("RNTO"): the server may or
    // may not have done it. "" when every command sent was answered.
    QByteArray unanswered;
    QString reason; // why not, for the user; "" when done
    FtpStop stop = FtpStop::No;
};

// What the server says it holds under a name.
struct FtpHeld {
    enum class State {
        Unknown, // it could not be asked, or did not say
        None, // it refused to give a size: as far as it tells, it holds no file under the name
        Held, // it gave the file's size
    };
    State state = State::Unknown;
    qint64 size = -1;
    // The server's reply when it gave one ("213 3000"), else why it could not be asked, for the user.
    QString said;
    FtpStop stop = FtpStop::No;
};

// A reason as a sentence that ends with its stop, so that another can follow
// it: "… Forbidden filename”" becomes "… Forbidden filename”.".
inline QString asSentence(QString text)
{
    text = text.trimmed();
    const qsizetype end = text.size() - (text.endsWith(u'\u201d') ? 2 : 1);
    if (!text.isEmpty() && (end < 0 || !QStringView(u".!?").contains(text.at(end))))
        text += u'.';
    return text;
}

// One connection and one login, kept for every request made through it,
// until a request leaves the connection where the server's next reply might
// not be the one to the next command: the next request then connects and
// logs in afresh.
class FtpTransfer {
public:
    virtual ~FtpTransfer() = default;
    // Sends what file, open for reading, holds to the server file url names,
    // in binary, replacing it, then asks the server how large the file is.
    virtual FtpStored store(QFile &file, const QString &url) = 0;
    // Sends command lines one after the other in the server folder url names
    // (ending in "/"); the first one refused ends them.
    virtual FtpCommandsDone commands(const QString &folderUrl, const QList<QByteArray> &lines) = 0;
    // Asks the server what it holds under name in the server folder folderUrl names (ending in "/").
    virtual FtpHeld held(const QString &folderUrl, const QByteArray &name) = 0;
    // Goes into the server folder url names (ending in "/"), making it, and any folder above it, where missing.
    virtual SendOutcome makeFolder(const QString &url) = 0;
    // A file arrived under its own name, on the server's own answers: the
    // replies the server lost before it no longer count towards ending the upload.
    virtual void arrived() = 0;
    // The requests whose replies the server lost since a file last arrived.
    virtual int lostReplies() const = 0;
};

// The module's function that makes a transfer, or nothing when one cannot
// be prepared; the caller deletes it.
inline constexpr char kMakeFtpTransfer[] = "nuvariMakeFtpTransfer";
using MakeFtpTransfer = FtpTransfer *(*)(const FtpTransferSettings &settings);

// A server folder's address as libcurl reads it, and so as a transfer sends
// it: the host, the port (21 where none is given) and the path, decoded, with
// the "." and ".." segments that libcurl takes out before it asks the server
// taken out.
struct FtpAddress {
    QString host;
    int port = 21;
    QString path;
    QString refusal; // libcurl's words, where it refuses the address
};

// The module's function that reads an address as its transfers will: false,
// with libcurl's words in address->refusal, where they would refuse it.
inline constexpr char kReadFtpAddress[] = "nuvariReadFtpAddress";
using ReadFtpAddress = bool (*)(const QString &url, FtpAddress *address);
