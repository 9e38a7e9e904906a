/*
 * Sends each password request to a separately loaded module's one function, under the fixed
 * service name, and maps its integer answers onto PasswordStore::Result. passwordStore() hands out
 * the replacement set through setPasswordStore when there is one, or else a desktop store built on
 * first use. The replacement pointer is read on every call, so it must stay alive until nullptr is
 * set again.
 */
#include "platform/passwordstore.h"

#include "platform/modules.h"
#include "platform/passwords/request.h"

namespace platform {

namespace {

PasswordStore *g_replacement = nullptr;

const QString kService = QStringLiteral("Nuvari");

PasswordStore::Result ask(passwords::Request request, const QString &key, const QString &password, QString *found)
{
    // The store's library comes with the module, on the first password asked for.
    using RequestFunction = int (*)(int, const QString *, const QString *, const QString *, QString *);
    // Looked up once on first call and kept, so a module that cannot be found stays Unreachable
    // for the rest of the run.
    static const auto function = reinterpret_cast<RequestFunction>(
        moduleFunction(QStringLiteral("nuvari_passwords"), "nuvariPasswordRequest"));
    if (!function)
        return PasswordStore::Result::Unreachable;
    QString answer;
    // found is written only on Done, so on NotFound or Unreachable the caller's string keeps what
    // it held.
    switch (function(request, &kService, &key, &password, &answer)) {
    case passwords::Done:
        if (found)
            *found = answer;
        return PasswordStore::Result::Done;
    case passwords::NotFound:
        return PasswordStore::Result::NotFound;
    default:
        return PasswordStore::Result::Unreachable;
    }
}

} // namespace

PasswordStore::Result PasswordStore::read(const QString &key, QString *password)
{
    return ask(passwords::Read, key, {}, password);
}

PasswordStore::Result PasswordStore::write(const QString &key, const QString &password)
{
    return ask(passwords::Write, key, password, nullptr);
}

PasswordStore::Result PasswordStore::remove(const QString &key)
{
    const Result result = ask(passwords::Remove, key, {}, nullptr);
    return result == Result::NotFound ? Result::Done : result;
}

PasswordStore &passwordStore()
{
    static PasswordStore desktop;
    // The desktop store is built on first call and lives until exit.
    return g_replacement ? *g_replacement : desktop;
}

void setPasswordStore(PasswordStore *replacement)
{
    g_replacement = replacement;
}

} // namespace platform
