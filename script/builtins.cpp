// The func_* built-ins (and alleq_order): their names and the binder that gives each its
// handler slot. The built-ins work on the character record; their handlers come with it, each
// into its slot here. A slot without its handler runs the node's children like a plain node.
#include "script/symbols.h"

namespace ZUV_RT {

const RunBinding BUILTIN_HANDLERS[BUILTIN_COUNT] = {
    {"func_appendtext_a", nullptr}, {"func_appendtext_b", nullptr},  {"func_subtext", nullptr},
    {"func_maintext", nullptr},     {"func_addfeat_a", nullptr},     {"func_addfeat_b", nullptr},
    {"func_addfeat_c", nullptr},    {"func_addfeat_d", nullptr},     {"func_featpresent", nullptr},
    {"func_israce", nullptr},       {"func_isclass", nullptr},       {"func_boostskill_a", nullptr},
    {"func_boostskill_b", nullptr}, {"func_boostskill_c", nullptr},  {"func_boostskill_d", nullptr},
    {"func_boostskill_e", nullptr}, {"func_getskilllevel", nullptr}, {"func_getarmortype", nullptr},
    {"func_random", nullptr},       {"func_enhence", nullptr},       {"func_getelement", nullptr},
    {"func_setequip", nullptr},     {"alleq_order", nullptr},        {"func_spelldc_a", nullptr},
    {"func_spelldc_b", nullptr},    {"func_psidc", nullptr},         {"func_addbonus", nullptr},
};

bool RedirectFunctions(const char* name, uint8_t* table, int32_t offset) {
  uint8_t position = BindingPosition(BUILTIN_HANDLERS, BUILTIN_COUNT, name);
  if (position == 0) return false;
  table[offset] = uint8_t(FIRST_BUILTIN_ID + position - 1);
  return true;
}

}  // namespace ZUV_RT
