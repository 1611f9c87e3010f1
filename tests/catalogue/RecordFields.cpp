/*
 * Joins six fields with semicolons, unescaped; kind appears as its number and isUWP is left out.
 */
#include "RecordFields.h"

std::vector<std::string> RecordFields(const std::vector<SpecifierRecord>& records)
{
    std::vector<std::string> texts;
    for (const SpecifierRecord& r : records)
        texts.push_back(r.name + ";" + r.version + ";" + r.locale + ";" + r.group + ";" + std::to_string(r.kind) +
                        ";" + r.path);
    return texts;
}
