#pragma once

#include <QString>

namespace platform {

// The desktop's credential store, where the program keeps passwords under its
// own service name ("Nuvari") and a key of the caller's choosing. Each call
// waits for the store's answer. Tests may put a scripted store in its place.
class PasswordStore {
public:
    enum class Result { Done, NotFound, Unreachable };

    virtual ~PasswordStore() = default;

    virtual Result read(const QString &key, QString *password);
    virtual Result write(const QString &key, const QString &password);
    // Done also when there was nothing to remove.
    virtual Result remove(const QString &key);
};

PasswordStore &passwordStore();
// Replaces the store in use (nullptr restores the desktop's); the caller keeps ownership.
void setPasswordStore(PasswordStore *replacement);

} // namespace platform
