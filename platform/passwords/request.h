#pragma once

// What the program asks of the credential store's module, and the answers it
// tells apart. The module's one function:
//   int nuvariPasswordRequest(int request, const QString *service, const QString *key,
//                             const QString *password, QString *found);
// reads into *found, keeps *password, or removes what is kept under service and key.
namespace passwords {
enum Request { Read = 0, Write = 1, Remove = 2 };
enum Answer { Done = 0, NotFound = 1, Unreachable = 2 };
} // namespace passwords
