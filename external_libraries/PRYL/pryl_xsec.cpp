// Cross-section sets in PRYL files.
//
// A set (kind "MESH") holds five member groups whose items are property datasets: the
// table of cross sections ("XSECS"), their geometry, line properties with their
// material enumerations, point properties, and the profiles' topography. Items that
// belong to one cross section or one enumeration sit in numbered subgroups named from
// their parent and a number counted from 0 (CrossSectionGeometry0, Material Enums2).
#include <string>

#include "PRYL/pryl_private.h"

using namespace ERRORDEFINITIONS;

namespace {

// These strings are names stored in the file: changing one makes the groups of existing files
// unreachable. Geometry, line and point names serve twice, as member group and as base of its
// numbered subgroups, which gives paths such as CrossSectionGeometry/CrossSectionGeometry0.
constexpr const char* kXsecs = "XSECS";
constexpr const char* kGeometry = "CrossSectionGeometry";
constexpr const char* kLines = "LineProperties";
constexpr const char* kPoints = "PointProperties";
constexpr const char* kProfiles = "Profiles";
constexpr const char* kEnums = "Material Enums";

// One row ties an item to its place and its type, and the accessors below work from this table
// alone. A property name need not be unique: "Line Prop. ID" occurs directly in the line group and
// again in the enumeration subgroups, and the two are kept apart by `sub`.
struct ItemDef {
  PrlXsecItem item;
  const char* member;  // member group of the set
  const char* sub;     // base name of the numbered subgroup, or nullptr
  const char* property;
  char kind;  // 'i' int32, 'd' float64, 's' text
};

// clang-format off
constexpr ItemDef kItems[] = {
    {PrlXsecItem::CsId, kXsecs, nullptr, "CS ID", 'i'},
    {PrlXsecItem::CsName, kXsecs, nullptr, "CS Name", 's'},
    {PrlXsecItem::ReachName, kXsecs, nullptr, "Reach Name", 's'},
    {PrlXsecItem::TopoId, kXsecs, nullptr, "Topo ID", 's'},
    {PrlXsecItem::Station, kXsecs, nullptr, "Station", 'd'},
    {PrlXsecItem::Type, kXsecs, nullptr, "Type", 'i'},
    {PrlXsecItem::Ptype, kXsecs, nullptr, "pType", 'i'},
    {PrlXsecItem::CsDbLink, kXsecs, nullptr, "CSDBlink", 'i'},
    {PrlXsecItem::Note, kXsecs, nullptr, "Note", 's'},
    {PrlXsecItem::GeomX, kGeometry, kGeometry, "Geometry X", 'd'},
    {PrlXsecItem::GeomY, kGeometry, kGeometry, "Geometry Y", 'd'},
    {PrlXsecItem::GeomD, kGeometry, kGeometry, "Geometry D", 'd'},
    {PrlXsecItem::GeomZ, kGeometry, kGeometry, "Geometry Z", 'd'},
    {PrlXsecItem::LineId, kLines, nullptr, "Line Prop. ID", 'i'},
    {PrlXsecItem::LineName, kLines, nullptr, "Line Prop. Name", 's'},
    {PrlXsecItem::LineDesc, kLines, nullptr, "Line Prop. Description", 's'},
    {PrlXsecItem::LineCategory, kLines, nullptr, "Line Prop. Category", 'i'},
    {PrlXsecItem::LineDefault, kLines, nullptr, "Line Prop. F-Default", 'd'},
    {PrlXsecItem::LineExclusive, kLines, nullptr, "Line Prop. Exclusive", 'i'},
    {PrlXsecItem::LineFrom, kLines, kLines, "Line Prop. From", 'd'},
    {PrlXsecItem::LineTo, kLines, kLines, "Line Prop. To", 'd'},
    {PrlXsecItem::LineFvalue, kLines, kLines, "Line Prop. F-Value", 'd'},
    {PrlXsecItem::LineType, kLines, kLines, "Line Prop. Type", 'i'},
    {PrlXsecItem::LineIvalue, kLines, kLines, "Line Prop. I-Value", 'i'},
    {PrlXsecItem::LineEnum, kLines, kEnums, "Number of Enums", 'i'},
    {PrlXsecItem::LineEnumId, kLines, kEnums, "Line Prop. ID", 'i'},
    {PrlXsecItem::LineEnumMatId, kLines, kEnums, "Line Prop. Enum", 'i'},
    {PrlXsecItem::LineEnumName, kLines, kEnums, "Line Prop. Name", 's'},
    {PrlXsecItem::PointId, kPoints, nullptr, "Point Prop. ID", 'i'},
    {PrlXsecItem::PointName, kPoints, nullptr, "Point Prop. Name", 's'},
    {PrlXsecItem::PointDesc, kPoints, nullptr, "Point Prop. Desc", 's'},
    {PrlXsecItem::PointExclusive, kPoints, nullptr, "Point Prop. Exclusive", 'i'},
    {PrlXsecItem::PointMeasure, kPoints, kPoints, "Point Prop. Measure", 'd'},
    {PrlXsecItem::PointType, kPoints, kPoints, "Point Prop. Type", 'i'},
    {PrlXsecItem::TopoName, kProfiles, nullptr, "Topo Name", 's'},
    {PrlXsecItem::TopoDesc, kProfiles, nullptr, "Topo Desc", 's'},
};
// clang-format on

const ItemDef* find_item(PrlXsecItem item) {
  // An item without a row gives nullptr, which the setters and getters turn into
  // ERROR_INCORRECT_DATATYPE, the same code as for an item of another kind.
  for (const ItemDef& d : kItems)
    if (d.item == item) return &d;
  return nullptr;
}

// Path of a numbered subgroup below its member group ("%s%d" of the base and number).
std::string numbered(const char* member, const char* sub, int number) {
  // For example, LineProperties, Material Enums and 2 give "LineProperties/Material Enums2".
  return std::string(member) + "/" + sub + std::to_string(number);
}

// Opens the group that holds an item; the number matters for numbered items only.
hid_t item_group(hid_t set, const ItemDef& d, int number) {
  // The error code takes the place of a group id, so callers meet it in the same !g.ok() test as a
  // failed open. Items without a subgroup ignore the number, and even a negative one is accepted
  // for them.
  if (d.sub && number < 0) return ERROR_INCORRECT_SIZE;
  const std::string path = d.sub ? numbered(d.member, d.sub, number) : std::string(d.member);
  return H5Gopen2(set, path.c_str(), H5P_DEFAULT);
}

// Opens the item's group and checks that the item's property is there.
int open_item(hid_t set, PrlXsecItem item, int number, char kind, const ItemDef*& d, PrlpHandle& g) {
  // Used by the getters only. The setters go through item_group directly, since a property may not
  // exist before its first write.
  d = find_item(item);
  if (!d || d->kind != kind) return ERROR_INCORRECT_DATATYPE;
  g = prlp_group(item_group(set, *d, number));
  if (!g.ok()) return prlp_status(g.get());
  // Starting from false makes a query that sets nothing count as an absent property.
  bool exists = false;
  prlDoesPropWNameExist(g.get(), d->property, &exists);
  return exists ? 1 : ERROR_WRONG_KIND_OR_SHAPE;
}

int write_count(hid_t set, const char* member, const char* property, int count, int compression) {
  PrlpHandle g = prlp_group(H5Gopen2(set, member, H5P_DEFAULT));
  if (!g.ok()) return prlp_status(g.get());
  return prlWritePropertyInt(g.get(), property, 1, &count, compression);
}

int read_count(hid_t set, const char* member, const char* property, int* count) {
  PrlpHandle g = prlp_group(H5Gopen2(set, member, H5P_DEFAULT));
  if (!g.ok()) return prlp_status(g.get());
  return prlReadPropertyInt(g.get(), property, 1, count);
}

// Creates the numbered subgroups 0 .. count - 1 of a member group.
int make_numbered(hid_t set, const char* member, const char* sub, const char* kind, int count) {
  // Subgroups are only added: going from 5 to 3 visits numbers 0 to 2 and leaves 3 and 4 in the
  // file, so readers must go by the stored count. A count of 0 creates nothing and succeeds. A
  // failure stops the loop and leaves the subgroups made so far.
  for (int k = 0; k < count; ++k) {
    const hid_t g = prlpOpenOrCreateGroup(set, numbered(member, sub, k).c_str(), kind);
    if (g < 0) return static_cast<int>(g);
    H5Gclose(g);
  }
  return 1;
}

}  // namespace

hid_t prlCreateGroupForXsec(hid_t parent, const char* path, hid_t* id) {
  *id = -1;
  const hid_t set = prlpOpenOrCreateGroup(parent, path, pryl_names::MESH);
  if (set < 0) return set;
  // From here the set is closed on an early return. Members created before a failure stay in the
  // file, but the caller gets -1 and no open id.
  PrlpHandle owned = prlp_group(set);
  const std::pair<const char*, const char*> members[] = {{kXsecs, "XSECSGroup"},  {kGeometry, "GeomGroup"},
                                                         {kLines, "LineGroup"},   {kPoints, "PointGroup"},
                                                         {kProfiles, "ProfilesGroup"}};
  for (const auto& [name, kind] : members) {
    PrlpHandle g = prlp_group(prlpOpenOrCreateGroup(set, name, kind));
    if (!g.ok()) return -1;
  }
  *id = owned.release();
  return *id;
}

// The member groups must exist, so prlCreateGroupForXsec comes first. The count goes in before the
// subgroups, and the first negative status skips the remaining steps. A count of 2 makes subgroups
// 0 and 1 under geometry, lines and points; profiles have none.
int prlSetNumOfXsects(hid_t set, int count, int compression) {
  if (count < 0) return ERROR_INCORRECT_SIZE;
  int st = write_count(set, kXsecs, "XSECS", count, compression);
  if (st >= 0) st = make_numbered(set, kGeometry, kGeometry, "GeomGroup", count);
  if (st >= 0) st = make_numbered(set, kLines, kLines, "LineGroup", count);
  if (st >= 0) st = make_numbered(set, kPoints, kPoints, "PointGroup", count);
  return st;
}

int prlGetNumOfXsects(hid_t set, int* count) { return read_count(set, kXsecs, "XSECS", count); }

// Enumerations are counted apart from cross sections: their subgroups share the line member group
// with the numbered LineProperties ones, but take their own count and base name.
int prlSetXsectLineEnumGroup(hid_t set, int count, int compression) {
  if (count < 0) return ERROR_INCORRECT_SIZE;
  const int st = write_count(set, kLines, "Line Prop. Number", count, compression);
  return st < 0 ? st : make_numbered(set, kLines, kEnums, "LineGroup", count);
}

int prlGetXsectLineEnumGroup(hid_t set, int* count) { return read_count(set, kLines, "Line Prop. Number", count); }

// Tells a caller whether the `number` argument matters for the item. An unknown item gives false.
bool prlXsecItemNumbered(PrlXsecItem item) {
  const ItemDef* d = find_item(item);
  return d && d->sub;
}

namespace {

template <class T>
int set_numeric(hid_t set, PrlXsecItem item, int number, char kind, int n, const T* values, int compression,
                int (*write)(hid_t, const char*, int, const T*, int)) {
  // The kind letter and T are chosen together by the public wrappers. The check stops an int array
  // from being written to an item the table holds as double, or the reverse.
  const ItemDef* d = find_item(item);
  if (!d || d->kind != kind) return ERROR_INCORRECT_DATATYPE;
  PrlpHandle g = prlp_group(item_group(set, *d, number));
  if (!g.ok()) return prlp_status(g.get());
  return write(g.get(), d->property, n, values, compression);
}

template <class T>
int get_numeric(hid_t set, PrlXsecItem item, int number, char kind, int* n, std::vector<T>& values,
                int (*read)(hid_t, const char*, int, T*)) {
  const ItemDef* d = nullptr;
  PrlpHandle g;
  if (const int st = open_item(set, item, number, kind, d, g); st < 0) return st;
  // The stored length is asked first and sizes the buffer. Reading into a local vector leaves n
  // and values untouched unless the whole read succeeds.
  int count = 0;
  if (const int st = prlGetPropertyNumber(g.get(), d->property, &count); st < 0) return st;
  std::vector<T> v(static_cast<std::size_t>(count));
  if (const int st = read(g.get(), d->property, count, v.data()); st < 0) return st;
  *n = count;
  values = std::move(v);
  return 1;
}

}  // namespace

int prlSetXsecInt(hid_t set, PrlXsecItem item, int number, int n, const int* values, int compression) {
  return set_numeric<int>(set, item, number, 'i', n, values, compression, prlWritePropertyInt);
}

int prlSetXsecDouble(hid_t set, PrlXsecItem item, int number, int n, const double* values, int compression) {
  return set_numeric<double>(set, item, number, 'd', n, values, compression, prlWritePropertyDouble);
}

// Text has its own path because its writer takes a length besides the count, and no compression
// argument.
int prlSetXsecText(hid_t set, PrlXsecItem item, int number, int count, int length, const char* texts) {
  const ItemDef* d = find_item(item);
  if (!d || d->kind != 's') return ERROR_INCORRECT_DATATYPE;
  PrlpHandle g = prlp_group(item_group(set, *d, number));
  if (!g.ok()) return prlp_status(g.get());
  return prlWritePropertyString(g.get(), d->property, count, length, texts);
}

int prlGetXsecInt(hid_t set, PrlXsecItem item, int number, int* n, std::vector<int>& values) {
  return get_numeric<int>(set, item, number, 'i', n, values, prlReadPropertyInt);
}

int prlGetXsecDouble(hid_t set, PrlXsecItem item, int number, int* n, std::vector<double>& values) {
  return get_numeric<double>(set, item, number, 'd', n, values, prlReadPropertyDouble);
}

int prlGetXsecTextLen(hid_t set, PrlXsecItem item, int number, int* count, int* length) {
  const ItemDef* d = nullptr;
  PrlpHandle g;
  if (const int st = open_item(set, item, number, 's', d, g); st < 0) return st;
  return prlGetPropertyStringLength(g.get(), d->property, count, length);
}

int prlGetXsecText(hid_t set, PrlXsecItem item, int number, int* count, int* length,
                   std::vector<std::string>& texts) {
  const ItemDef* d = nullptr;
  PrlpHandle g;
  if (const int st = open_item(set, item, number, 's', d, g); st < 0) return st;
  int c = 0, len = 0;
  // The reader needs both the count and the length, so they are fetched first. They reach the
  // caller only after a successful read, whereas texts is handed straight to the reader and may
  // not be relied on after a failure.
  if (const int st = prlGetPropertyStringLength(g.get(), d->property, &c, &len); st < 0) return st;
  if (const int st = prlReadPropertyString(g.get(), d->property, c, len, texts); st < 0) return st;
  *count = c;
  *length = len;
  return 1;
}
