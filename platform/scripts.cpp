/*
 * Keeps scripts in one process-wide hash keyed by number; storeScript fills it, and hasScript and
 * runScript read it. runScript converts each value, then calls the script and passes its reason
 * on.
 */
#include "platform/scripts.h"

#include "platform/background.h"

#include <QHash>

namespace platform {

namespace {
QHash<int, Script> &stored()
{
    static QHash<int, Script> scripts;
    return scripts;
}
} // namespace

Script storeScript(int number, Script script)
{
    Script previous = stored().value(number);
    if (script)
        stored().insert(number, std::move(script));
    else
        stored().remove(number);
    return previous;
}

bool hasScript(int number)
{
    return stored().contains(number);
}

QString runScript(int number, const QVariantList &values, QString *reason)
{
    const Script script = stored().value(number);
    if (!script) {
        if (reason)
            *reason = QStringLiteral("There is no script number %1.").arg(number);
        return QString();
    }
    QVariantList parameters;
    parameters.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // Example: QVariant(7) stays the integer 7, while a qint64 7 or a double 7.0 arrives as
        // the text "7".
        if (value.typeId() == QMetaType::Int)
            parameters.append(value.toInt());
        else
            parameters.append(value.toString());
        backgroundTask();
    }
    QString why;
    const QString answer = script(parameters, &why);
    // Copied even when the script left it empty, so an earlier text in the caller's string is
    // overwritten.
    if (reason)
        *reason = why;
    return answer;
}

} // namespace platform
