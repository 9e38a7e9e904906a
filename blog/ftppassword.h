#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Keeps the FTP password out of the document: it lives in the desktop's
// credential store under a key made of the user name and the domain. When no
// store can be reached it stays in memory for this run only.
class FtpPasswordKeeper {
public:
    static QString key(const QString &user, const QString &domain);

    // After the blog was saved: stores its password. An emptied password
    // removes the one this run found or stored under that key, and only that
    // one, so a store that could not be read earlier never loses a password.
    // False when the store cannot be reached: the password is then kept here.
    bool keep(const QString &user, const QString &domain, const QString &password);

    // After a blog was opened: its password, from this run's memory when the
    // store could not take it, else from the store; "" when there is none.
    // False when the store cannot be reached.
    bool find(const QString &user, const QString &domain, QString *password);

    // True the first time only: the user is told once a run that the store cannot be reached.
    bool tellUnreachable();

private:
    QSet<QString> m_keysInStore;
    QHash<QString, QString> m_keptThisRun;
    bool m_told = false;
};
