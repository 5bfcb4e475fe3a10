// The layout of the record types as the dump's fingerprint sees it: each type's size and the
// offset and size of every field, taken from the field lists beside the records.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ruledb/records.h"

// Where one field lies in its record.
struct FieldLayout {
  uint32_t offset;
  uint32_t size;
  uint32_t align;
};

// One record type: its size and its fields in the order of their list.
struct RecordLayout {
  uint32_t size;
  const FieldLayout* fields;
  uint32_t fieldCount;
};

// True when the fields, taken by offset, fill the record with no room between them but what
// their alignment demands: a field missing from a list would leave a gap the next field's
// alignment cannot explain.
constexpr bool FieldsTile(const FieldLayout* fields, uint32_t count, uint32_t size,
                          uint32_t align) {
  uint32_t end = 0;
  for (uint32_t placed = 0; placed < count; placed++) {
    // The field that lies next is the one with the lowest offset not below the end so far.
    const FieldLayout* next = nullptr;
    for (uint32_t i = 0; i < count; i++)
      if (fields[i].offset >= end && (!next || fields[i].offset < next->offset)) next = &fields[i];
    if (!next || next->offset != (end + next->align - 1) / next->align * next->align) return false;
    end = next->offset + next->size;
  }
  return (end + align - 1) / align * align == size;
}

// The record types are found by name from where the tables are declared, so that a test can lay
// out its own arrangement of one type's fields beside the build's others.
#define ZUV_FIELD_LAYOUT(field)                                                                \
  FieldLayout{uint32_t(offsetof(R, field)), uint32_t(sizeof(R::field)),                        \
              uint32_t(alignof(decltype(R::field)))},
#define ZUV_RECORD_FIELD_TABLE(type)                                                           \
  namespace type##Layout {                                                                     \
  using R = type;                                                                              \
  constexpr FieldLayout Fields[] = {ZUV_FIELDS_##type(ZUV_FIELD_LAYOUT)};                      \
  static_assert(FieldsTile(Fields, sizeof Fields / sizeof *Fields, sizeof(R), alignof(R)),     \
                "a field of " #type " is missing from ZUV_FIELDS_" #type);                     \
  }
#define ZUV_RECORD_LAYOUT(type)                                                                \
  RecordLayout{uint32_t(sizeof(type##Layout::R)), type##Layout::Fields,                        \
               uint32_t(sizeof type##Layout::Fields / sizeof(FieldLayout))},

// Declares the field table of every record type and, under the given name, the array of their
// layouts in the order of ZUV_RECORD_TYPES.
#define ZUV_DECLARE_RECORD_LAYOUTS(name)                                                       \
  ZUV_RECORD_TYPES(ZUV_RECORD_FIELD_TABLE)                                                     \
  constexpr RecordLayout name[] = {ZUV_RECORD_TYPES(ZUV_RECORD_LAYOUT)};

// The layout fingerprint of this build with its record types laid out as given: where the
// region lies, how wide a pointer is, where every field of the Source and of every record type
// sits and how large each is. A dump is mapped only by a build of the same fingerprint.
uint64_t LayoutFingerprint(const RecordLayout* records, int32_t recordCount);
