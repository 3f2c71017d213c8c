#include "history/ChoreNames.h"

namespace history {

namespace {

struct ChoreName {
    const char* stored;
    const char* title;
};

const ChoreName ChoreNames[ChoreCount] = {
    {"bank", "Collect Bank Interest"}, {"mediocrity", "Wheel of Mediocrity"},
    {"omelette", "Free omelete"},      {"excitement", "Wheel of Excitement"},
    {"springs", "Healing Spring"},     {"shrine", "Coltzan's Shrine"},
    {"fruitmachine", "Fruit Machine"}, {"till", "Collect Shop Till"},
};

} // namespace

QString choreStoredName(int index) { return QLatin1String(ChoreNames[index].stored); }

QString choreTitle(int index) { return QLatin1String(ChoreNames[index].title); }

QString choreTitle(const QString& storedName)
{
    for (const ChoreName& name : ChoreNames) {
        if (storedName == QLatin1String(name.stored))
            return QLatin1String(name.title);
    }
    return storedName;
}

} // namespace history
