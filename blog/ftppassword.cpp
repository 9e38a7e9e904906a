/*
 * Holds FTP passwords in the platform password store, keyed by user and domain, and keeps two
 * records beside it in memory. m_keysInStore lists the keys this run read from or wrote to the
 * store. m_keptThisRun holds passwords the store refused, and they shadow the store in find until
 * a later write succeeds. keep writes or removes a password, find reads one, and tellUnreachable
 * limits the unreachable warning to the first call.
 */
#include "blog/ftppassword.h"

#include "platform/passwordstore.h"

#include <utility>

using platform::PasswordStore;

QString FtpPasswordKeeper::key(const QString &user, const QString &domain)
{
    // User "blog" and domain "host" give the key "blog@host".
    return user + u'@' + domain;
}

bool FtpPasswordKeeper::keep(const QString &user, const QString &domain, const QString &password)
{
    const QString k = key(user, domain);
    // An empty password means removal. A key this run never read or wrote in the store is left
    // alone and counts as success, so a stored password nobody read is never deleted.
    if (password.isEmpty()) {
        m_keptThisRun.remove(k);
        if (!m_keysInStore.contains(k))
            return true;
        const bool removed = platform::passwordStore().remove(k) == PasswordStore::Result::Done;
        if (removed)
            m_keysInStore.remove(k);
        return removed;
    }
    // A failed write keeps the password in memory, so find still returns it this run, and the
    // caller gets false.
    if (platform::passwordStore().write(k, password) != PasswordStore::Result::Done) {
        m_keptThisRun.insert(k, password);
        return false;
    }
    // After a good write the memory copy must go, or it would keep shadowing the stored one.
    m_keptThisRun.remove(k);
    m_keysInStore.insert(k);
    return true;
}

bool FtpPasswordKeeper::find(const QString &user, const QString &domain, QString *password)
{
    const QString k = key(user, domain);
    // Newer than anything the store may hold: the store could not take it.
    if (const auto kept = m_keptThisRun.constFind(k); kept != m_keptThisRun.cend()) {
        *password = *kept;
        return true;
    }
    QString stored;
    switch (platform::passwordStore().read(k, &stored)) {
    case PasswordStore::Result::Done:
        // Recording the key lets a later keep with an empty password remove this entry.
        m_keysInStore.insert(k);
        *password = stored;
        return true;
    case PasswordStore::Result::NotFound:
        // A missing entry is a successful answer: the password is empty.
        password->clear();
        return true;
    case PasswordStore::Result::Unreachable:
        break;
    }
    return false;
}

bool FtpPasswordKeeper::tellUnreachable()
{
    // std::exchange sets m_told and hands back its old value, so only the first call sees false
    // and answers true.
    return !std::exchange(m_told, true);
}
