#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace platform {

// Scripts stored with the program and run by number. A script is given its
// parameters (32-bit integers stay integers, every other value arrives as its
// text) and answers a text; beside the answer it may tell why it answered so.
using Script = std::function<QString(const QVariantList &parameters, QString *reason)>;

// Stores a script under its number and returns the one it replaces (empty when
// none); an empty script removes the number.
Script storeScript(int number, Script script);
bool hasScript(int number);

// Runs a stored script with the values as its parameters, added in list order.
// A number with no script answers "" with its reason.
QString runScript(int number, const QVariantList &values, QString *reason = nullptr);

} // namespace platform
