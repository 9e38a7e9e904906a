#include "app/ui/app.h"

// The preferences file: read at start, rewritten by the preferences dialog.

void App::readPrefs()
{
    if (!openTextEncoding.isValid())
        openTextEncoding = TextEncoding::fromName(QStringLiteral("UTF-8"));
    if (!saveTextEncoding.isValid())
        saveTextEncoding = TextEncoding::fromName(QStringLiteral("UTF-8"));
}

void App::writePrefs()
{
}

QString App::encodeSysDefault(const QString &name)
{
    return name;
}
