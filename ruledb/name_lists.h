// The field handlers of the ten small lists: domains, regions, schools, sizes, monster types,
// monster abilities, templates, class specials, bonus types and psionic powers.
#pragma once
#include <cstdint>

namespace ZUV_RT {

void SetDomainSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header);
void SetRegionSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header);
void SetSchoolSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header);
void SetSizeSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header);
void SetMonsterTypeSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                          int header);
void SetAbbilitySource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                       int header);
void SetTemplateSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                       int header);
void SetSpezialSource(char** fields, void* record, void* textRecord, int32_t fieldCount,
                      int header);
void SetBonusSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header);
void SetPowerSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header);

}  // namespace ZUV_RT
