// The grammar symbols that the script engine binds to its handlers or keeps in compiled
// scripts: the contract between our grammar file and the engine.
#pragma once

inline const char* const BOUND_SYMBOL_NAMES[] = {
    // run handlers of the interpreter
    "eval_expression", "func_max", "func_min", "variable", "variablepointer", "valset",
    "valseta", "valincrement", "condition_all", "condition", "condition_types",
    "if_conditional_order", "while_structure", "for_structure", "if_block", "else_block",
    // value handlers
    "string", "identifier", "compare_operator", "setting_operator", "increment_operator",
    "condition_link", "operator", "val",
    // the built-ins
    "func_appendtext_a", "func_appendtext_b", "func_subtext", "func_maintext",
    "func_addfeat_a", "func_addfeat_b", "func_addfeat_c", "func_addfeat_d",
    "func_featpresent", "func_israce", "func_isclass", "func_boostskill_a",
    "func_boostskill_b", "func_boostskill_c", "func_boostskill_d", "func_boostskill_e",
    "func_getskilllevel", "func_getarmortype", "func_random", "func_enhence",
    "func_getelement", "func_setequip", "alleq_order", "func_spelldc_a", "func_spelldc_b",
    "func_psidc", "func_addbonus",
    // kept without a handler
    "order_block", "condition_inverse"};
